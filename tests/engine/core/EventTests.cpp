/*
 * Checks the order, removal rules and re-entrancy of Event by letting handlers append to a shared
 * string log and comparing it with the expected sequence. Handlers are registered with an owner,
 * and removal finds them by owner and method, or by owner alone. Several tests change or raise the
 * event from inside a handler, which shows that each raise walks the list as it stood when that
 * raise began.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

using engine::Event;

namespace {

// Two methods with the same signature let one owner hold two subscriptions, which the log tells
// apart by the "-other" suffix.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
    void OnOther(int v) { log->push_back(name + "-other:" + std::to_string(v)); }
};

}  // namespace

TEST(Event, RaisesInSubscriptionOrderAndRemovesExactlyTheOwnersHandler) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    e.Add(&a, &Listener::OnValue);
    e.Add(&b, &Listener::OnValue);
    // Subscribed after b, so a's second handler runs last: order follows the Add calls and is not
    // grouped by owner.
    e.Add(&a, &Listener::OnOther);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a-other:1"}));

    log.clear();
    e.Remove(&a, &Listener::OnValue);  // a's other handler and b stay
    e.Remove(&b, &Listener::OnOther);  // never added: no effect
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a-other:2"}));
    EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, RaiseInProgressKeepsItsSnapshot) {
    std::vector<std::string> log;
    Event<int> e;
    struct Mutator {
        Event<int>* e;
        std::vector<std::string>* log;
        Listener* late;
        Listener* victim;
        // Adds, removes another and removes itself while the raise is still walking its handlers.
        // After it returns, only the late listener is subscribed.
        void Handle(int v) {
            log->push_back("mutator:" + std::to_string(v));
            e->Add(late, &Listener::OnValue);
            e->Remove(victim, &Listener::OnValue);
            e->Remove(this, &Mutator::Handle);
        }
    };
    Listener late{&log, "late"}, victim{&log, "victim"};
    Mutator m{&e, &log, &late, &victim};
    e.Add(&m, &Mutator::Handle);
    e.Add(&victim, &Listener::OnValue);
    e.Invoke(1);
    // The victim was present when the raise began, so it still hears it; the late one waits.
    EXPECT_EQ(log, (std::vector<std::string>{"mutator:1", "victim:1"}));
    log.clear();
    e.Invoke(2);
    // The first raise left late as the sole subscriber, so neither the mutator nor the victim
    // appears.
    EXPECT_EQ(log, (std::vector<std::string>{"late:2"}));
}

TEST(Event, NestedRaiseTakesItsOwnSnapshot) {
    // Outer raise: A removes B, then raises again. The inner raise no longer sees B; the outer one does.
    std::vector<std::string> log;
    Event<int> e;
    Listener b{&log, "b"};
    struct Remover {
        Event<int>* e;
        Listener* b;
        std::vector<std::string>* log;
        void Handle(int depth) {
            log->push_back("a" + std::to_string(depth));
            // Only the outer raise, with depth 0, removes and raises again; the inner call with
            // depth 1 just logs, which ends the recursion.
            if (depth == 0) {
                e->Remove(b, &Listener::OnValue);
                e->Invoke(1);
            }
        }
    } a{&e, &b, &log};
    e.Add(&a, &Remover::Handle);
    e.Add(&b, &Listener::OnValue);
    e.Invoke(0);
    // The inner raise logs a1 and finds no b. Control then returns to the outer raise, whose
    // snapshot still holds b and passes it the outer value 0.
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1", "b:0"}));
}

TEST(Event, NestedRaiseSeesConsistentList) {
    Event<int> e;
    int calls = 0;
    struct Recurse {
        Event<int>* e;
        int* calls;
        void Handle(int depth) {
            ++*calls;
            if (depth > 0) e->Invoke(depth - 1);
        }
    } r{&e, &calls};
    e.Add(&r, &Recurse::Handle);
    e.Invoke(3);
    // Depths 3, 2, 1 and 0 each call the handler once.
    EXPECT_EQ(calls, 4);
}

TEST(Event, LambdasAreOwnedAndRemovedByOwner) {
    Event<> e;
    int hits = 0;
    // A lambda has no object of its own to be removed by, so the addresses of these ints serve as
    // owner keys; their values are not used.
    int owner1 = 0, owner2 = 0;
    e.Add(&owner1, [&hits] { hits += 1; });
    e.Add(&owner2, [&hits] { hits += 10; });
    e.Invoke();
    e.RemoveAll(&owner1);
    e.Invoke();
    // The first raise adds 1 + 10, the second only 10 because owner1's lambda is gone.
    EXPECT_EQ(hits, 21);
}

TEST(Event, NullHandlerIsAnErrorLineAndNothingElse) {
    testsupport::LogCapture logs;
    Event<int> e;
    Listener* none = nullptr;
    e.Add(none, &Listener::OnValue);
    // The cast gives the null a function pointer type, so the overload that takes a plain function
    // without an owner is chosen.
    e.Add(static_cast<void (*)(int)>(nullptr));
    e.Remove(none, &Listener::OnValue);
    e.Invoke(1);
    EXPECT_EQ(e.Count(), 0u);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "null handler"));
}
