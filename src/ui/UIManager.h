#pragma once
#include <map>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/di/Injectable.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeNames.h"
#include "src/ui/PanelKey.h"

namespace engine {
class Fields;
class GameObject;
class Transform;
}  // namespace engine

namespace UI {

class UIRoot;

/// The panel manager of a level scene: creates a panel from its template on its layer of the UI root,
/// injects it, remembers it by key and destroys it on request. Panels come and go only through here.
class UIManager : public engine::Component, public engine::di::IInjectable {
public:
    PRIMAL_COMPONENT(UIManager);
    static void Describe(engine::Fields& f);

    /// One key and its template.
    struct PanelMap {
        PanelKey panelKey = PanelKey::NONE;
        engine::PrefabRef pfPanel;
        static void Describe(engine::Fields& f);
    };

    UIManager() = default;
    /// A copy gets the template list only.
    UIManager(const UIManager& other)
        : engine::Component(other), engine::di::IInjectable(other), pfPanels(other.pfPanels) {}

    /// The key-to-template list, set on the manager's template.
    std::vector<PanelMap> pfPanels;

    void InjectDependencies(engine::di::Container& container) override;
    void Init(UIRoot& uiRoot);
    void Awake() override;

    /// Creates the key's panel unless it exists. Null (with an error line) for a key without a layer or
    /// template; the existing panel when there is one.
    engine::GameObject* SpawnPanel(PanelKey key);
    /// Destroys the key's panel and forgets it; nothing when there is none.
    void ClearPanel(PanelKey key);
    /// Clears every key, in declaration order.
    void ClearAllPanels();
    /// The key's panel object, or null.
    engine::GameObject* GetPanelByKey(PanelKey key) const;
    bool IsPanelPresent(PanelKey key) const { return _spawnedPanels.count(key) != 0; }
    /// The UI root's transform (null before injection).
    engine::Transform* uiRoot() const;
    /// Hides (or restores) every panel at once by deactivating the layer containers.
    void ForceAllLayersDisable();
    void ForceAllLayersEnable();
    /// Editing aid: the list becomes (panelKey, template) of every template that carries a panel, in order.
    void AutoFillPanelMap(std::span<const engine::PrefabRef> templates);

private:
    void BuildCache();
    void SetLayersActive(bool active);

    std::map<PanelKey, engine::PrefabRef> _panelPrefabCache;
    engine::Ref<UIRoot> _uiRoot;
    engine::di::Container* _objectResolver = nullptr;
    std::map<PanelKey, engine::Ref<engine::GameObject>> _spawnedPanels;
    bool _cacheBuilt = false;
};

}  // namespace UI
