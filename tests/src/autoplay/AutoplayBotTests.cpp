// The bot in a small scene built here: a camera, targets with head pieces, a saved game to read the
// weapon from. Everything is observed where a person's finger would be: the input system's touches.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/progression/GameData.h"
#include "src/progression/WeaponOrderConfig.h"
#include "src/target/BaseEntity.h"
#include "src/target/DamageableBodyPiece.h"

namespace {

using Weapon::WeaponKey;

constexpr glm::vec3 kHeadOffset{0, 1.5f, 0};
constexpr glm::vec3 kColliderCentre{0, 0.2f, 0};

struct BotScene : ::testing::Test {
    engine::World world;
    engine::Camera* camera = nullptr;
    Autoplay::AutoplayBot* bot = nullptr;

    BotScene() {
        world.display = {1080, 1920};
        world.GetSystem<engine::Input>().screen().SetResolution(1080, 1920);
        world.sceneManager().RegisterScene("bot_scene", [](engine::Scene&) {});
        world.sceneManager().LoadScene("bot_scene");
        Frame();
        engine::GameObject& eye = world.CreateGameObject("Main Camera");
        eye.tag = "MainCamera";
        camera = &eye.AddComponent<engine::Camera>();
        bot = &world.CreateGameObject("Bot").AddComponent<Autoplay::AutoplayBot>();
    }

    void Frame() { world.RunFrame(1.f / 60); }

    /// An entity standing at `at` with a head piece whose sphere collider sits above it.
    Target::BaseEntity& AddTarget(const char* name, glm::vec3 at) {
        engine::GameObject& body = world.CreateGameObject(name);
        body.transform().SetPosition(at);
        auto& entity = body.AddComponent<Target::BaseEntity>();
        engine::GameObject& head = world.CreateGameObject("Head", &body.transform());
        head.transform().SetLocalPosition(kHeadOffset);
        head.AddComponent<engine::SphereCollider>().center = kColliderCentre;
        head.AddComponent<Target::DamageableBodyPiece>().bodyPiece = Target::BodyPiece::HEAD;
        return entity;
    }
    glm::vec2 ProjectedHead(const Target::BaseEntity& entity) const {
        return glm::vec2(camera->WorldToScreenPoint(entity.transform().position() + kHeadOffset + kColliderCentre));
    }
    const engine::Touch* Finger() { return world.GetSystem<engine::Input>().FindTouch(bot->fingerId); }
};

TEST_F(BotScene, PressesAtTheProjectedHeadOfTheNearestLivingTargetThenSwitchesWhenItDies) {
    // The far one comes first in the scene, so "nearest" is not "first found".
    Target::BaseEntity& far = AddTarget("Far", {-2, 0, 14});
    Target::BaseEntity& near = AddTarget("Near", {1.5f, -1, 6});
    ASSERT_GT(glm::distance(ProjectedHead(near), glm::vec2(camera->WorldToScreenPoint(near.transform().position()))),
              50.f)
        << "the head and the centre must be told apart on screen";

    for (int i = 0; i < 3 && Finger() == nullptr; ++i) Frame();
    ASSERT_NE(Finger(), nullptr) << "the bot presses once a target is in sight";
    EXPECT_NEAR(Finger()->position.x, ProjectedHead(near).x, 1.f);
    EXPECT_NEAR(Finger()->position.y, ProjectedHead(near).y, 1.f);

    near.isDead = true;
    bool released = false;
    std::optional<glm::vec2> nextPress;
    for (int i = 0; i < 120 && !nextPress; ++i) {
        Frame();
        const engine::Touch* t = Finger();
        if (t == nullptr || t->phase == engine::TouchPhase::Ended) released = true;
        else if (released && t->phase == engine::TouchPhase::Began) nextPress = t->position;
    }
    EXPECT_TRUE(released) << "a held handgun lets go when its target is down";
    ASSERT_TRUE(nextPress.has_value()) << "and presses again on the next living target";
    EXPECT_NEAR(nextPress->x, ProjectedHead(far).x, 1.f);
    EXPECT_NEAR(nextPress->y, ProjectedHead(far).y, 1.f);
}

TEST_F(BotScene, IgnoresTargetsThatAreDeadHiddenBehindTheCameraOffScreenOrUnderThePanels) {
    // A panel over the left half of the screen: a press there would reach the panel, not the target.
    engine::GameObject& canvas = world.CreateGameObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& panel = world.CreateGameObject("Panel", &canvas.transform());
    panel.AddComponent<engine::RectTransform>().SetAnchors({0, 0}, {0.5f, 1});
    panel.AddComponent<engine::Image>();
    AddTarget("UnderThePanel", {-1.5f, 0, 8});
    AddTarget("Dead", {0, 0, 5}).isDead = true;
    AddTarget("Behind", {0, 0, -5});
    AddTarget("OffScreen", {60, 0, 5});
    AddTarget("Hidden", {0, 0, 4}).gameObject().SetActive(false);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Finger(), nullptr);
    EXPECT_EQ(bot->pressCount(), 0);

