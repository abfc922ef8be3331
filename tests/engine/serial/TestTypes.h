/*
 * Gives the serialization tests a set of described types and a temporary content root to load them
 * from. A Describe function pairs field names with member pointers; members it leaves out, such as
 * awakeCalls, are runtime state for tests to inspect. RegisterTestTypes puts the components and
 * config types into the global registry. ContentFolder calls it, then points the static Assets
 * settings at its own folder and sets them back when destroyed, so only one ContentFolder should
 * be alive at a time.
 */
#pragma once
// Small components and structs that exercise every kind of described field.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/serial/AssetRef.h"
#include "engine/serial/Assets.h"
#include "engine/serial/LoadAids.h"
#include "engine/serial/PrefabRef.h"
#include "engine/serial/TypeRegistry.h"
#include "tests/support/TestSupport.h"

namespace serialtest {

enum class Kind { NONE, RAPTOR, BEETLE, BOSS };
PRIMAL_ENUM_NAMES(Kind, NONE, RAPTOR, BEETLE, BOSS)

enum Flags { FLAG_A = 1, FLAG_B = 2, FLAG_C = 4 };
// The enumerators are separate bits, so FLAG_A | FLAG_C gives 5, which is no single enumerator's
// value.
PRIMAL_FLAG_NAMES(Flags, FLAG_A, FLAG_B, FLAG_C)

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    // Compares member by member, with exact float equality.
    bool operator==(const Rgba&) const = default;
};

struct Stats {
    int damage = 1;
    float rate = 0.5f;
    bool operator==(const Stats&) const = default;
    static void Describe(engine::Fields& f) {
        // The range belongs to the description only: damage is a plain int, and code that assigns
        // it directly is not limited.
        f.Field("damage", &Stats::damage).Range(0, 1000);
        f.Field("rate", &Stats::rate);
    }
};

/// A nested struct holding a reference, so reference passes reach inside lists of structs.
struct Waypoint {
    std::string label;
    engine::Ref<engine::Transform> point;
    static void Describe(engine::Fields& f) {
        f.Field("label", &Waypoint::label);
        f.Field("point", &Waypoint::point);
    }
};

/// Every plain value kind; a data asset.
struct AllKinds {
    PRIMAL_TYPE_NAME(AllKinds);
    bool flag = false;
    int count = 0;
    std::uint8_t small = 0;
    std::int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    std::string title;
    Kind kind = Kind::NONE;
    // The enum has no enumerator for zero, so the default is a named bit.
    Flags flags = FLAG_A;
    glm::vec2 size{0};
    glm::vec3 offset{0};
    glm::ivec3 cell{0};
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat rotation{1, 0, 0, 0};
    glm::vec4 tint{1};
    Rgba shade;
    std::vector<int> levels;
    // std::vector<bool> hands out proxy objects instead of bool&, so code that handles list
    // elements by reference cannot treat it like the other vectors.
    std::vector<bool> switches;
    std::array<int, 3> slots{};
    Stats stats;
    std::vector<Stats> history;
    static void Describe(engine::Fields& f) {
        f.Field("flag", &AllKinds::flag);
        f.Field("count", &AllKinds::count).Range(0, 100);
        f.Field("small", &AllKinds::small);
        f.Field("big", &AllKinds::big);
        f.Field("ratio", &AllKinds::ratio).Range(0, 1);
        f.Field("precise", &AllKinds::precise);
        f.Field("title", &AllKinds::title);
        f.Field("kind", &AllKinds::kind);
        f.Field("flags", &AllKinds::flags);
        f.Field("size", &AllKinds::size);
        f.Field("offset", &AllKinds::offset);
        f.Field("cell", &AllKinds::cell);
        f.Field("rotation", &AllKinds::rotation);
        // A vec4 does not say by its type that it is a colour, so this goes through Color, unlike
        // shade, which uses Field.
        f.Color("tint", &AllKinds::tint);
        f.Field("shade", &AllKinds::shade);
        f.Field("levels", &AllKinds::levels);
        f.Field("switches", &AllKinds::switches);
        f.Field("slots", &AllKinds::slots);
        f.Field("stats", &AllKinds::stats);
        f.Field("history", &AllKinds::history);
    }
};

struct TestConfig {
    PRIMAL_TYPE_NAME(TestConfig);
    std::string title;
    std::vector<float> speeds;
    engine::PrefabRef prefab;
    static void Describe(engine::Fields& f) {
        f.Field("title", &TestConfig::title);
        f.Field("speeds", &TestConfig::speeds);
        f.Field("prefab", &TestConfig::prefab);
    }
};

struct OtherConfig {
    PRIMAL_TYPE_NAME(OtherConfig);
    int value = 0;
    static void Describe(engine::Fields& f) { f.Field("value", &OtherConfig::value); }
};

/// Something components implement, referenced through Ref<IDamageable>.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(int amount) = 0;
};

// With two bases, the IDamageable part sits at a different address from the Component part, so
// going from one to the other needs a real C++ cast, not a reinterpreted pointer.
class Health : public engine::Component, public IDamageable {
public:
    PRIMAL_COMPONENT(Health);
    int maxHealth = 100;
    float armor = 0;
    Kind kind = Kind::NONE;
    int awakeCalls = 0;
    void Awake() override { ++awakeCalls; }
    // Subtracts from maxHealth itself, as there is no separate current health: 30 damage on a
    // fresh Health leaves 70.
    void TakeDamage(int amount) override { maxHealth -= amount; }
    static void Describe(engine::Fields& f) {
        f.Field("maxHealth", &Health::maxHealth).Range(1, 100000);
        f.Field("armor", &Health::armor);
        f.Field("kind", &Health::kind);
    }
};

