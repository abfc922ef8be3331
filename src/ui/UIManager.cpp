/*
 * Keeps at most one panel per key on the layers of the UI root. Injection supplies the root and
 * the container, and the template list becomes a lookup map at Awake or on a spawn that comes
 * earlier. SpawnPanel goes from key to layer, template and parent, then creates and injects the
 * panel and records it in _spawnedPanels. ClearPanel and GetPanelByKey work from that same record,
 * so a panel made elsewhere is unknown to them.
 */
#include "src/ui/UIManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/LifetimeScope.h"
#include "engine/serial/Fields.h"
#include "engine/trace/Trace.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/BasePanel.h"
#include "src/ui/UIRoot.h"

namespace UI {
namespace {

// A key without a name is written as its number, which also keeps a null pointer from reaching the
// std::string constructor.
std::string KeyText(PanelKey key) {
    const char* name = PanelKeyName(key);
    return name != nullptr ? name : std::to_string(static_cast<int>(key));
}

}  // namespace

void UIManager::PanelMap::Describe(engine::Fields& f) {
    f.Field("panelKey", &PanelMap::panelKey);
    f.Field("pfPanel", &PanelMap::pfPanel);
}

void UIManager::Describe(engine::Fields& f) {
    f.Field("pfPanels", &UIManager::pfPanels);
}

void UIManager::InjectDependencies(engine::di::Container& container) {
    // Kept for later: SpawnPanel injects new panels from it. It is a plain pointer, so the
    // container has to outlive its use here.
    _objectResolver = &container;
    container.Call(this, &UIManager::Init);
}

void UIManager::Init(UIRoot& uiRoot) {
    _uiRoot = &uiRoot;
}

void UIManager::Awake() {
    BuildCache();
}

void UIManager::BuildCache() {
    _panelPrefabCache.clear();
    for (const PanelMap& entry : pfPanels) {
        // emplace leaves an existing entry alone, so of two entries with the same key the earlier
        // one wins and the later is only reported.
        if (!_panelPrefabCache.emplace(entry.panelKey, entry.pfPanel).second)
            engine::Debug::LogWarning("UIManager '" + gameObject().name + "': " + KeyText(entry.panelKey) +
                                      " is listed twice; the first template is used");
    }
    _cacheBuilt = true;
}

engine::GameObject* UIManager::SpawnPanel(PanelKey key) {
    if (auto it = _spawnedPanels.find(key); it != _spawnedPanels.end()) return it->second.Get();
    // Covers a spawn that arrives before Awake has built the map.
    if (!_cacheBuilt) BuildCache();
    const std::optional<int> layer = PanelLayer(key);
    if (!layer) {
        engine::Debug::LogError("UIManager: " + KeyText(key) + " has no layer and cannot be spawned");
        return nullptr;
    }
    auto found = _panelPrefabCache.find(key);
    if (found == _panelPrefabCache.end() || !found->second) {
        engine::Debug::LogError("UIManager: no template is listed for " + KeyText(key));
        return nullptr;
    }
    UIRoot* root = _uiRoot.Get();
    engine::RectTransform* parent = root != nullptr ? root->Layer(*layer) : nullptr;
    if (parent == nullptr) {
        engine::Debug::LogError("UIManager: " + KeyText(key) + " cannot be spawned without its layer " +
                                std::to_string(*layer) + " of the UI root");
        return nullptr;
    }
    // Injected before it wakes, so its Awake and OnEnable already know their collaborators.
    engine::World& w = world();
    w.BeginAwakeBatch();
    engine::GameObject* panel = found->second.Instantiate(w, parent);
    if (panel != nullptr && _objectResolver != nullptr) {
        // A failed injection is logged and the panel stays; catching it here also lets the awake
        // batch opened above be closed.
        try {
            engine::di::InjectTree(*panel, *_objectResolver);
        } catch (const engine::di::DiError& e) {
            engine::Debug::LogError("UIManager: " + KeyText(key) + ": " + e.what());
        }
    }
    w.EndAwakeBatch();
    if (panel == nullptr) return nullptr;
    _spawnedPanels.emplace(key, engine::Ref<engine::GameObject>(panel));
    engine::Trace::Emit("panel", "action", "spawn", "name", KeyText(key));
    return panel;
}

void UIManager::ClearPanel(PanelKey key) {
    auto it = _spawnedPanels.find(key);
    if (it == _spawnedPanels.end()) return;
    // The object may already be gone; the entry is erased either way, so the next SpawnPanel for
    // the key builds a fresh panel.
    if (engine::GameObject* panel = it->second.Get()) engine::Destroy(*panel);
    _spawnedPanels.erase(it);
    engine::Trace::Emit("panel", "action", "clear", "name", KeyText(key));
}

void UIManager::ClearAllPanels() {
    // Walks the key list and not _spawnedPanels, because ClearPanel erases from that map during
    // the loop.
    for (PanelKey key : AllPanelKeys()) ClearPanel(key);
}

engine::GameObject* UIManager::GetPanelByKey(PanelKey key) const {
    auto it = _spawnedPanels.find(key);
    return it != _spawnedPanels.end() ? it->second.Get() : nullptr;
}

engine::Transform* UIManager::uiRoot() const {
    UIRoot* root = _uiRoot.Get();
    return root != nullptr ? &root->transform() : nullptr;
}

void UIManager::SetLayersActive(bool active) {
    UIRoot* root = _uiRoot.Get();
    if (root == nullptr) return;
    for (const auto& layer : root->layers)
        if (engine::RectTransform* t = layer.Get()) t->gameObject().SetActive(active);
}

void UIManager::ForceAllLayersDisable() {
    SetLayersActive(false);
}

void UIManager::ForceAllLayersEnable() {
    SetLayersActive(true);
}

void UIManager::AutoFillPanelMap(std::span<const engine::PrefabRef> templates) {
    pfPanels.clear();
    for (const engine::PrefabRef& ref : templates) {
        engine::GameObject* object = ref ? ref.Template(world()) : nullptr;
        const BasePanel* panel = object != nullptr ? object->GetComponent<BasePanel>() : nullptr;
        if (panel != nullptr) pfPanels.push_back({panel->panelKey, ref});
    }
    // The map is rebuilt at once so that spawning uses the new list; panels already spawned stay
    // as they are.
    BuildCache();
}

}  // namespace UI
