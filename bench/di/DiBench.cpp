// Building a scope and injecting components, against the same wiring written by hand.
#include <benchmark/benchmark.h>

#include "bench/support/RatioReport.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/LifetimeScope.h"

using namespace engine;
using namespace engine::di;

namespace {

constexpr int kServices = 200;
constexpr int kComponents = 500;

// A chain of 200 distinct service types, each needing the previous one.
template <int N>
struct Svc {
    // A reference, so the previous service must exist first and outlive this one: Svc<3> needs
    // Svc<2>, and so on down to Svc<0>.
    Svc<N - 1>& previous;
    explicit Svc(Svc<N - 1>& p) : previous(p) {}
};
// Ends the chain. Without it the template would go on to negative numbers.
template <>
struct Svc<0> {};

// Asks for both ends of the chain, and the last one cannot exist without the 199 before it.
struct User : Component, IInjectable {
    Svc<0>* first = nullptr;
    Svc<kServices - 1>* last = nullptr;
    void Init(Svc<0>& a, Svc<kServices - 1>& b) {
        first = &a;
        last = &b;
    }
    void InjectDependencies(Container& c) override { c.Call(this, &User::Init); }
};

// The fold registers Svc<0> to Svc<199> in ascending order, one call per type.
template <int... I>
void RegisterAll(ContainerBuilder& b, std::integer_sequence<int, I...>) {
    (b.Register<Svc<I>>(), ...);
}

// Builds the chain in ascending order and hands back its owner. The pointers put in first and last
// are valid only while the caller keeps the returned value.
template <int... I>
std::shared_ptr<void> HandWire(std::integer_sequence<int, I...>, Svc<0>*& first, Svc<kServices - 1>*& last) {
    // Each service owned by a shared_ptr<void> chain, like a container's owned list.
    auto owned = std::make_shared<std::vector<std::shared_ptr<void>>>();
    owned->reserve(kServices);
    void* previous = nullptr;
    // The tag carries the type to build, because a lambda argument cannot be a bare type.
    auto make = [&](auto tag) {
        using T = typename decltype(tag)::type;
        std::shared_ptr<T> p;
        if constexpr (std::is_same_v<T, Svc<0>>) {
            p = std::make_shared<T>();
        } else {
            // The cast relies on the ascending order: when Svc<5> is built, previous holds the
            // address of Svc<4>. The decltype is not evaluated, so the still empty p is not
            // dereferenced.
            p = std::make_shared<T>(*static_cast<decltype(&p->previous)>(previous));
        }
        previous = p.get();
        owned->push_back(p);
    };
    (make(std::type_identity<Svc<I>>{}), ...);
    // The vector stores untyped pointers. Front and back are Svc<0> and Svc<199> because of the
    // order of the fold above.
    first = static_cast<Svc<0>*>(owned->front().get());
    last = static_cast<Svc<kServices - 1>*>(owned->back().get());
    return owned;
}

// Made once before the timed loop, so creating the 500 objects is not measured. The world owns the
// users; the vector just points at them.
struct Fixture {
    World world;
    std::vector<User*> users;
    Fixture() {
        for (int i = 0; i < kComponents; ++i) users.push_back(&world.CreateGameObject("u").AddComponent<User>());
    }
};

// The builder and container die at the end of each iteration, so tearing them down is timed too,
// as it is for the hand wiring.
void BM_ScopeBuildAndInject(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        ContainerBuilder b;
        RegisterAll(b, std::make_integer_sequence<int, kServices>{});
        auto c = b.Build();
        for (User* u : f.users) u->InjectDependencies(*c);
        benchmark::DoNotOptimize(c.get());
    }
}
BENCHMARK(BM_ScopeBuildAndInject);

void BM_HandWiring(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        Svc<0>* first = nullptr;
        Svc<kServices - 1>* last = nullptr;
        auto owned = HandWire(std::make_integer_sequence<int, kServices>{}, first, last);
        // The same component walk the scope does, calling Init directly.
        for (User* u : f.users)
            if (auto* target = dynamic_cast<User*>(static_cast<Component*>(u))) target->Init(*first, *last);
        benchmark::DoNotOptimize(owned.get());
    }
}
BENCHMARK(BM_HandWiring);

struct D1 {};
struct D2 {};
struct D3 {};
struct D4 {};
struct D5 {};
struct Five {
    Five(D1&, D2&, D3&, D4&, D5&) {}
};

void BM_ResolveFiveDependencies(benchmark::State& state) {
    ContainerBuilder b;
    b.Register<D1>();
    b.Register<D2>();
    b.Register<D3>();
    b.Register<D4>();
    b.Register<D5>();
    // Transient makes a new Five on each resolve, so the loop measures construction with five
    // lookups and not the return of a cached object.
    b.Register<Five>(Lifetime::Transient);
    auto c = b.Build();
    for (auto _ : state) benchmark::DoNotOptimize(&c->Resolve<Five>());
}
BENCHMARK(BM_ResolveFiveDependencies);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::RunAndPrintRatios(argc, argv, {{"BM_ScopeBuildAndInject", "BM_HandWiring"}});
}
