#pragma once
// The base of everything attached to a scene object.
//
// Steps, and when the engine calls them (order across objects is deterministic):
//   Awake()       once, at creation: right after the component is added (for objects made from a
//                 template, after every component of the template has been added, in the order
//                 they were added). Scene loading creates objects in the scene's build order.
//   Start()       once, at the beginning of the first frame in which the component exists and its
//                 object is active, before any physics or frame step of that frame. Pending starts
//                 run in creation order of their objects, then component order.
//   FixedUpdate() once per physics step (fixed 0.02 s of game time; none while the time scale is
//                 0), for active objects in creation order, then component order.
//   Update()      once per frame, for active objects in creation order, then component order.
//                 Components created during a frame's updates get their first Update next frame.
// Destroyed objects stop receiving steps at once and are freed at the end of the frame.
#include "platform/engine/Weak.h"

namespace engine {

class GameObject;

class Component : public Tracked {
public:
    Component() = default;
    // Copies carry the fields of the derived class, never the attachment.
    Component(const Component&)
        : Tracked() { }
    Component& operator=(const Component&) { return *this; }
    ~Component() override = default;

    virtual void Awake() { }
    virtual void Start() { }
    virtual void Update() { }
    virtual void FixedUpdate() { }

    // The object this component is attached to; nullptr for free-standing copies.
    GameObject* gameObject() const { return owner_; }

private:
    GameObject* owner_ = nullptr;
    bool started_ = false;
    friend class GameObject;
    friend class Engine;
};

} // namespace engine
