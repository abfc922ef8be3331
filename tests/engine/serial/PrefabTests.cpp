/*
 * Writes small prefab files, loads them into a World, and checks the objects, their overrides and
 * above all where their references point. ExpectSquad holds the expected values of the largest
 * prefab, so the same checks serve a loaded copy, a copy read back from written text, several
 * copies side by side and one under a parent. Loading yields a prefab, Template gives that
 * prefab's dormant object tree in a given world, and Instantiate makes live copies. Other tests
 * copy live objects, follow the load hook and resolve references to templates from a scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/serial/ObjectWriter.h"
#include "engine/serial/Prefab.h"
#include "engine/serial/PrefabTemplates.h"
#include "tests/engine/serial/TestTypes.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using namespace serialtest;

namespace {

// The files build on each other: squad uses enemy and gun, and gun uses part twice. ExpectSquad
// and several tests repeat these numbers and names, so change them together.
void WritePrefabs(const ContentFolder& content) {
    // "@:Health" has no path before the colon, so it looks on the object itself; the tests expect
    // it to find this same Enemy. "@Head" names a child.
    content.Write("prefabs/test/enemy.json", R"({
        "name": "Raptor", "tag": "Enemy", "layer": "Floor",
        "components": [{"type": "Enemy", "maxHealth": 80, "speed": 2.5, "partner": "@:Health", "target": "@Head"}],
        "children": [{"name": "Head", "transform": {"position": [0, 1.5, 0]}}]})");
    content.Write("prefabs/test/part.json",
                  R"({"name": "Part", "components": [{"type": "Part", "level": 1}]})");
    // Weapon's parts are not listed here, yet later checks expect two of them. Scope raises the
    // level of part from 1 to 2, and Mag starts inactive.
    content.Write("prefabs/test/gun.json", R"({
        "name": "Gun",
        "components": [{"type": "Weapon", "muzzle": "@Muzzle", "stats": {"damage": 7},
                        "path": [{"label": "tip", "point": "@Muzzle"}]}],
        "children": [{"name": "Muzzle", "transform": {"position": [0, 0, 1]}},
                     {"prefab": "test/part", "name": "Scope", "overrides": {"Part": {"level": 2}}},
                     {"prefab": "test/part", "name": "Mag", "active": false}]})");
    // Overrides stack from the inside out. "Scope:Part" reaches into the nested gun and lifts the
    // level that gun.json had already set to 2 up to 3. Giving only rate in stats leaves the gun's
    // damage of 7 alone. Leader also gains a child, LeaderGun, next to the Head it brings from its
    // own prefab.
    content.Write("prefabs/test/squad.json", R"({
        "name": "Squad",
        "children": [
            {"prefab": "test/enemy", "name": "Leader", "transform": {"position": [1, 0, 0], "rotation": [0, 45, 0], "scale": 2},
             "overrides": {"Enemy": {"maxHealth": 150, "kind": "BOSS"}},
             "children": [{"prefab": "test/gun", "name": "LeaderGun",
                           "overrides": {"Weapon": {"stats": {"rate": 2}}, "Scope:Part": {"level": 3}}}]},
            {"prefab": "test/enemy", "name": "Follower",
             "overrides": {"Enemy": {"partner": "@Leader:Enemy", "target": "@Leader/LeaderGun/Muzzle", "enabled": false}}}]})");
}

/// JSON equality with numbers compared to 1e-4 (Euler angles pass through quaternions on the way).
bool NearlyEqual(const Json& a, const Json& b, std::string& where) {
    // This has to come before the type check: the JSON library keeps integers and floating-point
    // numbers as different types, so 1 and 1.0 would otherwise count as a mismatch.
    if (a.is_number() && b.is_number()) {
        if (std::fabs(a.get<double>() - b.get<double>()) <= 1e-4) return true;
        where = a.dump() + " vs " + b.dump();
        return false;
    }
    // Equal sizes are what allow the loops below to walk only one side: if both objects have as
    // many keys and each key of a is in b, then b has no extra ones. For arrays it keeps b[i] in
    // range.
    if (a.type() != b.type() || a.size() != b.size()) {
        where = a.dump() + " vs " + b.dump();
        return false;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            // Each level puts its key or index in front as the recursion returns, so the text ends
            // up as a path such as children/1/name/"A" vs "B". For a missing key it ends at that
            // key. The caller should pass an empty string.
            if (other == b.end() || !NearlyEqual(it.value(), *other, where)) {
                where = it.key() + "/" + where;
                return false;
            }
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!NearlyEqual(a[i], b[i], where)) {
                where = std::to_string(i) + "/" + where;
                return false;
            }
        return true;
    }
    // Strings, booleans and nulls must match exactly.
    if (a == b) return true;
    where = a.dump() + " vs " + b.dump();
    return false;
}

/// The squad's authored values, checked on any copy of it.
void ExpectSquad(GameObject& squad) {
    // Lookups start at the given root and use relative paths, so the root's own name, position and
    // parent do not matter.
    Transform* leaderT = squad.transform().Find("Leader");
    Transform* followerT = squad.transform().Find("Follower");
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // with its next statement.
    ASSERT_TRUE(leaderT && followerT);
    auto* leader = leaderT->gameObject().GetComponent<Enemy>();
    auto* follower = followerT->gameObject().GetComponent<Enemy>();
    ASSERT_TRUE(leader && follower);
    // The enemy prefab says 80 and the squad overrides it to 150. Speed is not overridden and
    // stays 2.5.
    EXPECT_EQ(leader->maxHealth, 150);
    EXPECT_EQ(leader->kind, Kind::BOSS);
    EXPECT_EQ(leader->speed, 2.5f);
    EXPECT_EQ(leader->partner.Get(), leader);
    // A reference written inside enemy.json resolves within that instance, so this is Leader's
    // Head and not Follower's.
    EXPECT_EQ(leader->target.Get(), &leaderT->Find("Head")->gameObject());
    EXPECT_EQ(leaderT->localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(leaderT->localScale(), glm::vec3(2));
    // The angle is stored as a rotation and converted back, hence the tolerance.
    EXPECT_NEAR(leaderT->localEulerAngles().y, 45, 1e-3);
    // The layer is written by name in enemy.json; "Floor" is number 8.
    EXPECT_EQ(leaderT->gameObject().layer, 8);
    EXPECT_EQ(follower->maxHealth, 80);
    EXPECT_FALSE(follower->enabled());
    // References in an override are looked up from the prefab that wrote the override, here the
    // squad. That is how Follower can point at its sibling and at a muzzle deep inside it.
    EXPECT_EQ(follower->partner.Get(), leader);
    EXPECT_EQ(follower->target.Get(), &leaderT->Find("LeaderGun/Muzzle")->gameObject());

    Transform* gunT = leaderT->Find("LeaderGun");
    ASSERT_NE(gunT, nullptr);
    auto* gun = gunT->gameObject().GetComponent<Weapon>();
    ASSERT_NE(gun, nullptr);
    // Damage 7 comes from gun.json and rate 2 from the squad's override, so the two were merged
    // field by field.
    EXPECT_EQ(gun->stats, (Stats{7, 2}));
    EXPECT_EQ(gun->muzzle.Get(), gunT->Find("Muzzle"));
    ASSERT_EQ(gun->path.size(), 1u);
    EXPECT_EQ(gun->path[0].point.Get(), gunT->Find("Muzzle"));
    // Nothing in the files lists these parts; they are the two Part children in file order. Mag is
    // among them although it is inactive.
    ASSERT_EQ(gun->parts.size(), 2u);
    EXPECT_EQ(&gun->parts[0]->gameObject(), &gunT->Find("Scope")->gameObject());
    // Three values compete: 1 in part.json, 2 in gun.json and 3 in squad.json. The outermost wins.
    EXPECT_EQ(gun->parts[0]->level, 3);
    EXPECT_EQ(&gun->parts[1]->gameObject(), &gunT->Find("Mag")->gameObject());
    EXPECT_FALSE(gunT->Find("Mag")->gameObject().activeSelf());
}

}  // namespace

TEST(Prefab, NestedPrefabsWithOverridesRoundTrip) {
    ContentFolder content;
    WritePrefabs(content);
    World world;
    auto loaded = Assets::LoadPrefab("test/squad");
    ASSERT_TRUE(loaded.ok()) << JoinErrors(loaded.errors);
    GameObject* squad = loaded.value.Instantiate(world);
    ASSERT_NE(squad, nullptr);
    // A copy made without a parent gets the "(Clone)" suffix.
    EXPECT_EQ(squad->name, "Squad(Clone)");
    ExpectSquad(*squad);

    // Written out (flattened) and read back, the tree carries the same values and writes the same text.
    const WrittenTree first = WriteObjectTree(*loaded.value.Template(world));
    ASSERT_TRUE(first.errors.empty()) << JoinErrors(first.errors);
    // Going through text and back, rather than handing the Json over directly, also proves that
    // the writer's output is accepted by the loader.
    auto reread = Assets::LoadPrefabText(first.json.dump(2), "written.json");
    ASSERT_TRUE(reread.ok()) << JoinErrors(reread.errors);
    GameObject* copy = reread.value.Instantiate(world);
    ASSERT_NE(copy, nullptr);
    ExpectSquad(*copy);
    const WrittenTree second = WriteObjectTree(*reread.value.Template(world));
    ASSERT_TRUE(second.errors.empty()) << JoinErrors(second.errors);
    std::string where;
    EXPECT_TRUE(NearlyEqual(first.json, second.json, where)) << where << "\n" << first.json.dump(2);
    // Index 1 is Follower, as children keep their file order. Its references lead outside its own
    // subtree, so they are written as paths from the root of the tree.
    EXPECT_EQ(first.json["children"][1]["components"][0]["partner"], "@Leader:Enemy");
    EXPECT_EQ(first.json["children"][1]["components"][0]["target"], "@Leader/LeaderGun/Muzzle");
}

TEST(Prefab, InstantiatingATemplateGivesEachCopyItsOwnReferences) {
    ContentFolder content;
    WritePrefabs(content);
    World world;
    PrefabRef squad = Assets::GetPrefab("test/squad");
    ASSERT_TRUE(squad);
    GameObject* a = squad.Instantiate(world);
    // glm takes w first, so this quaternion is the identity. Placing the copy moves its root only,
    // and ExpectSquad still holds for the local values below it.
    GameObject* b = squad.Instantiate(world, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    ExpectSquad(*a);
    ExpectSquad(*b);
    EXPECT_EQ(b->transform().position(), glm::vec3(5, 0, 0));
    auto* followerA = a->transform().Find("Follower")->gameObject().GetComponent<Enemy>();
    auto* followerB = b->transform().Find("Follower")->gameObject().GetComponent<Enemy>();
    // Both partners are Leaders, but each belongs to its own copy. Equal pointers would mean that
    // a reference still led to the other copy or to the shared template.
    EXPECT_NE(followerA->partner.Get(), followerB->partner.Get());

    // The template itself stays out of the scene and never runs.
    GameObject* templateRoot = squad.Template(world);
    auto* templateLeader = templateRoot->transform().Find("Leader")->gameObject().GetComponent<Enemy>();
    EXPECT_EQ(templateLeader->awakeCalls, 0);
    EXPECT_FALSE(templateRoot->activeInHierarchy());
    // Two copies with a Leader and a Follower each make 4. The template's own two are left out
    // even with true passed.
    EXPECT_EQ(world.FindObjectsOfType<Enemy>(true).size(), 4u);
    // This must run before the parented copy below, which really is named "Squad". The first two
    // are called "Squad(Clone)", so a hit here could only be the template.
    EXPECT_EQ(world.Find("Squad"), nullptr);
    // The follower is disabled by its override, yet it has been woken once, and without a frame
    // having been run.
    EXPECT_EQ(followerA->gameObject().GetComponent<Enemy>()->awakeCalls, 1);

    // A copy under a parent keeps its name.
    GameObject& holder = world.CreateGameObject("Holder");
    GameObject* child = squad.Instantiate(world, &holder.transform());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->name, "Squad");
    EXPECT_EQ(child->transform().parent(), &holder.transform());
    ExpectSquad(*child);
}

TEST(Prefab, InstantiatingALiveObjectRemapsReferencesInsideTheCopyOnly) {
    // The objects here are built in code with no ContentFolder, and the test registers its types
    // itself before copying.
    RegisterTestTypes();
    World world;
    GameObject& outside = world.CreateGameObject("Outside");
    GameObject& root = world.CreateGameObject("Root");
    GameObject& muzzle = world.CreateGameObject("Muzzle", &root.transform());
    GameObject& partObject = world.CreateGameObject("Part", &root.transform());
    auto& part = partObject.AddComponent<Part>();
    auto& weapon = root.AddComponent<Weapon>();
    weapon.muzzle = &muzzle.transform();
    weapon.parts = {Ref<Part>(&part)};
    // One waypoint points inside the tree to be copied and one outside it, so a single list shows
    // both outcomes.
    weapon.path = {Waypoint{"in", &muzzle.transform()}, Waypoint{"out", &outside.transform()}};
    auto& enemy = root.AddComponent<Enemy>();
    enemy.target = &outside;
    enemy.partner = &enemy;
    // The same component is also held through an interface type, which has to be remapped like the
    // others.
    enemy.victim = Ref<IDamageable>(&enemy);

    GameObject& copy = engine::Instantiate(root);
    auto* copyWeapon = copy.GetComponent<Weapon>();
    auto* copyEnemy = copy.GetComponent<Enemy>();
    ASSERT_TRUE(copyWeapon && copyEnemy);
    EXPECT_EQ(copyWeapon->muzzle.Get(), copy.transform().Find("Muzzle"));
    ASSERT_EQ(copyWeapon->parts.size(), 1u);
    EXPECT_EQ(copyWeapon->parts[0].Get(), copy.transform().Find("Part")->gameObject().GetComponent<Part>());
    EXPECT_EQ(copyWeapon->path[0].point.Get(), copy.transform().Find("Muzzle"));
    // Outside is not part of the copied tree and has no counterpart in the copy, so the reference
    // keeps its old target.
    EXPECT_EQ(copyWeapon->path[1].point.Get(), &outside.transform());
    EXPECT_EQ(copyEnemy->target.Get(), &outside);
    EXPECT_EQ(copyEnemy->partner.Get(), copyEnemy);
    // The cast matters: with several base classes the interface part of an object may sit at
    // another address than the object itself.
    EXPECT_EQ(copyEnemy->victim.Get(), static_cast<IDamageable*>(copyEnemy));
    // The original is untouched.
    EXPECT_EQ(weapon.muzzle.Get(), &muzzle.transform());
    EXPECT_EQ(enemy.partner.Get(), &enemy);
}

TEST(Prefab, LoadHookRunsOnceWithReferencesResolvedAndCopiesKeepItsWork) {
    ContentFolder content;
    WritePrefabs(content);
    // A prefab can consist of another prefab plus overrides. This one fills parts by hand with Mag
    // alone.
    content.Write("prefabs/test/picked.json",
                  R"({"prefab": "test/gun", "overrides": {"Weapon": {"parts": ["@Mag:Part"]}}})");
    World world;
    PrefabRef gun = Assets::GetPrefab("test/gun");
    PrefabRef picked = Assets::GetPrefab("test/picked");
    ASSERT_TRUE(gun && picked);

    auto* filled = gun.Template(world)->GetComponent<Weapon>();
    EXPECT_EQ(filled->afterLoadCalls, 1);
    // Muzzle is a reference, so this shows that references were already resolved when the hook
    // ran.
    EXPECT_TRUE(filled->muzzleSetAtAfterLoad);
    // gun.json gives no parts, so the hook collected both of them.
    ASSERT_EQ(filled->parts.size(), 2u);
    EXPECT_EQ(filled->parts[1]->gameObject().name, "Mag");

    // A list the author filled is left alone.
    auto* chosen = picked.Template(world)->GetComponent<Weapon>();
    // Had the hook filled this list as well, it would hold two entries.
    ASSERT_EQ(chosen->parts.size(), 1u);
    EXPECT_EQ(chosen->parts[0]->gameObject().name, "Mag");

    auto* copy = gun.Instantiate<Weapon>(world);
    ASSERT_NE(copy, nullptr);
    // The count travels with the other copied fields, so a second run of the hook on the copy
    // would make it 2.
    EXPECT_EQ(copy->afterLoadCalls, 1);
    ASSERT_EQ(copy->parts.size(), 2u);
    // The list collected on the template was carried over and remapped, so it names the copy's own
    // Scope.
    EXPECT_EQ(&copy->parts[0]->gameObject(), &copy->transform().Find("Scope")->gameObject());
}

TEST(Prefab, TemplateReferencesLeadToTheWorldsTemplates) {
    ContentFolder content;
    WritePrefabs(content);
    // Names itself: a template reference is no instance, so this is no cycle.
    content.Write("prefabs/test/breeder.json", R"({"name": "Breeder", "components": [{"type": "Spawner",
        "pfEnemy": "prefab:test/enemy", "pfAll": ["prefab:test/breeder", "prefab:test/gun"]}]})");
    content.Write("scenes/spawn.json", R"([{"prefab": "test/breeder", "name": "Nest"}])");
    World world;
    // The order counts: the source is installed before a scene is asked for by name, and a frame
    // runs before Nest is looked up.
    Assets::InstallSceneSource(world);
    world.sceneManager().LoadScene("spawn");
    world.RunFrame(0.016f);
    auto* spawner = world.Find("Nest")->GetComponent<Spawner>();
    ASSERT_NE(spawner, nullptr);
    GameObject* enemyTemplate = Assets::GetPrefab("test/enemy").Template(world);
    ASSERT_NE(enemyTemplate, nullptr);
    // The form of the result follows the field's type: pfEnemy holds the Enemy component of the
    // template, while pfAll holds root objects. Comparing pointers works because Template gives
    // the same tree each time within one world.
    EXPECT_EQ(spawner->pfEnemy.Get(), enemyTemplate->GetComponent<Enemy>());
    ASSERT_EQ(spawner->pfAll.size(), 2u);
    // The breeder lists itself, so this leads back to the template that Nest was made from, not to
    // Nest.
    EXPECT_EQ(spawner->pfAll[0].Get(), Assets::GetPrefab("test/breeder").Template(world));
    EXPECT_EQ(spawner->pfAll[1].Get(), Assets::GetPrefab("test/gun").Template(world));
    EXPECT_EQ(spawner->pfEnemy->awakeCalls, 0);

    // Copies made from the template reference are live objects with their own references.
    Enemy& spawned = engine::Instantiate(*spawner->pfEnemy);
    EXPECT_TRUE(spawned.gameObject().activeInHierarchy());
    EXPECT_EQ(spawned.awakeCalls, 1);
    EXPECT_EQ(spawned.target.Get(),
              spawned.transform().Find("Head") ? &spawned.transform().Find("Head")->gameObject() : nullptr);
    // "@:Health" meant the enemy itself, so the copy must be its own partner and not the
    // template's.
    EXPECT_EQ(spawned.partner.Get(), &spawned);

    // Each world has templates of its own.
    World other;
    EXPECT_NE(Assets::GetPrefab("test/enemy").Template(other), enemyTemplate);
    // The lookup also works backwards, from a template root to its prefab. The pointers can only
    // match if asking for the same name twice gives the same prefab object.
    EXPECT_EQ(world.GetSystem<PrefabTemplates>().PrefabOf(*enemyTemplate),
              Assets::GetPrefab("test/enemy").get());
}
