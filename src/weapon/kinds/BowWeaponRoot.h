#pragma once
#include <vector>

#include "src/weapon/WeaponRoot.h"

namespace Weapon {

/// The bow: a shot leaves once the string has been drawn for `bowDrawTime` (the draw advances on the
/// frames a shot is asked for), then the string rests half a second. Arrows fan out upwards and away
/// from the point; no cooldown; reload and bolt run on real time without animator triggers.
class BowWeaponRoot : public WeaponRoot {
public:
    PRIMAL_COMPONENT(BowWeaponRoot);
    static void Describe(engine::Fields& f);

    static constexpr float bowRotationJointMin = 8.28f;
    static constexpr float bowRotationJointMax = 48;
    /// Draw seconds a shot leaves behind (a pause before the next draw).
    static constexpr float kAfterShotDraw = -0.5f;
    /// Draw fraction above which the bow counts as drawing.
    static constexpr float kDrawingThreshold = 0.15f;

    BowWeaponRoot();
    BowWeaponRoot(const BowWeaponRoot& other);

    /// Seconds of drawing for a full draw.
    float bowDrawTime = 1;
    engine::Ref<engine::Transform> bowDrawStringJoint;
    /// The limbs, turned about forward as the string is drawn.
    std::vector<engine::Ref<engine::Transform>> bowRotationJoints;
    /// Each one's first child is a nocked arrow.
    std::vector<engine::Ref<engine::Transform>> bowArrowPlacements;
    /// The quiver; it moves to the player's back when the bow first runs.
    engine::Ref<engine::Transform> magazineRoot;
    glm::vec3 bowDrawLocalMin{0, 0, -1};
    glm::vec3 bowDrawLocalMax{0, 0, -2.8f};

    float currentBowDrawTime() const { return _currentBowDrawTime; }
    bool isBowDrawing() const { return _isBowDrawing; }
    bool isHolding() const { return _isHolding; }
    /// 0..1, 0 while a rocket is up.
    float DrawFraction() const;

    void Fire(glm::vec3 point) override;
    void OnTapDown(glm::vec3 point) override;
    void OnTapUp(glm::vec3 point) override;
    void OnTapHold(glm::vec3 point) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float _currentBowDrawTime = 0;
    bool _isHolding = false;
    bool _isBowDrawing = false;
    std::vector<glm::vec3> _bowArrowPlacementAwakeLocal;
    std::vector<glm::vec3> _arrowTargets;
    glm::vec3 _magazineRootLocalPosRelativeToRoot{0};
    glm::quat _magazineRootLocalRotRelativeToRoot{1, 0, 0, 0};
};

}  // namespace Weapon
