/*
 * Runs a crate that breaks after a number of hits. Awake records the scale and materials that
 * later calls return to, so it has to run before the first hit. TakeDamage lowers currentHealth,
 * puts on the hit look and tells its listeners, then hands over to Break once health is at zero or
 * below. Update ends the flash.
 */
#include "src/loot/ChestBox.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/serial/Fields.h"
#include "engine/tween/TweenSystem.h"
#include "src/core/GameSignals.h"
#include "src/weapon/projectile/BaseProjectile.h"

namespace Target {

void ChestBox::InjectDependencies(engine::di::Container& container) { container.Call(this, &ChestBox::Init); }

void ChestBox::Init(Signals::GameSignals& gameSignals) { _gameSignals = &gameSignals; }

void ChestBox::Awake() {
    BaseEntity::Awake();
    _awakeScale = transform().localScale();
    if (meshRenderers.empty())
        for (engine::MeshRenderer* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
            meshRenderers.emplace_back(renderer);
    _defaultMaterials.clear();
    // An empty reference still adds an empty entry, so _defaultMaterials[i] stays in step with
    // meshRenderers[i]. Slot 0 holds the main material and slot p + 1 that of part p.
    for (auto& ref : meshRenderers) {
        std::vector<engine::Material> looks;
        if (engine::MeshRenderer* renderer = ref.Get()) {
            looks.push_back(renderer->material);
            for (const auto& part : renderer->parts) looks.push_back(part.material);
        }
        _defaultMaterials.push_back(std::move(looks));
    }
}

void ChestBox::ApplyMaterial(const engine::Material* material) {
    for (std::size_t i = 0; i < meshRenderers.size(); ++i) {
        engine::MeshRenderer* renderer = meshRenderers[i].Get();
        if (renderer == nullptr) continue;
        const auto& looks = _defaultMaterials[i];
        renderer->material = material ? *material : looks[0];
        // With two saved looks, part 0 gets looks[1] back, while a part 1 has no entry of its own
        // and falls back to looks[0].
        for (std::size_t p = 0; p < renderer->parts.size(); ++p)
            renderer->parts[p].material = material ? *material : (p + 1 < looks.size() ? looks[p + 1] : looks[0]);
    }
}

void ChestBox::Update() {
    if (_flashing && !isDead && time().time >= _hitTime + kHitFlashSeconds) {
        _flashing = false;
        ApplyMaterial(nullptr);
    }
}

void ChestBox::TakeDamage(int, float, engine::GameObject* source, BodyPiece) {
    if (isDead || IsDestroyPending()) return;
    // Both damage arguments are ignored: an extraBoxDamage of 2 makes the hit 3, while a negative
    // value or a source without a projectile leaves it at 1.
    int hit = 1;
    if (source != nullptr)
        if (const auto* projectile = source->GetComponent<Projectile::BaseProjectile>())
            hit += projectile->extraBoxDamage > 0 ? projectile->extraBoxDamage : 0;
    currentHealth -= hit;

    ApplyMaterial(&hitMaterial);
    _flashing = true;
    _hitTime = time().time;
    auto& tweens = world().GetSystem<engine::TweenSystem>();
    // Ends a punch still running and resets the scale first; otherwise quick hits would start from
    // a stretched crate and its size could drift.
    tweens.Kill(transform());
    transform().SetLocalScale(_awakeScale);
    tweens.PunchScale(transform(), glm::vec3(kPunch), kPunchSeconds, 0, 0);

    if (_gameSignals) _gameSignals->OnChestBoxTakeDamage.Invoke(this);
    OnDamage.Invoke(this);
    if (currentHealth <= 0 && !isDead) Break();
}

void ChestBox::Break() {
    // Listeners of this signal run while isDead is still false; those of OnDead below already see
    // it true.
    if (_gameSignals) _gameSignals->OnChestBoxDie.Invoke(this);
    if (engine::Transform* lidTransform = lid.Get())
        world()
            .GetSystem<engine::TweenSystem>()
            .LocalRotate(*lidTransform, glm::vec3(kLidOpenDegrees, 0, 0), kLidOpenSeconds)
            .SetEase(engine::Ease::OutBounce);
    isDead = true;
    OnDead.Invoke(this);
    _flashing = false;
    ApplyMaterial(&deadMaterial);
}

void ChestBox::Describe(engine::Fields& f) {
    BaseEntity::Describe(f);
    f.Field("meshRenderers", &ChestBox::meshRenderers);
    f.Field("lid", &ChestBox::lid);
    f.Field("hitMaterial", &ChestBox::hitMaterial);
    f.Field("deadMaterial", &ChestBox::deadMaterial);
    f.Field("onDieStarCount", &ChestBox::onDieStarCount).Range(0, 1000);
    f.Field("moneyCountPerDamage", &ChestBox::moneyCountPerDamage).Range(0, 1000);
    f.Field("onDieMoneyCount", &ChestBox::onDieMoneyCount).Range(0, 10000);
}

}  // namespace Target
