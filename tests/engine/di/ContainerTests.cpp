/*
 * Builds small object graphs with ContainerBuilder and checks what the resulting container hands
 * out, in what order it destroys its objects and how wiring errors read. A test registers types on
 * a builder, calls Build and resolves from the returned container, which supplies constructor
 * parameters from the registrations. Destructors of some sample types append their name to the
 * vector behind g_order, which the fixture points at its own member before each test body. A
 * container must therefore be gone before the recorded order is compared.
 */
#include "engine/di/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::di;

namespace {

// Signals, Speed and Manager write through this when destroyed, so it has to be set before any of
// them dies.
std::vector<std::string>* g_order = nullptr;

struct Signals {
    ~Signals() { g_order->push_back("~Signals"); }
};
struct ISpeed {
    virtual ~ISpeed() = default;
    virtual float Scale() const = 0;
};
struct Speed : ISpeed {
    Signals& signals;
    explicit Speed(Signals& s) : signals(s) {}
    ~Speed() override { g_order->push_back("~Speed"); }
    float Scale() const override { return 0.5f; }
};
// Needs Signals directly and again through Speed, so the graph has two paths to Signals that must
// end at one shared object.
struct Manager {
    Signals& signals;
    ISpeed& speed;
    Manager(Signals& s, ISpeed& sp) : signals(s), speed(sp) {}
    ~Manager() { g_order->push_back("~Manager"); }
};
struct Config {
    int value = 7;
};
struct Uses {
    Config& config;
    explicit Uses(Config& c) : config(c) {}
};

// Declared ahead because each constructor takes the other type, which leaves no order in which the
// two could be built.
struct CycleB;
struct CycleA {
    explicit CycleA(CycleB&) {}
};
struct CycleB {
    explicit CycleB(CycleA&) {}
};
struct NeedsMissing {
    explicit NeedsMissing(Config&) {}
};

struct Entry : IStartable, ITickable {
    int starts = 0, ticks = 0;
    void Start() override { ++starts; }
    void Tick() override { ++ticks; }
};

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override { g_order = &order; }
    std::vector<std::string> order;
};

}  // namespace

TEST_F(ContainerTest, ResolvesTheGraphOnceAndDestroysInReverseOrder) {
    {
        // The inner block ends the container's life before the order vector is compared.
        ContainerBuilder b;
        // Manager comes before the types it needs, so the order of registration cannot be what
        // decides the order of construction.
        b.Register<Manager>();
        b.Register<Speed>().As<ISpeed>();
        b.Register<Signals>();
        auto c = b.Build();
        Manager& m = c->Resolve<Manager>();
        EXPECT_EQ(&m.signals, &c->Resolve<Signals>());
        EXPECT_EQ(&m.speed, &c->Resolve<ISpeed>());
        EXPECT_FLOAT_EQ(m.speed.Scale(), 0.5f);
        EXPECT_FALSE(c->IsRegistered<Speed>()) << "As<I> alone hides the implementation type";
        EXPECT_EQ(c->TryResolve<Speed>(), nullptr);
    }
    // Built: Signals, Speed (for Manager), Manager; destroyed the other way round.
    EXPECT_EQ(order, (std::vector<std::string>{"~Manager", "~Speed", "~Signals"}));
}

TEST_F(ContainerTest, InstancesAreSharedNotOwnedAndAsSelfKeepsBoth) {
    // Declared outside the block so that it outlives the container and can still be read
    // afterwards.
    Config config;
    Signals* leaked = nullptr;
    {
        ContainerBuilder b;
        b.RegisterInstance(config);
        b.Register<Uses>();
        b.Register<Signals>();
        b.Register<Speed>().As<ISpeed>().AsSelf();
        auto c = b.Build();
        EXPECT_EQ(&c->Resolve<Uses>().config, &config);
        // The cast gives both sides the same pointer type; equal addresses mean the two keys lead
        // to one object.
        EXPECT_EQ(static_cast<ISpeed*>(&c->Resolve<Speed>()), &c->Resolve<ISpeed>());
        leaked = &c->Resolve<Signals>();
    }
    EXPECT_NE(leaked, nullptr);
    EXPECT_EQ(config.value, 7);  // still alive: the container never owned it
}

TEST_F(ContainerTest, WiringMistakesNameTheTypeAndTheRequester) {
    struct Case {
        const char* name;
        std::function<void(ContainerBuilder&)> configure;
        // Looked for one by one, so the wording between the fragments is free to change.
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"unregistered", [](ContainerBuilder& b) { b.Register<NeedsMissing>(); },
         {"cannot resolve", "Config", "requested by", "NeedsMissing"}},
        {"cycle", [](ContainerBuilder& b) {
             b.Register<CycleA>();
             b.Register<CycleB>();
         },
         {"dependency cycle", "CycleA -> ", "CycleB"}},
        {"double", [](ContainerBuilder& b) {
             b.Register<Signals>();
             b.Register<Signals>();
         },
         {"registered twice", "Signals"}},
    };
    for (const Case& c : cases) {
        ContainerBuilder b;
        c.configure(b);
        try {
            // Nothing is resolved here: Build itself has to throw, so a wiring mistake shows
            // before first use.
            b.Build();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DiError& e) {
            for (const std::string& f : c.fragments)
                EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST_F(ContainerTest, EntryPointsStartOnceAndTick) {
    ContainerBuilder b;
    b.RegisterEntryPoint<Entry>();
    auto c = b.Build();
    c->StartEntryPoints();
    // The second start must change nothing, while each tick call counts: one start, two ticks.
    c->StartEntryPoints();
    c->TickEntryPoints();
    c->TickEntryPoints();
    EXPECT_EQ(c->Resolve<Entry>().starts, 1);
    EXPECT_EQ(c->Resolve<Entry>().ticks, 2);
}

TEST_F(ContainerTest, TransientsAreNewEachTimeAndFactoriesLazy) {
    int made = 0;
    ContainerBuilder b;
    b.Register<Signals>(Lifetime::Transient);
    b.RegisterFactory<Config>([&made](Container&) {
        ++made;
        return new Config{42};
    });
    auto c = b.Build();
    EXPECT_NE(&c->Resolve<Signals>(), &c->Resolve<Signals>());
    // Build has not run the factory. The three resolves of Config that follow raise the count to 1
    // and no further.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(c->Resolve<Config>().value, 42);
    EXPECT_EQ(&c->Resolve<Config>(), &c->Resolve<Config>());
    EXPECT_EQ(made, 1);
}
