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

#include <cassert>
#include <type_traits>

namespace engine {

class GameObject;

// One per component class; only its address is used, as the class's type id.
template <class T> inline constexpr char componentTypeTag = 0;

// A component class names itself and its base with ENGINE_COMPONENT(Class, Base) at the start of
// its public part; that is what GetComponent, FindFirst, FindAll and ComponentCast look it up by.
// The engine keeps these type ids itself (the address of a per-class constant), because the
// browser build leaves out C++'s run-time type information. A class that is looked up without
// naming itself does not compile.
#define ENGINE_COMPONENT(Self, Base)                                                                        \
    using ComponentSelf [[maybe_unused]] = Self;                                                            \
    bool IsComponentType(const void* tag) const override {                                                  \
        static_assert(                                                                                      \
            std::is_base_of_v<Base,                                                                         \
                Self> && !std::is_same_v<Base, Self> && std::is_same_v<typename Base::ComponentSelf, Base>, \
            "ENGINE_COMPONENT(Self, Base): Base must be a component class that Self derives "               \
            "from");                                                                                        \
        return tag == &::engine::componentTypeTag<Self> || Base::IsComponentType(tag);                      \
    }

class Component : public Tracked {
public:
    using ComponentSelf = Component;
    // Whether this component is of the class whose componentTypeTag is at `tag`, or derives
    // from it.
    virtual bool IsComponentType(const void* tag) const {
        return tag == &componentTypeTag<Component>;
    }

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

// The component as a T (T or a class derived from it), or nullptr: dynamic_cast for components,
// by the classes' own type ids.
template <class T, class C> auto ComponentCast(C* component) {
    static_assert(std::is_same_v<typename T::ComponentSelf, T>,
        "ComponentCast<T>: T does not name itself with ENGINE_COMPONENT(T, Base)");
    static_assert(std::is_base_of_v<Component, C>);
    using Result = std::conditional_t<std::is_const_v<C>, const T*, T*>;
    Result found = component && component->IsComponentType(&componentTypeTag<T>)
        ? static_cast<Result>(component)
        : nullptr;
#ifdef __cpp_rtti
    // Where the compiler keeps type information (the desktop's debug builds and tests), every
    // look-up is checked against it: a class that names the wrong base shows up here.
    assert(found == dynamic_cast<Result>(component)
        && "ComponentCast: the type ids disagree with the C++ types; check ENGINE_COMPONENT");
#endif
    return found;
}

} // namespace engine
