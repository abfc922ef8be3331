/*
 * Switches scenes by name, holding the change back to the end of a frame. LoadScene and
 * LoadSceneAsync only record a request; ProcessEndOfFrame picks it up, and Activate unloads the
 * old scene, builds the new one and raises sceneLoaded. The scene for kept objects is not replaced
 * by a load.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

// An empty scene is active from the start, so GetActiveScene has something to return before the
// first load.
SceneManager::SceneManager(World& world)
    : _world(world),
      _active(std::make_unique<Scene>(world, "Untitled")),
      _dontDestroy(std::make_unique<Scene>(world, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    _builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) const {
    // A registered builder wins over the scene source; Activate keeps the same order.
    if (_builders.find(name) != _builders.end()) return true;
    return _source.exists && _source.exists(name);
}

bool SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: no scene has this name");
        return false;
    }
    _pendingLoad = std::string(name);
    _hasPendingLoad = true;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: no scene has this name");
        return nullptr;
    }
    _asyncOperation = std::make_shared<AsyncOperation>();
    _asyncName = std::string(name);
    _asyncFrames = 0;
    return _asyncOperation;
}

Scene& SceneManager::GetActiveScene() { return *_active; }
Scene& SceneManager::dontDestroyOnLoadScene() { return *_dontDestroy; }

std::vector<Scene*> SceneManager::GetLoadedScenes() { return {_active.get(), _dontDestroy.get()}; }

void SceneManager::ProcessEndOfFrame() {
    if (_hasPendingLoad) {
        // Cleared first, so a LoadScene call from a sceneLoaded handler stays queued for the next
        // frame end.
        _hasPendingLoad = false;
        // A synchronous load supersedes an asynchronous one still on its way.
        if (_asyncOperation) {
            _asyncOperation->progress = 1;
            _asyncOperation->isDone = true;
            auto op = std::move(_asyncOperation);
            op->completed.Invoke();
        }
        Activate(_pendingLoad);
        return;
    }
    if (!_asyncOperation) return;
    ++_asyncFrames;
    const int frames = std::max(1, asyncLoadFrames);
    // With 3 frames the progress reads 0.3, 0.6, 0.9, then stays at 0.9 until activation is
    // allowed.
    _asyncOperation->progress = std::min(0.9f, 0.9f * float(_asyncFrames) / float(frames));
    if (_asyncFrames < frames || !_asyncOperation->allowSceneActivation) return;
    auto op = std::move(_asyncOperation);
    Activate(_asyncName);
    op->progress = 1;
    op->isDone = true;
    op->completed.Invoke();
}

void SceneManager::UnloadActive() {
    _world.DestroyAllIn(*_active);
    sceneUnloaded.Invoke(*_active);
}

void SceneManager::Activate(const std::string& name) {
    UnloadActive();
    // Replaced before building, so GetActiveScene already returns the new scene inside a builder.
    _active = std::make_unique<Scene>(_world, name);
    _world.BeginAwakeBatch();
    if (auto it = _builders.find(name); it != _builders.end()) {
        it->second(*_active);
    } else if (_source.build) {
        std::string error;
        // A failed build is only logged: the new scene stays active and sceneLoaded is still
        // raised.
        if (!_source.build(name, *_active, error)) {
            Debug::LogError("Scene '" + name + "' failed to load: " + error);
        }
    }
    _world.EndAwakeBatch();
    sceneLoaded.Invoke(*_active);
}

}  // namespace engine