    Target::BaseEntity& visible = AddTarget("Visible", {2, 0, 30});
    for (int i = 0; i < 3 && Finger() == nullptr; ++i) Frame();
    ASSERT_NE(Finger(), nullptr);
    EXPECT_NEAR(Finger()->position.x, ProjectedHead(visible).x, 1.f);
    EXPECT_NEAR(Finger()->position.y, ProjectedHead(visible).y, 1.f);
}

// The weapon comes from the saved game's position through the weapon order, as the game maps it; the
// order here is reversed so a position read as an index would pick the wrong weapon.
struct RhythmCase {
    int savedPosition;
    WeaponKey weapon;
};

TEST_F(BotScene, HoldsEachPressAsLongAsTheSavedWeaponsRhythmSays) {
    Config::WeaponOrderConfig order;
    order.defaultWeaponOrder = {WeaponKey::DESERT_EAGLE,  WeaponKey::SHOTGUN,    WeaponKey::ASSAULT_RIFLE,
                                WeaponKey::BOW,           WeaponKey::STICKY_BOMB_LAUNCHER, WeaponKey::CHARGE_GUN,
                                WeaponKey::ORGANIC_GUN,   WeaponKey::METEOR_GUN, WeaponKey::UZI_GUN,
                                WeaponKey::AWP_GUN,       WeaponKey::DOUBLE_SHOTGUN};
    Config::WeaponOrderConfig::WeaponOrder reversed;
    reversed.weaponsInOrder.assign(order.defaultWeaponOrder.rbegin(), order.defaultWeaponOrder.rend());
    order.weaponOrders = {reversed};
    Data::GameData game;
    bot->gameData = &game;
    bot->weaponOrderConfig = &order;
    AddTarget("Target", {0, 0, 8});  // stays alive: every hold runs its full length

    for (const RhythmCase& c : std::vector<RhythmCase>{{10, WeaponKey::DESERT_EAGLE},
                                                       {7, WeaponKey::BOW},
                                                       {5, WeaponKey::CHARGE_GUN},
                                                       {0, WeaponKey::DOUBLE_SHOTGUN}}) {
        SCOPED_TRACE(c.savedPosition);
        game.currentWeapon = c.savedPosition;
        ASSERT_EQ(bot->CurrentWeapon(), c.weapon);
        const Autoplay::FireRhythm& rhythm = Autoplay::FireRhythms::For(c.weapon);
        // Lift the finger from the previous case and let its gap pass.
        for (int i = 0; i < 600 && Finger() != nullptr; ++i) Frame();
        // One letter per frame: D the finger is down, E it lifts, . it is off the screen.
        std::string frames;
        for (int i = 0; i < 600; ++i) {
            Frame();
            const engine::Touch* t = Finger();
            frames += t == nullptr ? '.' : t->phase == engine::TouchPhase::Ended ? 'E' : 'D';
        }
        const auto pressed = frames.find('D');
        const auto lifted = frames.find('E', pressed);
        const auto again = frames.find('D', lifted);
        ASSERT_NE(again, std::string::npos) << frames;
        const int downFrames = int(lifted - pressed), upFrames = int(again - lifted - 1);
        EXPECT_NEAR(downFrames / 60.f, rhythm.holdSeconds, 1.5f / 60) << frames;
        EXPECT_NEAR(upFrames / 60.f, rhythm.gapSeconds, 1.5f / 60) << frames;
    }
}

}  // namespace