class Enemy : public Health {
public:
    PRIMAL_COMPONENT(Enemy);
    float speed = 1;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Health> partner;
    engine::Ref<IDamageable> victim;
    /// Whether `target` was already set when Awake ran.
    bool targetSetAtAwake = false;
    // The override replaces Health's Awake, so it calls it explicitly; without that, awakeCalls
    // would stay 0 for an Enemy. The flag is a snapshot, and setting target later does not change
    // it.
    void Awake() override {
        Health::Awake();
        targetSetAtAwake = static_cast<bool>(target);
    }
    // Static functions are not virtual, so the base description is added by hand. Without this
    // call maxHealth, armor and kind would be missing from Enemy's fields.
    static void Describe(engine::Fields& f) {
        Health::Describe(f);
        f.Field("speed", &Enemy::speed);
        f.Field("target", &Enemy::target);
        f.Field("partner", &Enemy::partner);
        f.Field("victim", &Enemy::victim);
    }
};

class Part : public engine::Component {
public:
    PRIMAL_COMPONENT(Part);
    int level = 0;
    static void Describe(engine::Fields& f) { f.Field("level", &Part::level); }
};

/// Holds every reference kind; fills `parts` from its children when the author leaves it empty.
class Weapon : public engine::Component {
public:
    PRIMAL_COMPONENT(Weapon);
    std::vector<engine::Ref<Part>> parts;
    engine::Ref<engine::Transform> muzzle;
    std::vector<Waypoint> path;
    Stats stats;
    engine::PrefabRef projectile;
    engine::AssetRef<TestConfig> config;
    int afterLoadCalls = 0;
    /// Whether the muzzle reference was already resolved when the hook ran.
    bool muzzleSetAtAfterLoad = false;
    // The counter adds up over repeated runs, while the flag shows only the latest one. A parts
    // list that already has entries is left as it is.
    void OnAfterLoad() {
        ++afterLoadCalls;
        muzzleSetAtAfterLoad = static_cast<bool>(muzzle);
        engine::FillFromChildrenIfEmpty(parts, gameObject());
    }
    static void Describe(engine::Fields& f) {
        f.Field("parts", &Weapon::parts);
        f.Field("muzzle", &Weapon::muzzle);
        f.Field("path", &Weapon::path);
        f.Field("stats", &Weapon::stats);
        f.Field("projectile", &Weapon::projectile);
        f.Field("config", &Weapon::config);
    }
};

/// An abstract base: content names it (":Creature", overrides) but cannot create one.
class Creature : public engine::Component {
public:
    PRIMAL_COMPONENT(Creature);
    int legs = 4;
    // Pure virtual, which makes Creature abstract. It is still passed to TypeRegistry::Add, so
    // registration must not need to construct the type.
    virtual int Sound() const = 0;
    static void Describe(engine::Fields& f) { f.Field("legs", &Creature::legs); }
};

class Raptor : public Creature {
public:
    PRIMAL_COMPONENT(Raptor);
    int Sound() const override { return 1; }
    static void Describe(engine::Fields& f) { Creature::Describe(f); }
};

/// Holds templates by reference ("prefab:..."), as pools and spawners do.
class Spawner : public engine::Component {
public:
    PRIMAL_COMPONENT(Spawner);
    engine::Ref<Enemy> pfEnemy;
    std::vector<engine::Ref<engine::GameObject>> pfAll;
    // Creature cannot be instantiated, so an object found here is of a derived type such as
    // Raptor.
    engine::Ref<Creature> pet;
    static void Describe(engine::Fields& f) {
        f.Field("pfEnemy", &Spawner::pfEnemy);
        f.Field("pfAll", &Spawner::pfAll);
        f.Field("pet", &Spawner::pet);
    }
};

// Runs once per ContentFolder and again in the registry tests, so adding a type twice must be
// accepted. Stats, Waypoint and Rgba are not added, as they appear only as fields of other types.
inline void RegisterTestTypes() {
    auto& r = engine::TypeRegistry::Global();
    r.Add<Health>();
    r.Add<Enemy>();
    r.Add<Part>();
    r.Add<Weapon>();
    r.Add<Spawner>();
    r.Add<Creature>();
    r.Add<Raptor>();
    r.Add<AllKinds>();
    r.Add<TestConfig>();
    r.Add<OtherConfig>();
    r.AddLayer("Floor", 8);
}

/// A content root of its own for one test: files are written under it, Assets reads from it.
class ContentFolder {
public:
    // _dir is a member and so exists before this body runs, which lets its path become the content
    // root.
    explicit ContentFolder(bool strict = true) {
        RegisterTestTypes();
        engine::Assets::SetContentRoot(_dir.path());
        engine::Assets::SetStrict(strict);
    }
    // This body runs before _dir is destroyed, so Assets has left the temporary folder by the time
    // it goes away. Strict mode returns to true whatever it was before.
    ~ContentFolder() {
        engine::Assets::SetStrict(true);
        engine::Assets::SetContentRoot(testsupport::ContentDir());
    }
    // A copy would reset the shared Assets settings when it died, while the other object was still
    // in use.
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    // Creates the parent folders first, because opening a file for writing does not. The path must
    // be relative: with an absolute one, the path operator/ would discard the temporary root.
    void Write(const std::string& relative, const std::string& text) const {
        const auto path = _dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        testsupport::WriteFile(path, text);
    }
    const std::filesystem::path& path() const { return _dir.path(); }

private:
    testsupport::TempDir _dir;
};

}  // namespace serialtest
