/*
 * Checks the path from scene and prefab files to live objects, and the messages given when a file
 * is wrong. Each test writes JSON into a ContentFolder, then either calls Assets::LoadScene or
 * LoadPrefab and inspects the result, or lets a World load the scene by name through the installed
 * scene source. Loading and building are separate steps: a load yields a document or a list of
 * errors, and Build then creates the objects in a scene. Error texts and their order are compared
 * exactly, so a reworded message or a changed checking order shows up here.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/serial/SceneDocument.h"
#include "tests/engine/serial/TestTypes.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using namespace serialtest;

namespace {

// Flattens errors to their full text, which holds the file, the JSON pointer and the reason, so
// one comparison covers all three.
std::vector<std::string> Lines(const ContentErrors& errors) {
    std::vector<std::string> out;
    for (const auto& e : errors) out.push_back(e.Text());
    return out;
}

// Shared by several tests, which rely on its numbers (80, 2.5 and 1.5) and on its two references.
// "@:Health" names a component on the prefab's own root and "@Head" a child of that root, so both
// must resolve anew inside every instance.
constexpr const char* kEnemyPrefab = R"({
    "name": "Raptor", "tag": "Enemy", "layer": "Floor",
    "components": [{"type": "Enemy", "maxHealth": 80, "speed": 2.5, "partner": "@:Health", "target": "@Head"}],
    "children": [{"name": "Head", "transform": {"position": [0, 1.5, 0]}}]
})";

}  // namespace

TEST(DocumentLoader, BrokenDocumentsReportFilePointerAndReason) {
    struct File {
        const char* path;
        const char* text;
    };
    // One set of files, the document to load from it, and the complete list of errors expected in
    // order.
    struct Case {
        std::vector<File> files;
        /// "prefab:<path>" or "scene:<name>"
        const char* load;
        std::vector<std::string> errors;
    };
    // Builds an object L0 with 70 more nested inside it: the first loop opens the levels, the
    // second closes them, and the last brace ends L0. It is kept in a named variable because the
    // case table stores a bare pointer to its characters.
    const std::string deep = [] {
        std::string s = "{\"name\": \"L0\"";
        for (int i = 1; i <= 70; ++i) s += ", \"children\": [{\"name\": \"L" + std::to_string(i) + "\"";
        for (int i = 1; i <= 70; ++i) s += "}]";
        return s + "}";
    }();
    // L0 is level 1 and has an empty pointer, so 64 steps down lead to L64 on level 65, the first
    // one past the limit. The levels below it add no errors of their own.
    const std::string deepPointer = [] {
        std::string p;
        for (int i = 0; i < 64; ++i) p += "/children/0";
        return p;
    }();
    // The order of errors follows the loader's passes. Fields are read first and scene references
    // are resolved once the whole document is known, so the bad number in "parts" of the second
    // root comes before the dangling references of the first. A broken prefab reports its own
    // errors once, however often it is used, and then one line for each use. A cycle is reported
    // in the file that closes it: for a -> b -> a that is b, and a then learns that b has errors.
    const Case cases[] = {
        {{{"scenes/s.json", "{\"roots\": [{\"name\": \"A\",}]}"}},
         "scene:s",
         {"scenes/s.json: invalid JSON at line 1, column 25: syntax error while parsing object key - "
          "unexpected '}'; expected string literal"}},
        {{{"prefabs/p.json", ""}},
         "prefab:p",
         {"prefabs/p.json: invalid JSON at line 1, column 1: syntax error while parsing value - unexpected "
          "end of input; expected '[', '{', or a literal"}},
        {{{"prefabs/p.json", R"({"components": [{"type": "Enemi"}]})"}},
         "prefab:p",
         {"prefabs/p.json:/components/0/type: unknown component type 'Enemi'"}},
        {{{"prefabs/p.json", R"({"components": [{"maxHealth": 3}]})"}},
         "prefab:p",
         {"prefabs/p.json:/components/0: a component needs a \"type\""}},
        {{{"prefabs/p.json", R"({"components": [{"type": "TestConfig"}, {"type": "Creature"}]})"}},
         "prefab:p",
         {"prefabs/p.json:/components/0/type: 'TestConfig' is not a component type",
          "prefabs/p.json:/components/1/type: 'Creature' is abstract; name one of its concrete types"}},
        {{{"prefabs/p.json",
           R"({"name": "A", "components": [{"type": "Part", "level": 1, "level": 2}], "name": "B"})"}},
         "prefab:p",
         {"prefabs/p.json:/components/0/level: the key 'level' is given twice; only the last one would count",
          "prefabs/p.json:/name: the key 'name' is given twice; only the last one would count"}},
        {{{"scenes/s.json", R"([{"name": "A", "children": [{}, {}]}, {"name": "B", "name": "C"}])"}},
         "scene:s",
         {"scenes/s.json:/1/name: the key 'name' is given twice; only the last one would count"}},
        {{{"prefabs/p.json",
           R"({"components": [{"type": "Enemy", "maxHealt": 5, "speed": "fast", "maxHealth": 0}]})"}},
         "prefab:p",
         {"prefabs/p.json:/components/0/maxHealt: unknown field 'maxHealt' of Enemy",
          "prefabs/p.json:/components/0/speed: expected a number, got the string \"fast\"",
          "prefabs/p.json:/components/0/maxHealth: 0 is out of range (1 to 100000)"}},
        {{{"prefabs/p.json", R"({"nmae": "x", "layer": "Flor", "active": "yes", "children": {}})"}},
         "prefab:p",
         {"prefabs/p.json:/nmae: unknown field 'nmae' of a game object",
          "prefabs/p.json:/layer: unknown layer 'Flor'",
          "prefabs/p.json:/active: expected true or false, got the string \"yes\"",
          "prefabs/p.json:/children: expected a list of objects, got an object"}},
        {{{"prefabs/p.json",
           R"({"layer": 32, "transform": {"position": [0, 1], "scale": "big", "skew": 1}})"}},
         "prefab:p",
         {"prefabs/p.json:/layer: 32 is out of range for a layer (0 to 31)",
          "prefabs/p.json:/transform/position: expected 3 numbers, got an array of 2",
          "prefabs/p.json:/transform/scale: expected 3 numbers ([..] or {x, y, z}), got the string \"big\"",
          "prefabs/p.json:/transform/skew: unknown field 'skew' of a transform"}},
        {{{"scenes/s.json", R"({"roots": [3], "lights": 1})"}},
         "scene:s",
         {"scenes/s.json:/roots/0: expected an object (a game object), got the number 3",
          "scenes/s.json:/lights: unknown field 'lights' of a scene"}},
        {{{"scenes/s.json", R"({"objects": []})"}},
         "scene:s",
         {"scenes/s.json:/objects: unknown field 'objects' of a scene",
          "scenes/s.json: a scene needs \"roots\": a list of objects"}},
        {{{"scenes/s.json", R"([{"name": "A", "components": [{"type": "Part"}, {"type": "Enemy",
              "target": "@A/B", "partner": "@A:Part", "victim": "@Nobody"}], "children": [{"name": "C"}]},
              {"name": "D", "components": [{"type": "Enemy", "target": "@A:Enemy", "partner": "@A/C",
              "victim": "@A:Enemi"}, {"type": "Weapon", "muzzle": "@", "parts": ["@A:Part", 5]}]}])"}},
         "scene:s",
         {"scenes/s.json:/1/components/1/parts/1: expected a reference (\"@Path\", \"@Path:Type\" or "
          "\"prefab:path\"), got the number 5",
          "scenes/s.json:/0/components/1/target: '@A/B' names nothing: 'A' has no child 'B'",
          "scenes/s.json:/0/components/1/partner: '@A:Part' names a Part, but the field holds a Health "
          "reference",
          "scenes/s.json:/0/components/1/victim: '@Nobody' names nothing: the scene has no root object "
          "'Nobody'",
          "scenes/s.json:/1/components/0/target: '@A:Enemy' names a component, but the field holds a "
          "GameObject reference",
          "scenes/s.json:/1/components/0/partner: '@A/C' names nothing: 'C' has no Health",
          "scenes/s.json:/1/components/0/victim: '@A:Enemi' names the unknown component type 'Enemi'",
          "scenes/s.json:/1/components/1/muzzle: '@' names nothing: a scene reference starts with a root "
          "object's name"}},
        {{{"scenes/s.json",
           R"({"roots": [{"prefab": "enemies/raptr"}, {"prefab": "../secret"}, {"prefab": 4}]})"}},
         "scene:s",
         {"scenes/s.json:/roots/0/prefab: prefab 'enemies/raptr' not found (no file "
          "prefabs/enemies/raptr.json)",
          "scenes/s.json:/roots/1/prefab: bad path '../secret': the path may not contain '..'",
          "scenes/s.json:/roots/2/prefab: expected a prefab path, got the number 4"}},
        {{{"prefabs/a.json", R"({"children": [{"prefab": "b"}]})"},
          {"prefabs/b.json", R"({"children": [{"prefab": "a"}]})"}},
         "prefab:a",
         {"prefabs/b.json:/children/0/prefab: prefab cycle: a -> b -> a",
          "prefabs/a.json:/children/0/prefab: prefab 'b' has errors"}},
        {{{"prefabs/a.json", R"({"prefab": "a"})"}},
         "prefab:a",
         {"prefabs/a.json:/prefab: prefab cycle: a -> a"}},
        {{{"prefabs/enemy.json", kEnemyPrefab},
          {"scenes/s.json", R"({"roots": [{"prefab": "enemy", "overrides": {"Weapon": {}, "Head:Part": {},
              "Jaw:Enemy": {}, "Enemy": {"maxHealth": "x", "speed": 3, "enabled": 1}}}, {"name": "X", "overrides": {}}]})"}},
         "scene:s",
         {"scenes/s.json:/roots/0/overrides/Weapon: the override names nothing: the instance root has no "
          "Weapon",
          "scenes/s.json:/roots/0/overrides/Head:Part: the override names nothing: 'Head' has no Part",
          "scenes/s.json:/roots/0/overrides/Jaw:Enemy: the override names nothing: the instance root has no "
          "child 'Jaw'",
          "scenes/s.json:/roots/0/overrides/Enemy/enabled: expected true or false, got the number 1",
          "scenes/s.json:/roots/0/overrides/Enemy/maxHealth: expected an integer, got the string \"x\"",
          "scenes/s.json:/roots/1/overrides: unknown field 'overrides' of a game object"}},
        {{{"prefabs/broken.json", R"({"components": [{"type": "Part", "level": true}]})"},
          {"scenes/s.json", R"([{"prefab": "broken"}, {"prefab": "broken"}])"}},
         "scene:s",
         {"prefabs/broken.json:/components/0/level: expected an integer, got true",
          "scenes/s.json:/0/prefab: prefab 'broken' has errors",
          "scenes/s.json:/1/prefab: prefab 'broken' has errors"}},
        {{{"config/other.json", R"({"type": "OtherConfig", "value": 1})"},
          {"prefabs/p.json",
           R"({"components": [{"type": "Weapon", "config": "asset:other", "projectile": "prefab:nothing"},
              {"type": "Spawner", "pfEnemy": "prefab:plain"}, {"type": "Weapon", "config": "asset:missing"}]})"},
          {"prefabs/plain.json", R"({"name": "Plain"})"}},
         "prefab:p",
         {"prefabs/p.json:/components/0/config: config/other.json holds a 'OtherConfig', not a 'TestConfig'",
          "prefabs/p.json:/components/0/projectile: prefab 'nothing' not found (no file "
          "prefabs/nothing.json)",
          "prefabs/p.json:/components/2/config: config asset 'missing' not found (no file "
          "config/missing.json)",
          "prefabs/p.json:/components/1/pfEnemy: 'prefab:plain' names nothing: its root has no Enemy"}},
        {{{"prefabs/deep.json", deep.c_str()}},
         "prefab:deep",
         {"prefabs/deep.json:" + deepPointer + ": objects are nested deeper than 64 levels"}},
        {{}, "scene:nowhere", {"scenes/nowhere.json: not found"}},
        {{}, "prefab:nowhere", {"prefabs/nowhere.json: not found"}},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, as many of them reuse names such as prefabs/p.json for
        // different text.
        ContentFolder content;
        for (const File& f : c.files) content.Write(f.path, f.text);
        const std::string load = c.load;
        ContentErrors errors;
        // Comparing rfind at position 0 with 0 is a test for a prefix. The substr calls then drop
        // the 6 characters of "scene:" or the 7 of "prefab:".
        if (load.rfind("scene:", 0) == 0) {
            auto result = Assets::LoadScene(load.substr(6));
            // Any error means no document at all, so a caller cannot build half of a broken one.
            EXPECT_EQ(result.value, nullptr) << load;
            errors = result.errors;
        } else {
            auto result = Assets::LoadPrefab(load.substr(7));
            EXPECT_FALSE(result.value) << load;
            errors = result.errors;
        }
        // On failure, shows the text of the last file of the case, or the load target when the
        // case is about a missing file.
        EXPECT_EQ(Lines(errors), c.errors) << (c.files.empty() ? c.load : c.files.back().text);
    }
}

TEST(DocumentLoader, ReferencesResolveAcrossTheDocumentAndIntoPrefabInstances) {
    ContentFolder content;
    content.Write("prefabs/test/enemy.json", kEnemyPrefab);
    // Mixes the kinds of reference on purpose: to a child of the same object, to another root, to
    // a child inside a prefab instance, and from one instance to another. "@Enemies/E1/Head" is
    // used by the first root although the instance it points into is described later in the file.
    content.Write("scenes/refs.json", R"({"roots": [
        {"name": "Player", "components": [{"type": "Health", "maxHealth": 10}], "children": [
            {"name": "Gun", "components": [{"type": "Weapon", "muzzle": "@Player/Gun/Muzzle",
                "path": [{"label": "start", "point": "@Player"}, {"label": "end", "point": "@Enemies/E1/Head"}]}],
             "children": [{"name": "Muzzle"}, {"name": "Scope", "components": [{"type": "Part", "level": 2}]},
                          {"name": "Mag", "active": false, "components": [{"type": "Part", "level": 1}]}]}]},
        {"name": "Enemies", "children": [
            {"prefab": "test/enemy", "name": "E1", "overrides": {"Enemy": {"target": "@Player", "maxHealth": 150}}},
            {"prefab": "test/enemy", "name": "E2", "overrides": {"Enemy": {"partner": "@Enemies/E1:Enemy", "victim": "@Player:Health"}}}]}
    ]})");
    World world;
    Assets::InstallSceneSource(world);
    ASSERT_TRUE(world.sceneManager().LoadScene("refs"));
    // The frame makes the requested scene present; objects are looked up after it.
    world.RunFrame(0.016f);

    GameObject* player = world.Find("Player");
    ASSERT_NE(player, nullptr);
    auto* gun = world.Find("Player/Gun")->GetComponent<Weapon>();
    auto* e1 = world.Find("Enemies/E1")->GetComponent<Enemy>();
    auto* e2 = world.Find("Enemies/E2")->GetComponent<Enemy>();
    // Fatal, since the checks below read through all three pointers.
    ASSERT_TRUE(gun && e1 && e2);

    // The field holds a Transform, so a path without a type leads to the named object's transform.
    EXPECT_EQ(gun->muzzle.Get(), &world.Find("Player/Gun/Muzzle")->transform());
    ASSERT_EQ(gun->path.size(), 2u);
    EXPECT_EQ(gun->path[0].label, "start");
    EXPECT_EQ(gun->path[0].point.Get(), &player->transform());
    // Head is not mentioned in the scene file; it exists because the prefab of E1 brings it.
    EXPECT_EQ(gun->path[1].point.Get(), &world.Find("Enemies/E1/Head")->transform());
    // Left empty, so the load hook filled it from the children, the inactive magazine included.
    ASSERT_EQ(gun->parts.size(), 2u);
    // The parts come in the order of the children: the scope with level 2, then the magazine with
    // level 1.
    EXPECT_EQ(gun->parts[0]->level, 2);
    EXPECT_EQ(gun->parts[1]->level, 1);

    // The prefab's own references are relative to each instance; the scene's overrides apply on top.
    EXPECT_EQ(e1->target.Get(), player);
    EXPECT_EQ(e1->maxHealth, 150);
    // The prefab asks for a Health and the Enemy component itself is the match, so the reference
    // leads back to its owner.
    EXPECT_EQ(e1->partner.Get(), e1);
    // With no override, "@Head" stays relative to the instance, so E2 gets its own head and not
    // that of E1.
    EXPECT_EQ(e2->target.Get(), world.Find("Enemies/E2/Head"));
    // The 150 was written to the E1 instance alone; the prefab's 80 still applies here.
    EXPECT_EQ(e2->maxHealth, 80);
    // An override written in the scene uses scene paths, which is how one instance can point at
    // another.
    EXPECT_EQ(e2->partner.Get(), e1);
    EXPECT_EQ(e2->victim.Get(), player->GetComponent<Health>());
    EXPECT_EQ(e2->speed, 2.5f);
    // The prefab names its layer "Floor", and the loader stores the layer's index.
    EXPECT_EQ(e1->gameObject().layer, 8);
    EXPECT_EQ(e1->gameObject().tag, "Enemy");
    EXPECT_EQ(world.Find("Enemies/E1/Head")->transform().localPosition(), glm::vec3(0, 1.5f, 0));
    // Awake ran once the whole scene existed, with references already in place.
    EXPECT_TRUE(e1->targetSetAtAwake);
    EXPECT_EQ(e1->awakeCalls, 1);
}

TEST(DocumentLoader, AbstractBasesNameTheirSubclassesInReferencesAndOverrides) {
    ContentFolder content;
    // The prefab holds the concrete Raptor, while the scene below refers to it by its abstract
    // base Creature, once in a reference and once as the key of an override.
    content.Write("prefabs/test/raptor.json", R"({"components": [{"type": "Part"}, {"type": "Raptor"}]})");
    // The reference stands in the first root and its target in the second, so it cannot be
    // resolved until both have been read.
    content.Write("scenes/zoo.json",
                  R"([{"name": "Zoo", "components": [{"type": "Spawner", "pet": "@Pen:Creature"}]},
        {"prefab": "test/raptor", "name": "Pen", "overrides": {"Creature": {"legs": 2}}}])");
    auto scene = Assets::LoadScene("zoo");
    ASSERT_TRUE(scene.ok()) << JoinErrors(scene.errors);
    World world;
    // Builds directly into the active scene, so this test needs neither a scene source nor a
    // frame.
    scene.value->Build(world.sceneManager().GetActiveScene());
    auto* raptor = world.Find("Pen")->GetComponent<Raptor>();
    ASSERT_NE(raptor, nullptr);
    EXPECT_EQ(raptor->legs, 2);
    // Resolving through the base must give the very component that the override changed, not just
    // one of a fitting type.
    EXPECT_EQ(world.Find("Zoo")->GetComponent<Spawner>()->pet.Get(), raptor);
}

TEST(DocumentLoader, ALoadedSceneStaysBuildableAfterTheCacheForgetsItsPrefabs) {
    ContentFolder content;
    content.Write("prefabs/test/enemy.json", kEnemyPrefab);
    content.Write("prefabs/test/nest.json",
                  R"({"components": [{"type": "Spawner", "pfEnemy": "prefab:test/enemy"}]})");
    // Covers two ways a scene depends on a prefab: as an instance placed in it, and through a
    // Spawner's template reference one prefab further down.
    content.Write("scenes/keep.json",
                  R"([{"prefab": "test/enemy", "name": "E", "overrides": {"Enemy": {"victim": "@E:Health"}}},
        {"prefab": "test/nest", "name": "N"}])");
    auto scene = Assets::LoadScene("keep");
    ASSERT_TRUE(scene.ok()) << JoinErrors(scene.errors);
    // Falls between loading and building on purpose. The loaded scene has to hold on to everything
    // Build needs, because the cache no longer does.
    Assets::Clear();
    World world;
    scene.value->Build(world.sceneManager().GetActiveScene());
    auto* enemy = world.Find("E")->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->target.Get(), world.Find("E/Head"));
    // The cast makes the comparison one between IDamageable pointers, since a base part may have
    // another address than the whole object.
    EXPECT_EQ(enemy->victim.Get(), static_cast<IDamageable*>(enemy));
    EXPECT_EQ(enemy->maxHealth, 80);
    // Template references still lead to a template of the prefab as it was loaded.
    auto* spawner = world.Find("N")->GetComponent<Spawner>();
    // Fatal, as the next line reads through the template.
    ASSERT_TRUE(spawner->pfEnemy);
    EXPECT_EQ(spawner->pfEnemy->maxHealth, 80);
}

TEST(DocumentLoader, ABrokenSceneBuildsNothingAndSaysWhy) {
    ContentFolder content;
    // Root A is fine and the fault is in B, so an empty scene afterwards proves that a broken file
    // is not built in part.
    content.Write("scenes/broken.json",
                  R"([{"name": "A"}, {"name": "B", "components": [{"type": "Enemy", "target": "@C"}]}])");
    testsupport::LogCapture log;
    World world;
    Assets::InstallSceneSource(world);
    // The request is accepted because the file exists; the bad reference comes to light when the
    // scene is loaded, and is then reported in the log.
    ASSERT_TRUE(world.sceneManager().LoadScene("broken"));
    world.RunFrame(0.016f);
    // The switch still happens: the broken scene becomes the active one, with no objects in it.
    EXPECT_EQ(world.sceneManager().GetActiveScene().name(), "broken");
    EXPECT_TRUE(world.sceneManager().GetActiveScene().roots().empty());
    // The log line carries the scene's name in front of the same file, pointer and reason that a
    // direct load returns.
    EXPECT_TRUE(log.Contains(
        LogLevel::Error,
        "Scene 'broken' failed to load: scenes/broken.json:/1/components/0/target: '@C' names nothing: "
        "the scene has no root object 'C'"));
    // Without a file the request itself is refused, unlike the broken scene above.
    EXPECT_FALSE(world.sceneManager().LoadScene("absent"));
}

TEST(DocumentLoader, UnknownFieldsAreWarningsInPlayMode) {
    // The other tests here use the default, strict folder, where an unknown field or a doubled key
    // is an error that stops the load.
    ContentFolder content(/*strict=*/false);
    // Holds three slips: an unknown field on the object, another on the component, and the key
    // "level" given twice.
    content.Write(
        "scenes/old.json",
        R"([{"name": "A", "colour": "red", "components": [{"type": "Part", "level": 1, "level": 4, "weight": 2}]}])");
    testsupport::LogCapture log;
    World world;
    Assets::InstallSceneSource(world);
    world.sceneManager().LoadScene("old");
    world.RunFrame(0.016f);
    GameObject* a = world.Find("A");
    ASSERT_NE(a, nullptr);
    // Of the doubled key the last value counts, so 4 replaces 1.
    EXPECT_EQ(a->GetComponent<Part>()->level, 4);
    // None of the slips may appear as an error, and each must still be named by a warning with its
    // file and pointer.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "scenes/old.json:/0/colour: unknown field 'colour' of a game object"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "scenes/old.json:/0/components/0/weight: unknown field 'weight' of Part"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "scenes/old.json:/0/components/0/level: the key 'level' is given twice"));
}
