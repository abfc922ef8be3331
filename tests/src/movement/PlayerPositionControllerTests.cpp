/*
 * Moves a player over a floor in a simulated world and checks arrival times, turning, and the
 * start, stop and sound news it raises. The rig records that news as short strings in order, so
 * tests can compare counts and sequence. Some tests start moves through DoMove, DoPath or the move
 * components and run frames until they end. Others shift the transform by hand, because walking,
 * stopping, jumping and landing are detected from the player's actual position and ground contact
 * and not from a requested move.
 */
#include "src/movement/PlayerPositionController.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/anim/SplineContainer.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "src/core/GameSignals.h"
#include "src/movement/MovePath.h"
#include "src/movement/MoveToPoint.h"

namespace {

constexpr float kFrame = 1.f / 60;

// A player on a floor, with the bus news it raised.
struct MoverRig {
    // The bus and the record outlive the world: components talk to them while it is torn down.
    Signals::GameSignals signals;
    // News in the order raised: "started", "stopped", or "play" and "stop" followed by the sound's
    // number. Tests clear it to look at a later stretch alone.
    std::vector<std::string> heard;
    engine::World world;
    Player::PlayerPositionController* mover = nullptr;

    MoverRig() {
        auto& floor = world.CreateGameObject("Floor");
        floor.layer = engine::Layer::Floor;
        auto& box = floor.AddComponent<engine::BoxCollider>();
        // One unit thick and centred half a unit down, so the top lies at y = 0 and a player at
        // height 0 stands on it.
        box.size = {200, 1, 200};
        box.center = {0, -0.5f, 0};
        auto& player = world.CreateGameObject("Player");
        player.layer = engine::Layer::Player;
        mover = &player.AddComponent<Player::PlayerPositionController>();
        // Three different numbers, so that "play 3", "play 4" and "play 5" in the record tell
        // footsteps, jump and landing apart.
        mover->walkAudio = 3;
        mover->jumpAudio = 4;
        mover->landAudio = 5;
        mover->Init(signals);
        // The listeners are added before the first frame runs, so news from that frame is recorded
        // as well.
        signals.OnPlayerStartedMoving.Add(this, [this] { heard.push_back("started"); });
        signals.OnPlayerStoppedMoving.Add(this, [this] { heard.push_back("stopped"); });
        signals.OnPlaySound.Add(this, [this](Audio::TypeOfAudio t, glm::vec3) {
            heard.push_back("play " + std::to_string(static_cast<int>(t)));
        });
        signals.OnStopSound.Add(this, [this](Audio::TypeOfAudio t) {
            heard.push_back("stop " + std::to_string(static_cast<int>(t)));
        });
        Frame();
    }
    void Frame() { world.RunFrame(kFrame); }
    /// Frames until the move ends (or the cap); returns the game seconds it took.
    float RunMove(int cap = 6000) {
        const double start = world.time.time;
        for (int i = 0; i < cap && mover->isMoving(); ++i) Frame();
        return static_cast<float>(world.time.time - start);
    }
    // The world owns the path object, so the returned reference is good for as long as the rig
    // lives.
    engine::SplineContainer& Path(const std::vector<glm::vec3>& points) {
        auto& go = world.CreateGameObject("Path");
        auto& spline = go.AddComponent<engine::SplineContainer>();
        spline.spline = engine::Spline::FromPoints(engine::Spline::Type::CatmullRom, points);
        return spline;
    }
};

TEST(PlayerPositionController, PointMovesArriveAfterDistanceOverSpeedOfGameTimeAtAnyTimeScale) {
    struct Case {
        float speed;
        float timeScale;
    };
    // Ten units at speed 5 take 2 game seconds at either scale, though at scale 0.5 that needs
    // about 240 frames instead of 120.
    for (Case c : {Case{2, 1}, Case{5, 1}, Case{10, 1}, Case{5, 0.5f}, Case{4, 0.25f}}) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " scale " + std::to_string(c.timeScale));
        MoverRig rig;
        rig.world.time.SetTimeScale(c.timeScale);
        const glm::vec3 target{0, 0, 10};
        // The first value is the speed and the last one ties the turn to the move's duration.
        rig.mover->DoMove(target, glm::quat(1, 0, 0, 0), {c.speed, 0, false});
        EXPECT_TRUE(rig.mover->isMoving());
        EXPECT_EQ(rig.mover->currentDestination(), target);
        const float seconds = rig.RunMove();
        EXPECT_FALSE(rig.mover->isMoving());
        // A move ends on a frame boundary, so two frames of scaled time are allowed as error.
        EXPECT_NEAR(seconds, 10 / c.speed, 2 * kFrame * c.timeScale);
        EXPECT_NEAR(glm::distance(rig.mover->transform().position(), target), 0, 1e-3f);
    }
}

