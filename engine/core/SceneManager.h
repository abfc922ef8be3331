#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {

class Scene;
class World;

/// Progress of an asynchronous scene load. Awaitable inside routines: `co_await op;`.
struct AsyncOperation {
    /// 0 to 0.9 while loading, 1 when the scene is active.
    float progress = 0;
    bool isDone = false;
    /// While false the load stops at 0.9 and the new scene waits.
    bool allowSceneActivation = true;
    Event<> completed;
};

struct AsyncOperationAwaiter {
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return operation == nullptr || operation->isDone; }
    void await_suspend(Routine::Handle h) const {
        h.promise().WaitUntil([op = operation] { return op->isDone; });
    }
    void await_resume() const noexcept {}
};
inline AsyncOperationAwaiter operator co_await(const std::shared_ptr<AsyncOperation>& operation) {
    return {operation};
}

/// Fills a new scene with its objects.
using SceneBuilder = std::function<void(Scene&)>;

/// Where scenes come from when no builder was registered under the name (the content loader).
struct SceneSource {
    std::function<bool(std::string_view name)> exists;
    /// Fills the scene; on failure returns false and a reason.
    std::function<bool(std::string_view name, Scene& scene, std::string& error)> build;
};

/// Loads scenes by name, replacing the active one at the end of the frame.
class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    void RegisterScene(std::string name, SceneBuilder builder);
    void SetSceneSource(SceneSource source) { _source = std::move(source); }
    bool HasScene(std::string_view name) const;

    /// Replaces the active scene at the end of this frame. An unknown name is an error line and false.
    bool LoadScene(std::string_view name);
    /// Loads over a few frames (progress 0 to 0.9), then activates. Null for an unknown name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    Scene& GetActiveScene();
    /// The scene of objects kept across loads.
    Scene& dontDestroyOnLoadScene();
    /// All loaded scenes: the active one, then the kept-objects scene.
    std::vector<Scene*> GetLoadedScenes();

    /// Frames an asynchronous load takes before activation (at least 1).
    int asyncLoadFrames = 3;

    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloaded;

private:
    friend class World;
    void ProcessEndOfFrame();
    void Activate(const std::string& name);
    void UnloadActive();

    World& _world;
    std::map<std::string, SceneBuilder, std::less<>> _builders;
    SceneSource _source;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _dontDestroy;
    std::string _pendingLoad;
    bool _hasPendingLoad = false;
    std::shared_ptr<AsyncOperation> _asyncOperation;
    std::string _asyncName;
    int _asyncFrames = 0;
};

}  // namespace engine
