/*
 * Builds listener lists by copying and swapping, so that an event can be raised while its list is
 * being changed, and raises the two ad events.
 */
#include "ads/AdEventManager.h"

#include "ads/AdReporting.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace ads {

std::shared_ptr<const AdEvent::List> AdEvent::Read() const {
    return std::atomic_load(&list_);
}

void AdEvent::Change(const std::function<std::shared_ptr<const List>(const List&)>& change) {
    // `change` can run several times before one result is installed, so it must only build a list.
    std::shared_ptr<const List> seen = Read();
    for (;;) {
        std::shared_ptr<const List> next = change(*seen);
        if (!next) return;
        // On failure `seen` becomes the list now held, and the change is made again from it.
        if (std::atomic_compare_exchange_weak(&list_, &seen, next)) return;
    }
}

void AdEvent::Subscribe(const AdListener& listener) {
    Change([&](const List& old) {
        auto next = std::make_shared<List>(old);
        next->push_back(listener);
        return std::shared_ptr<const List>(std::move(next));
    });
}

void AdEvent::Unsubscribe(const AdListener& listener) {
    Change([&](const List& old) -> std::shared_ptr<const List> {
        auto last = std::find(old.rbegin(), old.rend(), listener);
        if (last == old.rend()) return nullptr;
        auto next = std::make_shared<List>(old);
        // Turns the reverse position into a forward index: removing A from A, B, A gives distance
        // 3, less 1, so index 2 goes.
        next->erase(next->begin() + (std::distance(last, old.rend()) - 1));
        return next;
    });
}

void AdEvent::Raise() const {
    // Holding the pointer keeps this list alive even when a listener subscribes or unsubscribes
    // during its call.
    const std::shared_ptr<const List> listeners = Read();
    for (const AdListener& listener : *listeners) listener();
}

std::vector<AdListener> AdEvent::Listeners() const {
    return *Read();
}

void AdEventManager::GiveReward() {
    OnGiveReward.Raise();
}

void AdEventManager::AdAvailable(std::string_view adType) {
    OnAdAvailable.Raise();
    SendAdDesignEvent(std::string(adType) + "Is Available");
}

} // namespace ads
