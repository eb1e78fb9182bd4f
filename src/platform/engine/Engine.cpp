/*
 * Drives objects, components and routines from one call of Frame at a time. Destruction and scene
 * loads asked for during a frame are only noted and are carried out in EndOfFrame, so object
 * pointers stay usable through the frame's passes. Those passes walk objects_ by index up to a
 * count taken beforehand, because callbacks may append objects and reallocate the vector. Waiting
 * routines sit in a queue ordered by wake time, and freeing an object first drops the routines it
 * owns.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine()
    : previous_(g_current) {
    // Engines nest: the newest is current and its destructor restores the one before, so destroy
    // them in reverse order of creation.
    g_current = this;
}

Engine::~Engine() {
    // Routines go before the objects, since locals in a suspended routine may still refer to them.
    while (!waiting_.empty()) {
        auto handle = waiting_.top().handle; // top() is const; destroy() is not in every libc++
        handle.destroy();
        waiting_.pop();
    }
    objects_.clear();
    for (auto& hook : shutdownHooks_) hook();
    if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "No engine. Did you create an engine::Engine (or a host) first?");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

// --- Scenes ---

void Engine::SetBuildOrder(std::vector<SceneDef> scenes) {
    scenes_ = std::move(scenes);
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::Error(log::Channel::Engine,
            "Scene " + std::to_string(buildIndex) + " is not in the build order");
        return;
    }
    // There is one slot, so of several requests in a frame the last wins.
    pendingLoad_ = buildIndex;
    if (!inFrame_) LoadPending();
}

std::string Engine::activeSceneName() const {
    return activeScene_ >= 0 ? scenes_[activeScene_].name : std::string();
}

void Engine::LoadPending() {
    if (!pendingLoad_) return;
    int index = *pendingLoad_;
    // Emptied before the build runs, so that a LoadScene call made by the build is kept as a new
    // request for the end of a later frame.
    pendingLoad_.reset();
    for (auto& o : objects_)
        if (!o->keptAcrossLoads()) MarkDestroyed(o.get());
    FreeDestroyed();
    activeScene_ = index;
    log::Info(
        log::Channel::Engine, "Loading scene " + std::to_string(index) + " " + scenes_[index].name);
    // An object destroyed while the scene is built (a duplicate of a kept object, say) stays
    // allocated until the build is over: the build may still hold a pointer to it.
    const bool wasInFrame = inFrame_;
    loadedAtEndOfFrame_ = wasInFrame;
    inFrame_ = true;
    scenes_[index].build(*this);
    inFrame_ = wasInFrame;
    if (!inFrame_) FreeDestroyed();
}

// --- Objects ---

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = objects_.back().get();
    o->creationIndex_ = nextCreation_++;
    if (parent) o->SetParent(parent);
    return o;
}

GameObject* Engine::Instantiate(
    const Template& t, const glm::vec3& position, const glm::quat& rotation) {
    GameObject* o = CreateObject(t.name);
    o->localPosition = position;
    o->localRotation = rotation;
    o->localScale = t.scale;
    o->active_ = t.active;
    o->building_ = true;
    if (t.build) t.build(*o);
    o->building_ = false;
    // Awake waits until build has added everything, so a component can look up its siblings there
    // whatever the order they were added in.
    AwakeAll(*o);
    return o;
}

void Engine::AwakeAll(GameObject& o) {
    // Components of the object first, then those of children the template made.
    for (size_t i = 0; i < o.components_.size(); ++i) o.components_[i]->Awake();
    for (GameObject* child : o.children_) {
        // Clearing the flag before descending wakes each child made by the template once.
        if (child->building_) {
            child->building_ = false;
            AwakeAll(*child);
        }
    }
}

void Engine::MarkDestroyed(GameObject* o) {
    if (o->destroyed_) return;
    o->destroyed_ = true;
    anyDestroyed_ = true;
    for (GameObject* child : o->children_) MarkDestroyed(child);
}

void Engine::Destroy(GameObject* object) {
    if (!object) return;
    MarkDestroyed(object);
    // Outside a frame the object is freed before this returns, so the caller's pointer is dead at
    // once.
    if (!inFrame_) FreeDestroyed();
}

GameObject* Engine::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->name == name) return o.get();
    return nullptr;
}

Camera* Engine::MainCamera() const {
    for (auto& o : objects_) {
        if (!o->activeInHierarchy()) continue;
        if (auto* c = o->GetComponent<Camera>()) return c;
    }
    return nullptr;
}

void Engine::FreeDestroyed() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    std::vector<GameObject*> dying = std::exchange(dyingScratch_, {});
    dying.clear();
    for (auto& o : objects_)
        if (o->destroyed_) dying.push_back(o.get());
    // Must come before the erase below: routines are matched by their object's address, and their
    // locals are destroyed while the objects still exist.
    DropRoutinesOf(dying);
    // Detach survivors from dying parents (cannot happen through Destroy, which takes children
    // along, but keeps the hierarchy sound) and dying children from surviving parents.
    for (GameObject* o : dying) {
        if (o->parent_ && !o->parent_->destroyed_) {
            auto& siblings = o->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
    dyingScratch_ = std::move(dying);
}

// --- Routines ---

void Engine::StartRoutine(Component* owner, Routine routine) {
    // From here the engine must destroy the handle: when the routine finishes, when its owner is
    // gone, or when the engine itself ends.
    Routine::Handle h = routine.Release();
    if (!h) return;
    Resume(h, Weak<Component>(owner), owner ? owner->gameObject() : nullptr);
}

// Runs the routine to its next wait or its end. A wait of 0.5 s begun at game time 3.0 is queued
// for 3.5; as this is scaled time, a time scale of 0 holds it. Equal wake times resume in the
// order they were queued, by routineSeq_.
void Engine::Resume(Routine::Handle h, Weak<Component> owner, GameObject* ownerObject) {
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    waiting_.push(Waiting { gameTime_ + h.promise().waitSeconds, routineSeq_++, frame_, h,
        std::move(owner), ownerObject });
}

void Engine::DropRoutinesOf(const std::vector<GameObject*>& dying) {
    if (waiting_.empty() || dying.empty()) return;
    std::vector<Waiting> keep = std::exchange(keptScratch_, {});
    keep.clear();
    keep.reserve(waiting_.size());
    while (!waiting_.empty()) {
        Waiting w = waiting_.top();
        waiting_.pop();
        bool dead
            = w.ownerObject && std::find(dying.begin(), dying.end(), w.ownerObject) != dying.end();
        // The second test catches a component that is gone although its object lives on. Routines
        // started without an owner are kept.
        if (dead || (w.ownerObject && !w.owner))
            w.handle.destroy();
        else
            keep.push_back(std::move(w));
    }
    for (auto& w : keep) waiting_.push(std::move(w));
    keep.clear();
    keptScratch_ = std::move(keep);
}

void Engine::ResumeRoutines() {
    // Routines that began waiting during this frame resume at the earliest next frame.
    ready_.clear();
    // The tolerance absorbs rounding in sums of frame deltas (60 × 1/60 s is one second).
    while (!waiting_.empty() && waiting_.top().wakeTime <= gameTime_ + 1e-9
        && waiting_.top().frame < frame_) {
        // Due routines are collected first because Resume pushes into waiting_ when they wait
        // again.
        ready_.push_back(waiting_.top());
        waiting_.pop();
    }
    for (auto& w : ready_) {
        // Checked just before each resume, as a routine earlier in this batch may have destroyed
        // the owner. The object is at most marked at this point, so reading it is still valid.
        if (w.ownerObject && (!w.owner || w.ownerObject->destroyed())) {
            w.handle.destroy();
            continue;
        }
        Resume(w.handle, std::move(w.owner), w.ownerObject);
    }
    ready_.clear();
}

// --- Debug lines ---

bool Engine::debugLinesShown() const {
    return Settings::Global().IsOn("debug_lines");
}

void Engine::DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
    lines_.push_back(DebugLine { from, to, color });
}

// --- The frame ---

void Engine::Frame(double delta) {
    inFrame_ = true;
    loadedAtEndOfFrame_ = false;
    ++frame_;
    delta_ = delta;
    gameTime_ += delta * timeScale_;
    realTime_ += delta;
    input_.BeginFrame();
    // Stamped after realTime_ has advanced, so secondsSincePress() is 0 throughout the press's own
    // frame.
    if (input_.rawPress()) lastPressAt_ = realTime_;
    lines_.clear();

    StartPending();
    DispatchUi();
    StepPhysics();
    UpdateAll();
    ResumeRoutines();
    EndOfFrame();
    inFrame_ = false;
}

void Engine::StartPending() {
    // Objects created by a Start call lie beyond this count and start next frame. The component
    // loop re-reads its size instead, so a component appended to the object being visited starts
    // in this same pass.
    size_t count = objects_.size();
    for (size_t i = 0; i < count && i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->activeInHierarchy()) continue;
        for (size_t c = 0; c < o->components_.size(); ++c) {
            Component* comp = o->components_[c].get();
            if (comp->started_) continue;
            // Set before the call so that the component counts as started even while its Start is
            // running.
            comp->started_ = true;
            comp->Start();
        }
    }
}

void Engine::DispatchUi() {
    glm::vec2 p = input_.pointerPosition();
    if (input_.rawPress() && pressInterceptor_ && pressInterceptor_(p)) {
        input_.TakeByUi();
        for (auto* b : FindAll<UIButton>()) b->hovered = b->pressed = false;
        dragScrolled_ = nullptr;
        return;
    }
    DispatchScroll();
    UIElement* hit = HitTest(*this, p);
    // A finger hovers only while it touches: once it lifts, the button it left looks as before.
    const bool over = !input_.pointerIsTouch() || input_.PrimaryHeld();
    for (auto* b : FindAll<UIButton>()) {
        // Only the element HitTest returns can hover, so a button lying under another hit element
        // does not.
        b->hovered = b == hit && over;
        b->pressed = b->hovered && input_.PrimaryHeld();
    }
    if (!input_.rawPress() || !hit) return;
    // A press on any hit element, not just a button, is withheld from the game.
    input_.TakeByUi();
    if (auto* button = ComponentCast<UIButton>(hit)) button->Click();
    // A click listener may have destroyed the hit element's object, but during a frame that only
    // marks it, so hit can still be read.
    auto* panel = ComponentCast<UIPanel>(hit);
    if (panel && panel->scrolls) {
        dragScrolled_ = panel;
        dragFrom_ = p;
    }
}

// The wheel goes to the list under the pointer rather than to the view; a press held on a list
// drags it along with the pointer until it lifts.
void Engine::DispatchScroll() {
    // Scroll amounts last one frame: what was written last time is zeroed before new values are
    // set.
    for (Weak<UIPanel>& last : scrollWritten_) {
        if (UIPanel* panel = last.get()) panel->wheelSteps = panel->dragPixels = 0.0f;
        last = nullptr;
    }
    const glm::vec2 p = input_.pointerPosition();
    if (input_.wheelSteps() != 0.0f) {
        if (UIPanel* panel = ScrollTest(*this, p)) {
            panel->wheelSteps = input_.wheelSteps();
            input_.TakeWheelByUi();
            scrollWritten_[0] = panel;
        }
    }
    UIPanel* dragged = dragScrolled_.get();
    if (!dragged) return;
    // A pointer that left the window (at -1, -1) drags nothing.
    if (p != glm::vec2(-1.0f)) {
        // The movement since the last frame, not since the press: from y 280 to 300 gives 20, and
        // moving dragFrom_ along keeps it from counting twice.
        dragged->dragPixels = p.y - dragFrom_.y;
        dragFrom_ = p;
        scrollWritten_[1] = dragged;
    }
    // Tested after the write, so movement in the frame of the release still scrolls.
    if (!input_.PrimaryHeld() || !dragged->visible()) dragScrolled_ = nullptr;
}

void Engine::StepPhysics() {
    // Unspent time carries over. At 1/60 s a frame, the first frame runs no step, the second has
    // 0.0333 s, runs one and keeps 0.0133 s. A 0.1 s frame runs five steps.
    physicsAccumulator_ += delta_ * timeScale_;
    // A small tolerance keeps 50 steps per second exact despite rounding of 1/60 sums.
    while (physicsAccumulator_ >= FIXED_DELTA - 1e-9) {
        physicsAccumulator_ -= FIXED_DELTA;
        size_t count = objects_.size();
        for (size_t i = 0; i < count && i < objects_.size(); ++i) {
            GameObject* o = objects_[i].get();
            if (!o->activeInHierarchy()) continue;
            for (size_t c = 0; c < o->components_.size(); ++c)
                if (o->components_[c]->started_) o->components_[c]->FixedUpdate();
        }
    }
}

void Engine::UpdateAll() {
    // Components added since StartPending are not yet started, so the test below skips them even
    // on objects within the count.
    size_t count = objects_.size();
    for (size_t i = 0; i < count && i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->activeInHierarchy()) continue;
        for (size_t c = 0; c < o->components_.size(); ++c)
            if (o->components_[c]->started_) o->components_[c]->Update();
    }
}

void Engine::EndOfFrame() {
    // Freeing comes first and hooks last, so the hooks already see the newly built scene.
    FreeDestroyed();
    LoadPending();
    for (auto& hook : endHooks_) hook();
    log::FlushSinksWhenDue();
}

} // namespace engine
