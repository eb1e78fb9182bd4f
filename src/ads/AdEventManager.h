#pragma once
// The ad event hub: how the ad wrappers tell the rest of the game that a reward is to be granted
// (OnGiveReward) and that an ad has become available (OnAdAvailable), without knowing who
// listens. AdAvailable also reports the availability to analytics.
//
// Each event's listener list is immutable once installed: subscribing and unsubscribing build a
// new list from the one read and install it by compare-and-swap, retrying when another change
// came in between, so changes from any thread need no lock. A raise calls the list it read at
// its start; listeners added or removed meanwhile count from the next raise.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace ads {

// A listener of an ad event: a callback with an identity, so that the same listener can be
// unsubscribed again. Copies are the same listener.
class AdListener {
public:
    explicit AdListener(std::function<void()> callback)
        : callback_(std::make_shared<const std::function<void()>>(std::move(callback))) { }
    void operator()() const { (*callback_)(); }
    bool operator==(const AdListener& other) const { return callback_ == other.callback_; }

private:
    std::shared_ptr<const std::function<void()>> callback_;
};

class AdEvent {
public:
    // Appends the listener (it may be in the list more than once).
    void Subscribe(const AdListener& listener);
    // Removes the listener's last occurrence; nothing changes when it is not in the list.
    void Unsubscribe(const AdListener& listener);
    // Calls every listener of the list as it stands now, in the order they were subscribed.
    void Raise() const;
    // The listeners as they stand now.
    std::vector<AdListener> Listeners() const;

private:
    using List = std::vector<AdListener>;
    std::shared_ptr<const List> Read() const;
    // Replaces the list by `change(old list)`; `change` returns nullptr to leave it as it is.
    void Change(const std::function<std::shared_ptr<const List>(const List&)>& change);

    std::shared_ptr<const List> list_ = std::make_shared<const List>();
};

class AdEventManager {
public:
    AdEventManager() = delete;

    static inline AdEvent OnGiveReward;
    static inline AdEvent OnAdAvailable;

    // Raises OnGiveReward.
    static void GiveReward();
    // Raises OnAdAvailable, then sends the design event "<adType>Is Available" when an analytics
    // manager exists.
    static void AdAvailable(std::string_view adType);
};

} // namespace ads
