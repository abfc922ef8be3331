/*
 * Runs the content checker over the project's own files and over a folder of deliberate mistakes,
 * then loads a sample scene to show that its references resolve at run time. Types have to be in
 * the process-wide registry before content that names them is read, so each test registers its
 * types first. Two of the tests read the real content folder, so an edit there can fail them.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/serial/Assets.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSupport.h"
#include "tools/content-check/ContentChecker.h"
#include "tools/content-check/ContentTypes.h"
#include "tools/content-check/SampleTypes.h"

using namespace contentcheck;

namespace {

// Creates the folders on the way, so a test can name a file by its path under the content root.
void Write(const std::filesystem::path& root, const std::string& relative, const std::string& text) {
    const auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    testsupport::WriteFile(path, text);
}

}  // namespace

TEST(ContentChecker, TheProjectsContentHasNoProblems) {
    contentcheck::RegisterContentTypes(engine::TypeRegistry::Global());
    const CheckReport report = CheckContent(testsupport::ContentDir());
    // A lower bound, so adding content is fine; without it, a folder where nothing was found would
    // pass with no problems.
    EXPECT_GE(report.files, 4);
    EXPECT_EQ(report.problems, std::vector<std::string>{});
}

// The mistakes are linked: level.json uses both the broken prefab and the broken config. The cause
// is reported in the file that holds it, and the place that uses it gets one line saying that the
// asset has errors.
TEST(ContentChecker, EveryProblemOfEveryFileIsReportedOnceWithFileAndPointer) {
    RegisterSampleTypes(engine::TypeRegistry::Global());
    testsupport::TempDir dir;
    const auto& root = dir.path();
    Write(root, "config/bad.json",
          R"({"type": "SampleSettings", "speeds": [1, 200], "entries": [{"cost": "x"}]})");
    Write(root, "prefabs/broken.json", R"({"components": [{"type": "Raptor"}]})");
    Write(root, "prefabs/ok.json", R"({"components": [{"type": "SampleHealth", "maxHealth": 3}]})");
    Write(root, "scenes/level.json",
          R"([{"prefab": "broken"}, {"prefab": "ok", "overrides": {"SampleHealth": {"maxHealth": 0}}},
        {"components": [{"type": "SampleLink", "settings": "asset:bad", "target": "@Nowhere"}]}])");
    Write(root, "scenes/Level One.json", "[]");
    Write(root, "sounds/list.json", "{}");
    Write(root, "prefabs/README.md", "not content");
    const CheckReport report = CheckContent(root);
    // The six JSON files; README.md is neither counted nor reported.
    EXPECT_EQ(report.files, 6);
    // Compared in order, so the report has to be sorted: "Level One.json" comes before
    // "level.json" because capitals sort first. Positions in the pointers count from 0, so
    // /speeds/1 is the 200.
    EXPECT_EQ(report.problems,
              (std::vector<std::string>{
                  "config/bad.json:/speeds/1: 200 is out of range (0 to 100)",
                  "config/bad.json:/entries/0/cost: expected an integer, got the string \"x\"",
                  "prefabs/broken.json:/components/0/type: unknown component type 'Raptor'",
                  "scenes/Level One.json: the file name cannot be used as a content path: the path may not "
                  "contain the character ' '",
                  "scenes/level.json:/0/prefab: prefab 'broken' has errors",
                  "scenes/level.json:/1/overrides/SampleHealth/maxHealth: 0 is out of range (1 to 100000)",
                  "scenes/level.json:/2/components/0/settings: config asset 'bad' has errors",
                  "scenes/level.json:/2/components/0/target: '@Nowhere' names nothing: the scene has no root "
                  "object 'Nowhere'",
                  "sounds/list.json: not under scenes/, prefabs/ or config/, so nothing loads it",
              }));
}

TEST(ContentChecker, SampleSceneLoadsWithEveryReferenceResolved) {
    RegisterSampleTypes(engine::TypeRegistry::Global());
    engine::Assets::SetContentRoot(testsupport::ContentDir());
    engine::World world;
    // Installed before LoadScene asks for a scene by name; the references are read after one frame
    // has run.
    engine::Assets::InstallSceneSource(world);
    ASSERT_TRUE(world.sceneManager().LoadScene("test_serial"));
    world.RunFrame(0.016f);

    auto* watcher = world.Find("Watcher")->GetComponent<SampleLink>();
    ASSERT_NE(watcher, nullptr);
    // Comparing addresses shows that the reference leads to the very object in this world, not to
    // a copy or to the Leader of the other squad.
    EXPECT_EQ(watcher->target.Get(), world.Find("SampleRoot/SquadB/Leader"));
    EXPECT_EQ(watcher->health.Get(),
              world.Find("SampleRoot/SquadA/Follower/Head")->GetComponent<SampleHealth>());
    ASSERT_EQ(watcher->points.size(), 2u);
    EXPECT_EQ(watcher->points[1].Get(), &world.Find("SampleRoot/SquadB")->transform());

    auto* squadB = world.Find("SampleRoot/SquadB")->GetComponent<SampleLink>();
    ASSERT_NE(squadB, nullptr);
    EXPECT_EQ(squadB->health->maxHealth, 300);
    EXPECT_EQ(squadB->target.Get(), world.Find("SampleRoot/SquadB/Leader/Head"));
    EXPECT_EQ(world.Find("SampleRoot/SquadA/Leader")->GetComponent<SampleHealth>()->maxHealth, 150);
    ASSERT_EQ(squadB->points.size(), 2u);  // filled from its children by the load hook
    ASSERT_TRUE(squadB->settings);
    EXPECT_EQ(squadB->settings->entries[1].cost, 250);
    // spawnHealth points into the prefab's template, not at an object placed in the scene;
    // Instantiate below makes a separate object from it.
    EXPECT_EQ(squadB->spawnHealth->maxHealth, 80);
    EXPECT_FALSE(squadB->spawnHealth->gameObject().activeInHierarchy());  // the template
    engine::GameObject* spawned = squadB->spawn.Instantiate(world);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name, "SampleTarget(Clone)");
    EXPECT_EQ(world.Find("SampleRoot/SquadA/Follower/Head")->GetComponent<SampleHealth>()->tint,
              glm::vec4(0.5f, 0.5f, 1, 1));
}
