#pragma once
// A scene object: a name, an active flag, a place in the hierarchy, a pose and its components.
//
// The pose is stored relative to the parent; world position and rotation are derived. The world
// is left-handed: x right, y up, z forward. Objects are created and destroyed through the Engine
// (Engine::CreateObject, Engine::Instantiate, Engine::Destroy), which owns them.
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

class GameObject : public Tracked {
public:
    explicit GameObject(Engine& engine, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;

    // --- Hierarchy and activity ---
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Reparents; the world pose is kept (the local pose is recomputed). nullptr makes it a root.
    void SetParent(GameObject* newParent);
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active) { active_ = active; }
    bool destroyed() const { return destroyed_; }
    // Keeps this root object (and its children) across scene loads.
    void KeepAcrossLoads();
    bool keptAcrossLoads() const;

    // --- Pose ---
    glm::vec3 localPosition { 0.0f };
    glm::quat localRotation { 1.0f, 0.0f, 0.0f, 0.0f };
    glm::vec3 localScale { 1.0f };

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::mat4 LocalToWorld() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    // Rotates about an axis given in world space through the object's own position.
    void RotateWorld(const glm::vec3& axis, float degrees);
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    // --- Components ---
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Attaches a component made elsewhere (by a factory, say), as AddComponent does.
    template <class T> T* AttachComponent(std::unique_ptr<T> c) {
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Engine& engine() const { return engine_; }
    uint64_t creationIndex() const { return creationIndex_; }

private:
    void Attach(std::unique_ptr<Component> c);

    Engine& engine_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
    bool building_ = false; // inside Instantiate: Awake is deferred until the template is complete
    uint64_t creationIndex_ = 0;
    friend class Engine;
};

} // namespace engine
