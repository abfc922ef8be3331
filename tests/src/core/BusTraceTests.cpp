/*
 * Checks that the bus trace turns each event raised on the game and UI buses into one text line
 * with named payload values. Two things are tested: the slot visit must reach the whole of both
 * buses, and the lines must come out in the order of cause and effect. An observer collects the
 * lines while a trace object is alive, and their payload parts are compared with literal text at
 * the end. The trace has to be created before the other handlers subscribe, or an event raised by
 * a handler would be written ahead of its cause.
 */
#include "src/core/BusTrace.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace UI {
// One enumerator is enough here: its value 28 is what the trace prints as "28" while no naming
// function is set.
enum class PanelKey : int { PAUSE_PANEL = 28 };
}

namespace {

// Registers itself for its own lifetime, so it must stay at one address while it lives. The text
// is copied into strings because a view need not outlast the call.
struct Lines : engine::TraceObserver {
    std::vector<std::string> bus;
    Lines() { engine::Trace::AddObserver(this); }
    ~Lines() override { engine::Trace::RemoveObserver(this); }
    void OnTrace(std::string_view kind, std::string_view line) override {
        if (kind == "bus") bus.emplace_back(line);
    }
};

// The payload part of a line: everything after the kind.
std::string Payload(const std::string& line) {
    const std::string marker = R"("kind":"bus",)";
    const auto at = line.find(marker);
    // A line without the marker is returned whole, so a mismatch shows the full text in the
    // failure message.
    return at == std::string::npos ? line : line.substr(at + marker.size());
}

}  // namespace

TEST(BusTrace, TheSlotVisitCoversEveryFieldOfBothBusesInDeclarationOrder) {
    Signals::GameSignals game;
    std::vector<std::string> names;
    game.ForEachSlot([&](const char* name, auto&, auto...) { names.emplace_back(name); });
    // Works while the bus holds nothing but events of one size: an unvisited field makes the
    // quotient larger than the number of names.
    EXPECT_EQ(names.size(), sizeof(Signals::GameSignals) / sizeof(engine::Event<>))
        << "a slot was added to the bus but not to ForEachSlot";
    EXPECT_EQ(names.size(), 66u);
    // A set drops repeats, so equal sizes mean no name was visited twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.front(), "StartGame");
    EXPECT_EQ(names[25], "OnFireRequestDown");
    EXPECT_EQ(names.back(), "OnShouldUseSkinChanged");

    Signals::UISignals ui;
    std::size_t uiSlots = 0;
    ui.ForEachSlot([&](const char*, auto&, auto...) { ++uiSlots; });
    EXPECT_EQ(uiSlots, sizeof(Signals::UISignals) / sizeof(engine::Event<>));
}

TEST(BusTrace, EveryEventIsALineWithItsPayloadByNameBeforeWhatItSetsOff) {
    Signals::GameSignals game;
    Signals::UISignals ui;
    Lines lines;
    std::vector<std::string> payloads;
    {
        Signals::BusTrace trace(game, ui);
        // 66 slots belong to the game bus, which leaves two for the UI bus.
        EXPECT_EQ(trace.slotCount(), 68u);
        // A handler subscribed after the trace raises another event: the cause is written first.
        struct Chain {
            Signals::GameSignals* game;
            void OnDown(glm::vec3) { game->OnPlayerTapPlay.Invoke(); }
        } chain{&game};
        game.OnFireRequestDown.Add(&chain, &Chain::OnDown);

        game.OnFireRequestDown.Invoke({540, 1170.5f, 0});
        game.OnPlayerCurrencyChanged.Invoke(-25);
        game.OnEnemyTakeDamage.Invoke(nullptr, {1, 2, 3}, true);
        // The line carries the list's length, not its contents, so null entries do. A null list is
        // written as -1, which keeps it apart from an empty one.
        std::vector<Target::BaseEntity*> enemies(3, nullptr);
        game.OnStageStarted.Invoke(nullptr, &enemies);
        game.OnStageStarted.Invoke(nullptr, nullptr);
        ui.OnPanelOpened.Invoke(UI::PanelKey::PAUSE_PANEL);
        Signals::TraceEnumName<UI::PanelKey> = [](UI::PanelKey) -> const char* { return "PAUSE_PANEL"; };
        ui.OnPanelClosed.Invoke(UI::PanelKey::PAUSE_PANEL);
        // The naming function is shared state and is put back to null, so later code sees plain
        // numbers again.
        Signals::TraceEnumName<UI::PanelKey> = nullptr;
        game.OnFireRequestDown.RemoveAll(&chain);
    }
    game.StartGame.Invoke();  // the trace is gone: nothing more is written
    for (const auto& line : lines.bus) payloads.push_back(Payload(line));
    const std::vector<std::string> expected = {
        R"("bus":"GameSignals","name":"OnFireRequestDown","x":540,"y":1170.5,"z":0})",
        R"("bus":"GameSignals","name":"OnPlayerTapPlay"})",
        R"("bus":"GameSignals","name":"OnPlayerCurrencyChanged","change":-25})",
        R"("bus":"GameSignals","name":"OnEnemyTakeDamage","entity":"","x":1,"y":2,"z":3,"headHit":true})",
        R"("bus":"GameSignals","name":"OnStageStarted","stage":"","enemies":3})",
        R"("bus":"GameSignals","name":"OnStageStarted","stage":"","enemies":-1})",
        R"("bus":"UISignals","name":"OnPanelOpened","key":"28"})",
        R"("bus":"UISignals","name":"OnPanelClosed","key":"PAUSE_PANEL"})",
    };
    EXPECT_EQ(payloads, expected);
    // Zero handlers left on both buses shows that the trace unsubscribed when its block ended.
    EXPECT_EQ(game.StartGame.Count(), 0u);
    EXPECT_EQ(ui.OnPanelOpened.Count(), 0u);
}