TEST(PlayerPositionController, PathMovesGoToTheStartFirstThenAlongTheSplineToItsEnd) {
    for (float speed : {3.f, 6.f, 12.f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        MoverRig rig;
        rig.mover->transform().SetPosition({0, 0, -6});  // 6 units from the path's start
        auto& path = rig.Path({{0, 0, 0}, {4, 0, 6}, {0, 0, 12}});
        // The curve is at least as long as its two straight chords, about 7.2 units each, so the
        // expected time is built from the measured length.
        const float length = path.GetLength();
        rig.mover->DoPath(path, {speed, 0.5f, false});
        EXPECT_EQ(rig.mover->currentPath(), &path);
        // The reported destination is already the end of the path, even though the player first
        // heads for its start.
        EXPECT_NEAR(glm::distance(rig.mover->currentDestination(), glm::vec3(0, 0, 12)), 0, 1e-3f);

        // Straight to the start at the path speed.
        const float toStart = 6 / speed;
        // Stops two frames before the expected arrival. At speed 6 the approach takes 1 s, so this
        // runs about 58 frames and the player must still be short of z = 0.
        for (float t = 0; t < toStart - 2 * kFrame; t += kFrame) rig.Frame();
        EXPECT_LT(rig.mover->transform().position().z, 0) << "still on the straight approach";
        // RunMove measures from its own call, so the approach time already spent in the loop is
        // added back.
        const float seconds = rig.RunMove() + (toStart - 2 * kFrame);
        EXPECT_NEAR(seconds, (6 + length) / speed, 4 * kFrame);
        EXPECT_LE(glm::distance(rig.mover->transform().position(), glm::vec3(0, 0, 12)), speed * kFrame + 1e-3f)
            << "within one frame's step of the end";
    }
}

TEST(PlayerPositionController, DegeneratePathsEndInsteadOfHanging) {
    {
        SCOPED_TRACE("a path of zero length");
        MoverRig rig;
        // Two equal points make a path of length 0, yet the move has to finish on the point. The
        // approach of 1.41 units at speed 5 takes about 17 frames, so the cap of 30 leaves room.
        auto& path = rig.Path({{1, 0, 1}, {1, 0, 1}});
        rig.mover->DoPath(path, {5, 0.5f, false});
        rig.RunMove(30);
        EXPECT_FALSE(rig.mover->isMoving());
        EXPECT_NEAR(glm::distance(rig.mover->transform().position(), glm::vec3(1, 0, 1)), 0, 1e-3f);
    }
    {
        SCOPED_TRACE("a path walked at speed 0");
        MoverRig rig;
        rig.mover->transform().SetPosition({0, 0, 0});
        auto& path = rig.Path({{0, 0, 0}, {0, 0, 8}});
        // Distance over speed has no finite value at speed 0. The player already stands at the
        // start, so the test concerns the path itself: the move must end with the player at z = 8.
        rig.mover->DoPath(path, {0, 0.5f, false});
        rig.RunMove(30);
        EXPECT_FALSE(rig.mover->isMoving());
        EXPECT_NEAR(rig.mover->transform().position().z, 8, 1e-3f) << "set down at the end";
    }
}

TEST(PlayerPositionController, SyncedTurnsEndWithTheMoveOthersTurnAtSpeedDegreesPerSecond) {
    const glm::quat turned = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
    {
        MoverRig rig;
        rig.mover->DoMove({0, 0, 4}, turned, {2, 0, true});  // 2 s of moving
        // Sixty frames are 1 s, half of the 2 s that 4 units take at speed 2. The player starts
        // unrotated, so the rotation's own angle is the turn made so far.
        for (int i = 0; i < 60; ++i) rig.Frame();
        const float halfway = glm::degrees(glm::angle(rig.mover->transform().rotation()));
        EXPECT_NEAR(halfway, 45, 2) << "half the turn after half the move";
        rig.RunMove();
        EXPECT_NEAR(glm::degrees(glm::angle(rig.mover->transform().rotation())), 90, 0.5f);
    }
    {
        MoverRig rig;
        rig.mover->DoMove({0, 0, 40}, turned, {20, 0, false});  // 20 degrees per second, 2 s of moving
        // After the same 1 s a synced turn would show 45 degrees here as well; 20 shows that the
        // turn follows the speed value and not the progress of the move.
        for (int i = 0; i < 60; ++i) rig.Frame();
        EXPECT_NEAR(glm::degrees(glm::angle(rig.mover->transform().rotation())), 20, 1.5f);
    }
}

TEST(PlayerPositionController, StopIsReportedOnlyAfterMoreThanAQuarterSecondBelowTheThreshold) {
    MoverRig rig;
    engine::Transform& t = rig.mover->transform();
    // Moves the transform without asking for a move, so the controller has to notice the walking
    // from the change in position: 0.05 units a frame times 60 frames.
    auto walk = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            t.SetPosition(t.position() + glm::vec3(0, 0, 0.05f));  // 3 units per second
            rig.Frame();
        }
    };
    auto stand = [&](int frames) {
        for (int i = 0; i < frames; ++i) rig.Frame();
    };
    t.SetPosition({0.5f, 0, 0});
    rig.Frame();
    walk(10);
    // The steps sound comes before the start report, and eleven moving frames still produce one of
    // each.
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"play 3", "started"}));
    stand(12);  // 0.2 s
    // Walking again must restart the stop timer. If it did not, the 12 frames above and the 14
    // below would add up to 0.43 s and report a stop too early.
    walk(5);
    EXPECT_EQ(std::count(rig.heard.begin(), rig.heard.end(), "stopped"), 0) << "a short halt is no stop";
    rig.heard.clear();
    stand(14);  // 0.233 s: not yet
    EXPECT_EQ(std::count(rig.heard.begin(), rig.heard.end(), "stopped"), 0);
    // 14 and 3 frames make 17, or 0.283 s, the first check past the limit.
    stand(3);  // past 0.25 s
    EXPECT_EQ(std::count(rig.heard.begin(), rig.heard.end(), "stopped"), 1);
    EXPECT_NE(std::find(rig.heard.begin(), rig.heard.end(), "stop 3"), rig.heard.end()) << "footsteps stopped";
}

