#pragma once
#include <atomic>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

struct Time;
class TraceWriter;

/// Receives every trace line as it is emitted (the scenario runner waits on them).
class TraceObserver {
public:
    virtual ~TraceObserver() = default;
    /// `line` is the complete JSON object without the newline; valid only during the call.
    virtual void OnTrace(std::string_view kind, std::string_view line) = 0;
};

/// The process-wide trace hook. Any library emits with `Trace::Emit("kind", "key", value, ...)`; the line
/// `{"frame":F,"time":T,"real":R,"kind":"kind","key":value,...}` goes to the writer and the observers,
/// or nowhere (at the cost of one check) while neither is set. Values are strings, booleans, integers or
/// floating-point numbers. The format is in docs/trace.md; tools read it, so keep it stable.
class Trace {
public:
    /// Whether a line emitted now would go anywhere.
    static bool Enabled() { return s_enabled.load(std::memory_order_relaxed); }

    /// Where lines are written (null: nowhere). The writer must outlive its installation.
    static void SetWriter(TraceWriter* writer);
    static TraceWriter* writer();
    /// Frame number, game time and real time of each line come from here (null: zeros).
    static void SetTime(const Time* time);
    static void AddObserver(TraceObserver* observer);
    static void RemoveObserver(TraceObserver* observer);

    template <class... Fields>
    static void Emit(std::string_view kind, const Fields&... keysAndValues) {
        static_assert(sizeof...(Fields) % 2 == 0, "Trace::Emit takes key, value pairs");
        if (!Enabled()) return;
        Line line = Begin(kind);
        AppendPairs(line, keysAndValues...);
        End(line, kind);
    }

    /// Appends `text` as a JSON string (quotes, escapes; invalid UTF-8 becomes U+FFFD).
    static void AppendJsonString(std::string& out, std::string_view text);

private:
    struct Line {
        std::string* text;
    };
    static Line Begin(std::string_view kind);
    static void End(Line line, std::string_view kind);

    static void AppendKey(Line line, std::string_view key);
    static void AppendValue(Line line, std::string_view value) { AppendJsonString(*line.text, value); }
    static void AppendValue(Line line, const char* value) {
        AppendJsonString(*line.text, value ? value : "");
    }
    static void AppendValue(Line line, const std::string& value) { AppendJsonString(*line.text, value); }
    static void AppendValue(Line line, bool value) { line.text->append(value ? "true" : "false"); }
    static void AppendValue(Line line, double value);
    static void AppendInteger(Line line, std::int64_t value);
    static void AppendUnsigned(Line line, std::uint64_t value);
    template <class T>
    static void AppendValue(Line line,
                            const T& value) requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if constexpr (std::is_floating_point_v<T>) {
            AppendValue(line, double(value));
        } else if constexpr (std::is_signed_v<T>) {
            AppendInteger(line, std::int64_t(value));
        } else {
            AppendUnsigned(line, std::uint64_t(value));
        }
    }
    template <class T>
    static void AppendValue(Line line, const T& value) requires(std::is_enum_v<T>) {
        AppendInteger(line, std::int64_t(value));
    }

    static void AppendPairs(Line) {}
    template <class K, class V, class... Rest>
    static void AppendPairs(Line line, const K& key, const V& value, const Rest&... rest) {
        AppendKey(line, key);
        AppendValue(line, value);
        AppendPairs(line, rest...);
    }

    static inline std::atomic<bool> s_enabled{false};
};

}  // namespace engine
