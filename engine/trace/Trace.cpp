/*
 * Builds each trace line as one JSON object and hands it to the installed writer and the
 * registered observers. Begin locks the hub, picks a buffer and writes the header fields, the
 * Append functions add the pairs, and End closes the object, delivers it and unlocks. Each Begin
 * therefore needs exactly one End on the same thread. The hub holds the shared state, while
 * s_enabled mirrors whether a writer or observer exists, so that Emit can skip all work without
 * locking.
 */
#include "engine/trace/Trace.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/core/Time.h"
#include "engine/trace/TraceWriter.h"

namespace engine {
namespace {

struct Hub {
    // Recursive: an observer may log, and the log source emits again from inside the first emit.
    std::recursive_mutex mutex;
    TraceWriter* writer = nullptr;
    const Time* time = nullptr;
    std::vector<TraceObserver*> observers;
    // One line buffer per nesting depth; each keeps its capacity, so steady lines allocate nothing.
    std::vector<std::string> lines;
    // Number of lines now being built or delivered, and so the index of the buffer the next Begin
    // takes.
    int depth = 0;
};

Hub& GetHub() {
    static Hub hub;
    return hub;
}

void AppendFixed(std::string& out, double value, int decimals) {
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is a point everywhere: 1.5 with four
    // decimals gives 1.5000.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// Reinstalls the current writer only to recompute s_enabled after the observer list changed.
// SetWriter locks again, which the recursive mutex permits.
void Refresh(Hub& hub) {
    Trace::SetWriter(hub.writer);
}

// Length of the valid UTF-8 sequence at s (0 when invalid).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte matches no case and gives 0.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
    // inside the view.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
    if (n == 2 && c < 0xC2) return 0;  // overlong
    return n;
}

}  // namespace

void Trace::SetWriter(TraceWriter* writer) {
    Hub& hub = GetHub();
    std::lock_guard lock(hub.mutex);
    hub.writer = writer;
    s_enabled = hub.writer != nullptr || !hub.observers.empty();
}

TraceWriter* Trace::writer() {
    Hub& hub = GetHub();
    std::lock_guard lock(hub.mutex);
    return hub.writer;
}

void Trace::SetTime(const Time* time) {
    Hub& hub = GetHub();
    std::lock_guard lock(hub.mutex);
    hub.time = time;
}

void Trace::AddObserver(TraceObserver* observer) {
    if (observer == nullptr) return;
    Hub& hub = GetHub();
    std::lock_guard lock(hub.mutex);
    // A second registration is ignored, so an observer gets each line once and a single removal is
    // enough.
    if (std::find(hub.observers.begin(), hub.observers.end(), observer) == hub.observers.end())
        hub.observers.push_back(observer);
    Refresh(hub);
}

// The hub keeps plain pointers, so an observer must be removed before it is destroyed.
void Trace::RemoveObserver(TraceObserver* observer) {
    Hub& hub = GetHub();
    std::lock_guard lock(hub.mutex);
    hub.observers.erase(std::remove(hub.observers.begin(), hub.observers.end(), observer),
                        hub.observers.end());
    Refresh(hub);
}

Trace::Line Trace::Begin(std::string_view kind) {
    Hub& hub = GetHub();
    hub.mutex.lock();  // released in End
    if (hub.lines.size() <= std::size_t(hub.depth)) {
        hub.lines.emplace_back();
        hub.lines.back().reserve(512);
    }
    std::string& text = hub.lines[std::size_t(hub.depth++)];
    text.clear();
    text.append("{\"frame\":");
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, hub.time ? hub.time->frameCount : 0L);
    text.append(buffer, r.ptr);
    text.append(",\"time\":");
    AppendFixed(text, hub.time ? hub.time->time : 0.0, 4);
    text.append(",\"real\":");
    AppendFixed(text, hub.time ? hub.time->realtimeSinceStartup : 0.0, 4);
    text.append(",\"kind\":");
    AppendJsonString(text, kind);
    return Line{&text};
}

void Trace::End(Line line, std::string_view kind) {
    Hub& hub = GetHub();
    line.text->push_back('}');
    // The writer comes first, so a line emitted by an observer lands after this one in the file.
    if (hub.writer != nullptr) hub.writer->WriteLine(*line.text);
    // By index: an observer may remove itself while it is called.
    for (std::size_t i = 0; i < hub.observers.size(); ++i) {
        TraceObserver* observer = hub.observers[i];
        observer->OnTrace(kind, *line.text);
        // Steps back when a removal moved another observer into this slot. With A and B
        // registered, A removing itself at index 0 puts B there; --i and the loop's ++i return to
        // 0, and B still gets the line.
        if (i < hub.observers.size() && hub.observers[i] != observer) --i;
    }
    // Lowered only after delivery, so a line emitted from inside an observer takes a different
    // buffer.
    --hub.depth;
    hub.mutex.unlock();
}

void Trace::AppendKey(Line line, std::string_view key) {
    line.text->push_back(',');
    AppendJsonString(*line.text, key);
    line.text->push_back(':');
}

void Trace::AppendValue(Line line, double value) {
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value)) {
        line.text->append("null");
        return;
    }
    char buffer[64];
    // Seven significant digits hide the noise of a widened float: 0.1f prints as 0.1. Larger
    // values lose digits: 12345678.0 prints as 1.234568e+07.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    line.text->append(buffer, r.ptr);
}

void Trace::AppendInteger(Line line, std::int64_t value) {
    char buffer[32];
    // The longest value, -9223372036854775808, takes 20 characters, so the buffer suffices and no
    // error check is needed.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.text->append(buffer, r.ptr);
}

void Trace::AppendUnsigned(Line line, std::uint64_t value) {
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.text->append(buffer, r.ptr);
}

void Trace::AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(char(c));
            ++i;
        } else if (c < 0x20) {
            switch (c) {
                case '\n':
                    out.append("\\n");
                    break;
                case '\r':
                    out.append("\\r");
                    break;
                case '\t':
                    out.append("\\t");
                    break;
                default:
                    out.append("\\u00");
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 15]);
            }
            ++i;
        } else if (c < 0x80) {
            out.push_back(char(c));
            ++i;
        } else if (std::size_t n = Utf8Length(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            // Skips just the one bad byte, so decoding resumes at the next: a stray 0x80 before
            // "a" gives U+FFFD and then "a".
            ++i;
        }
    }
    out.push_back('"');
}

}  // namespace engine