TEST(PlayerPositionController, ShortLossesOfGroundPlayNeitherJumpNorLanding) {
    MoverRig rig;
    engine::Transform& t = rig.mover->transform();
    t.SetPosition({0.5f, 0, 0});
    for (int i = 0; i < 30; ++i) rig.Frame();  // grounded long enough
    // Drops the sounds of the setup, so the counts below cover the short lift alone.
    rig.heard.clear();
    // Five units up for a single frame, then back on the floor: too short a loss of ground to
    // count as a jump, so no landing may follow either.
    t.SetPosition({0.5f, 5, 0});
    rig.Frame();
    t.SetPosition({0.5f, 0, 0});
    for (int i = 0; i < 30; ++i) rig.Frame();
    EXPECT_EQ(std::count(rig.heard.begin(), rig.heard.end(), "play 4"), 0);
    EXPECT_EQ(std::count(rig.heard.begin(), rig.heard.end(), "play 5"), 0);

    t.SetPosition({0.5f, 5, 0});
    // Twenty frames are a third of a second in the air, long enough for a jump; the same time on
    // the floor afterwards lets the landing be noticed.
    for (int i = 0; i < 20; ++i) rig.Frame();
    t.SetPosition({0.5f, 0, 0});
    for (int i = 0; i < 20; ++i) rig.Frame();
    const auto jump = std::find(rig.heard.begin(), rig.heard.end(), "play 4");
    const auto land = std::find(rig.heard.begin(), rig.heard.end(), "play 5");
    // Both must be found before they are compared, since a missing sound gives the end iterator
    // and would make the order check meaningless.
    ASSERT_NE(jump, rig.heard.end());
    ASSERT_NE(land, rig.heard.end());
    EXPECT_LT(jump, land);
    EXPECT_TRUE(rig.mover->isGrounded());
}

TEST(MoveComponents, MovesReachTheirDestinationsThroughThePositionController) {
    MoverRig rig;
    auto& pointGo = rig.world.CreateGameObject("Point");
    pointGo.transform().SetPosition({2, 0, 3});
    auto& point = pointGo.AddComponent<Movement::MoveToPoint>();
    // The goal is the component's own object at (2, 0, 3), so no other target has to be set.
    point.useSelfAsDestination = true;
    point.movementArgs = {5, 0, true};
    // The component drives the mover it gets here, so Init has to come before ActivateMovement.
    point.Init(*rig.mover);
    point.ActivateMovement();
    rig.RunMove();
    EXPECT_NEAR(glm::distance(rig.mover->transform().position(), glm::vec3(2, 0, 3)), 0, 1e-3f);

    auto& pathGo = rig.world.CreateGameObject("PathMove");
    auto& move = pathGo.AddComponent<Movement::MovePath>();
    // Starts where the point move ended, so there is hardly any approach. The component keeps a
    // pointer to a spline that the world owns.
    move.spline = &rig.Path({{2, 0, 3}, {2, 0, 9}});
    move.movementArgs = {6, 0.2f, false};
    move.Init(*rig.mover);
    move.ActivateMovement();
    rig.RunMove();
    // A path move may end up to one frame's step short, here 6 / 60 = 0.1 units.
    EXPECT_LE(glm::distance(rig.mover->transform().position(), glm::vec3(2, 0, 9)), 6 * kFrame + 1e-3f);
}

}  // namespace
