#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class World;

/// A named set of root objects. Loading another scene destroys this one's objects.
class Scene {
public:
    Scene(World& world, std::string name) : _world(&world), _name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return _name; }
    World& world() const { return *_world; }

    GameObject& CreateGameObject(std::string name = "GameObject");
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
    /// The first root object with this name, or null.
    GameObject* FindRoot(std::string_view name) const;

private:
    friend class GameObject;
    friend class World;

    World* _world;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace engine
