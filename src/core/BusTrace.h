#pragma once
#include <array>
#include <deque>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/trace/Trace.h"
#include "src/core/GameSignals.h"
#include "src/core/UISignals.h"

namespace Signals {

/// Names an enumeration's values in bus trace lines (the library that owns the enumeration sets it);
/// without one a value is written as its number.
template <class E>
inline const char* (*TraceEnumName)(E) = nullptr;
/// Names an object payload (an entity, a stage, a mission) in bus trace lines; without one a present
/// object is written as "?" and an absent one as "".
template <class T>
inline std::string (*TraceObjectName)(const T&) = nullptr;

/// Writes every event of one scene's two buses to the trace as kind "bus": the bus, the event's name and
/// its payload by argument name (a position as "x", "y", "z"; an enumeration or object by name; a list
/// as its length, -1 when absent). It subscribes to every slot when made, so it must be made before
/// anything else subscribes: its line then comes before the lines of what the event sets off.
class BusTrace {
public:
    BusTrace(GameSignals& gameSignals, UISignals& uiSignals);
    ~BusTrace();
    BusTrace(const BusTrace&) = delete;
    BusTrace& operator=(const BusTrace&) = delete;

    /// Slots subscribed to (both buses).
    std::size_t slotCount() const { return _slots.size(); }

private:
    struct Slot {
        const char* bus;
        const char* name;
        std::array<const char*, 3> args;
    };

    template <class... A, class... Names>
    void Attach(const char* bus, const char* name, engine::Event<A...>& event, Names... names) {
        static_assert(sizeof...(A) == sizeof...(Names), "one name per payload argument");
        _slots.push_back(Slot{bus, name, {names...}});
        const Slot* slot = &_slots.back();
        event.Add(this, [this, slot](A... args) { Emit(*slot, args...); });
    }

    template <class... A>
    void Emit(const Slot& slot, A... args) {
        if (!engine::Trace::Enabled()) return;
        EmitIndexed(slot, std::index_sequence_for<A...>{}, args...);
    }
    template <std::size_t... I, class... A>
    static void EmitIndexed(const Slot& slot, std::index_sequence<I...>, A... args) {
        std::apply(
            [&](const auto&... kv) { engine::Trace::Emit("bus", "bus", slot.bus, "name", slot.name, kv...); },
            std::tuple_cat(Pairs(slot.args[I], args)...));
    }

    template <class T>
    static auto Pairs(const char* key, const T& value) {
        if constexpr (std::is_same_v<T, glm::vec3>) {
            return std::make_tuple("x", value.x, "y", value.y, "z", value.z);
        } else if constexpr (std::is_enum_v<T>) {
            const char* (*namer)(T) = TraceEnumName<T>;
            const char* named = namer != nullptr ? namer(value) : nullptr;
            return std::make_tuple(
                key, named != nullptr ? std::string(named) : std::to_string(static_cast<long long>(value)));
        } else if constexpr (std::is_pointer_v<T> &&
                             std::is_class_v<std::remove_cv_t<std::remove_pointer_t<T>>>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
            if constexpr (requires { typename Pointee::value_type; }) {
                return std::make_tuple(key, value != nullptr ? static_cast<long long>(value->size()) : -1LL);
            } else {
                std::string (*namer)(const Pointee&) = TraceObjectName<Pointee>;
                return std::make_tuple(key, value == nullptr   ? std::string()
                                            : namer != nullptr ? namer(*value)
                                                               : std::string("?"));
            }
        } else {
            static_assert(std::is_arithmetic_v<T>,
                          "bus payloads are numbers, flags, positions, enums or objects");
            return std::make_tuple(key, value);
        }
    }

    GameSignals& _gameSignals;
    UISignals& _uiSignals;
    std::deque<Slot> _slots;
};

}  // namespace Signals
