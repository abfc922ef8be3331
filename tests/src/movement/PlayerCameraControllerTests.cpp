/*
 * Checks which direction the camera controller aims in and that the player's view turns towards
 * it. A test places targets, hands the controller a focus list and then either asks for the aim
 * directly or runs frames and looks at the view's rotation. Living enemies come first, averaged
 * when on screen or followed by a stored priority direction when off screen; other targets matter
 * once no enemy is alive. The controller reads positions and death flags anew on later aims, so
 * tests change targets in place without sending the list again.
 */
#include "src/movement/PlayerCameraController.h"

#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "src/target/BaseEntity.h"
#include "src/target/Enemy.h"

namespace {

constexpr float kFrame = 1.f / 60;

// The player's view at the origin looking along +Z, the main camera on it, and targets to place.
struct CameraRig {
    engine::World world;
    Player::PlayerCameraController* controller = nullptr;
    engine::Transform* view = nullptr;

    CameraRig() {
        // The portrait shape narrows the view, and that decides which targets count as on screen.
        // Changing it can invalidate the positions chosen in the tests.
        world.display.width = 1080;
        world.display.height = 1920;
        auto& player = world.CreateGameObject("Player");
        auto& viewGo = world.CreateGameObject("View", &player.transform());
        view = &viewGo.transform();
        auto& cameraGo = world.CreateGameObject("MainCamera", view);
        cameraGo.tag = "MainCamera";
        cameraGo.AddComponent<engine::Camera>().fieldOfView = 60;
        controller = &player.AddComponent<Player::PlayerCameraController>();
        controller->playerRoot = view;
        // One frame runs before a test takes over, so the tests do not start with a controller
        // that has yet to see its first frame.
        Frame();
    }
    void Frame() { world.RunFrame(kFrame); }
    // The position is set before the component is added, so the target never exists at the origin.
    // The world owns it; the reference is for the test to move or kill it.
    template <class T>
    T& Target(glm::vec3 at) {
        auto& go = world.CreateGameObject("Target");
        go.transform().SetPosition(at);
        return go.AddComponent<T>();
    }
    glm::vec3 Aim() { return controller->ComputeTargetDirection(); }
};

// A target that is not exactly an enemy (a chest, a drone).
struct Chest : Target::BaseEntity {};

TEST(PlayerCameraController, NothingHappensBeforeAFocusListArrives) {
    CameraRig rig;
    // Placed off the view's axis on purpose: a controller that found targets without a list would
    // turn and fail the rotation check.
    rig.Target<Target::Enemy>({5, 0, 10});
    const glm::quat before = rig.view->rotation();
    for (int i = 0; i < 10; ++i) rig.Frame();
    EXPECT_FALSE(rig.controller->hasSetEnemyFocus());
    EXPECT_EQ(rig.view->rotation(), before);
}

TEST(PlayerCameraController, TheListIsSplitByExactTypeAndOnScreenEnemiesAreAveraged) {
    CameraRig rig;
    auto& a = rig.Target<Target::Enemy>({-1, 1, 10});
    auto& b = rig.Target<Target::Enemy>({2, 1, 10});  // both within the portrait view's width
    auto& chest = rig.Target<Chest>({0, 0, 3});
    std::vector<Target::BaseEntity*> list{&a, &b, &chest};
    rig.controller->SetEntityFocusList(list);
    EXPECT_EQ(rig.controller->enemyCount(), 2u);
    EXPECT_EQ(rig.controller->otherCount(), 1u);

    // The mean of (-1, 1, 10) and (2, 1, 10) is (0.5, 1, 10). Including the chest would pull the
    // aim down and closer.
    const glm::vec3 expected = glm::normalize(glm::vec3(0.5f, 1, 10));
    EXPECT_NEAR(glm::distance(rig.Aim(), expected), 0, 1e-4f) << "3D direction to the average, chest ignored";
    EXPECT_EQ(rig.controller->priorityLookDir(), glm::vec3(0)) << "on-screen aims set no priority";

    // Setting the flag is enough: the list is not sent again, so the next aim has to skip dead
    // entries by itself.
    b.isDead = true;
    EXPECT_NEAR(glm::distance(rig.Aim(), glm::normalize(glm::vec3(-1, 1, 10))), 0, 1e-4f) << "the dead drop out";

    // The view turns towards it by the real frame time each frame.
    const float before = glm::dot(rig.view->forward(), glm::normalize(glm::vec3(-1, 1, 10)));
    rig.Frame();
    EXPECT_GT(glm::dot(rig.view->forward(), glm::normalize(glm::vec3(-1, 1, 10))), before);
}

TEST(PlayerCameraController, WithEveryEnemyDeadTheViewTurnsHorizontallyToTheOtherTargets) {
    CameraRig rig;
    auto& enemy = rig.Target<Target::Enemy>({0, 0, 10});
    auto& chest = rig.Target<Chest>({6, 3, 6});
    std::vector<Target::BaseEntity*> list{&enemy, &chest};
    rig.controller->SetEntityFocusList(list);
    enemy.isDead = true;
    // The chest at (6, 3, 6) loses its height and becomes (6, 0, 6), which normalises to the same
    // direction as (1, 0, 1).
    EXPECT_NEAR(glm::distance(rig.Aim(), glm::normalize(glm::vec3(1, 0, 1))), 0, 1e-4f);

    chest.isDead = true;
    // A zero vector stands for "no aim", and the frame below must then leave the view exactly as
    // it was.
    EXPECT_EQ(rig.Aim(), glm::vec3(0)) << "nobody left: the rotation stays";
    const glm::quat before = rig.view->rotation();
    rig.Frame();
    EXPECT_EQ(rig.view->rotation(), before);

    // An empty list counts as all enemies dead.
    rig.controller->SetEntityFocusList({});
    EXPECT_EQ(rig.Aim(), glm::vec3(0));
}

TEST(PlayerCameraController, AnEnemyOffTheLeftEdgeIsFollowedUntilTheViewIsWithinFiveDegrees) {
    CameraRig rig;
    // About 84 degrees to the left of the view's forward axis.
    auto& enemy = rig.Target<Target::Enemy>({-10, 0, 1});  // far off the left edge
    std::vector<Target::BaseEntity*> list{&enemy};
    rig.controller->SetEntityFocusList(list);
    const glm::vec3 first = rig.Aim();
    EXPECT_NEAR(glm::distance(first, glm::normalize(glm::vec3(-10, 0, 1))), 0, 1e-4f);
    EXPECT_EQ(rig.controller->priorityLookDir(), first);

    // The enemy walks elsewhere; the view keeps the direction measured when it went off screen.
    enemy.transform().SetPosition({10, 0, 1});
    // Aiming at the enemy's new place would flip the direction to the right, so an unchanged
    // result shows that the stored one is used.
    EXPECT_EQ(rig.Aim(), first);

    // The first aim is about (-0.995, 0, 0.0995). Adding 0.05 to z turns it by roughly 2.8
    // degrees, close enough to count as reached without being identical.
    rig.view->LookAt(rig.view->position() + first + glm::vec3(0, 0, 0.05f));  // within 5 degrees
    const glm::vec3 after = rig.Aim();
    EXPECT_NE(after, first) << "reached: the priority is dropped and the enemy aimed at afresh";
}

}  // namespace
