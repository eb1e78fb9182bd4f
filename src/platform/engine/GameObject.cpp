/*
 * Implements a scene object's pose, hierarchy links and component list. World values are not
 * cached: each getter walks up the parent_ links, so a change to an ancestor shows at once. The
 * world setters undo that walk and store local values only, which is how SetParent holds an object
 * in place while its links change.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

GameObject::GameObject(Engine& engine, std::string n)
    : name(std::move(n))
    , engine_(engine) {
}

GameObject::~GameObject() {
    // Components go first, while the object is still whole.
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    // The walk starts at the object itself, so one inactive or destroyed object switches off its
    // whole branch.
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

void GameObject::KeepAcrossLoads() {
    assert(parent_ == nullptr && "Only root objects can be kept across scene loads.");
    kept_ = true;
}

// Only the root's flag counts, so a child gains or loses this when it is moved to another root.
bool GameObject::keptAcrossLoads() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->kept_;
}

glm::mat4 GameObject::LocalToWorld() const {
    // Read right to left: scale, then rotation, then translation, and the parent's matrix last.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation)
        * glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

glm::vec3 GameObject::position() const {
    return parent_ ? glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition, 1.0f))
                   : localPosition;
}

glm::quat GameObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

glm::vec3 GameObject::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

void GameObject::SetPosition(const glm::vec3& world) {
    // Under an unrotated, unscaled parent at (2,0,0), world (5,0,0) is stored as (3,0,0).
    localPosition = parent_
        ? glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(world, 1.0f))
        : world;
}

void GameObject::SetRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

void GameObject::RotateWorld(const glm::vec3& axis, float degrees) {
    glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The turn stands on the left so that it acts about world axes; normalizing stops rounding
    // errors from building up.
    SetRotation(glm::normalize(turn * rotation()));
}

void GameObject::SetParent(GameObject* newParent) {
    assert(newParent != this && "An object cannot be its own parent.");
    // Read before the links change, because these getters go through parent_.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    SetPosition(worldPos);
    SetRotation(worldRot);
    glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localScale = worldScale / parentScale;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Awake comes last, when owner_ is set and the component is already in the list.
    if (!building_) raw->Awake();
}

} // namespace engine
