/*
 * Holds the parts of the field codecs that do not depend on a template type: numbers, colours,
 * enumerations, references and the key check for vectors. Each reader tests the JSON kind first,
 * reports problems through the context, and returns whether the value is usable. The writers pick
 * the most readable form that the matching reader understands, and fall back to plain numbers when
 * that form would lose something.
 */
#include "engine/serial/FieldCodec.h"

#include <charconv>
#include <cmath>

namespace engine::detail {

// ---- numbers --------------------------------------------------------------------------------------

bool ReadWholeNumber(const Json& j, ReadContext& ctx, bool& negative, std::uint64_t& magnitude) {
    // Must come before the integer test, because the JSON library's is_number_integer() is also
    // true for unsigned numbers, and values above the int64 maximum would be misread there.
    if (j.is_number_unsigned()) {
        negative = false;
        magnitude = j.get<std::uint64_t>();
        return true;
    }
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        negative = v < 0;
        // Adding 1 before negating avoids overflow at the int64 minimum, which has no positive
        // counterpart. For -128: -(-127) is 127, plus 1 gives 128.
        magnitude = negative ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 3.0 is accepted as 3, while 3.5 is reported as not being an integer.
        if (!std::isfinite(d) || d != std::floor(d)) return ctx.Expected("an integer", j);
        // 2^64: anything at or past it fits no integer type; the caller reports the range.
        constexpr double kLimit = 18446744073709551616.0;
        negative = d < 0;
        const double a = std::fabs(d);
        magnitude = a >= kLimit ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(a);
        if (negative && magnitude == 0) negative = false;
        return true;
    }
    return ctx.Expected("an integer", j);
}

// `lo` and `hi` only feed the message; the caller has already decided that the value does not fit.
bool IntegerOutOfRange(const Json& j, ReadContext& ctx, const char* typeName, std::int64_t lo,
                       std::uint64_t hi) {
    return ctx.Fail(j.dump() + " is out of range for " + typeName + " (" + std::to_string(lo) + " to " +
                    std::to_string(hi) + ")");
}

bool CheckDeclaredRange(double value, const Json& j, ReadContext& ctx) {
    const FieldOptions* options = ctx.options;
    if (options == nullptr || !options->hasRange) return true;
    // Both bounds are inclusive. A field without options or without a range has already passed.
    if (value >= options->min && value <= options->max) return true;
    return ctx.Fail(j.dump() + " is out of range (" + FormatNumber(options->min) + " to " +
                    FormatNumber(options->max) + ")");
}

bool ReadFloating(const Json& j, ReadContext& ctx, double limit, const char* typeName, double& out) {
    if (!j.is_number()) return ctx.Expected("a number", j);
    const double value = j.get<double>();
    // `limit` is the largest finite value of the target type, so the check happens before the
    // caller narrows. For a float field 1e39 is refused here instead of overflowing in the cast.
    if (!std::isfinite(value) || std::fabs(value) > limit)
        return ctx.Fail(j.dump() + " is out of range for a " + typeName);
    if (!CheckDeclaredRange(value, j, ctx)) return false;
    out = value;
    return true;
}

Json WriteFloat(float value) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value)) return nullptr;
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Going through text avoids the digits that plain widening would add: 0.1f widened is
    // 0.10000000149011612, but its shortest text "0.1" parses to the double 0.1, which is also
    // written as 0.1.
    double shortest = 0;
    std::from_chars(buffer, written.ptr, shortest);
    return shortest;
}

// ---- colours ------------------------------------------------------------------------------------

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadChannel(const Json& j, float& out, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Expected("a number from 0 to 1", j);
    const double v = j.get<double>();
    // Written as a negated test so that NaN fails as well.
    if (!(v >= 0 && v <= 1)) return ctx.Fail(j.dump() + " is out of range for a colour channel (0 to 1)");
    out = static_cast<float>(v);
    return true;
}

}  // namespace

// May leave `rgba` partly filled when it fails, so callers pass a scratch array and copy it only
// on success.
bool ReadColor(const Json& j, float (&rgba)[4], ReadContext& ctx) {
    constexpr const char* kWhat = "a colour (\"#RRGGBB\", \"#RRGGBBAA\", [r, g, b, a] or {r, g, b, a})";
    // Alpha is opaque unless the input gives one; "#RRGGBB", three-element arrays and objects
    // without "a" depend on this.
    rgba[3] = 1;
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return ctx.Expected(kWhat, j);
        // Runs three times for 7 characters and four times for 9. In "#FF8000", c = 1 reads "80",
        // which is 8 * 16 + 0 = 128, and stores 128 / 255.
        for (std::size_t c = 0; c * 2 + 1 < s.size(); ++c) {
            const int hi = HexDigit(s[1 + c * 2]);
            const int lo = HexDigit(s[2 + c * 2]);
            if (hi < 0 || lo < 0) return ctx.Expected(kWhat, j);
            rgba[c] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return true;
    }
    if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4)
            return ctx.Fail("expected a colour of 3 or 4 numbers, got an array of " +
                            std::to_string(j.size()));
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PointerScope scope(ctx, i);
            // The read stands left of && so that the remaining channels are still checked after a
            // failure and one pass reports each bad channel.
            ok = ReadChannel(j[i], rgba[i], ctx) && ok;
        }
        return ok;
    }
    if (j.is_object()) {
        static constexpr const char* kChannels[4] = {"r", "g", "b", "a"};
        bool ok = true;
        for (int c = 0; c < 4; ++c) {
            auto it = j.find(kChannels[c]);
            if (it == j.end()) {
                // Only alpha may be missing; r, g and b are required.
                if (c < 3) ok = ctx.Fail(std::string("the colour has no '") + kChannels[c] + "'");
                continue;
            }
            PointerScope scope(ctx, kChannels[c]);
            ok = ReadChannel(*it, rgba[c], ctx) && ok;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "r" || key == "g" || key == "b" || key == "a") continue;
            PointerScope scope(ctx, key);
            ok = ctx.UnknownKey(key, "a colour") && ok;
        }
        return ok;
    }
    return ctx.Expected(kWhat, j);
}

Json WriteColor(const float (&rgba)[4]) {
    // Hex when every channel is an exact 8-bit step, numbers otherwise so nothing is rounded away.
    int bytes[4];
    for (int c = 0; c < 4; ++c) {
        const float scaled = rgba[c] * 255.f;
        const float rounded = std::round(scaled);
        // The range test also catches NaN and runs before the cast to int. The last test repeats
        // the division ReadColor does, so hex is used only if it gives back the same float. For
        // 0.5 the scaled value is 127.5, which is no whole step, and the entire colour becomes an
        // array.
        if (!(rgba[c] >= 0 && rgba[c] <= 1) || std::fabs(scaled - rounded) > 1e-3f ||
            static_cast<float>(static_cast<int>(rounded)) / 255.f != rgba[c]) {
            Json out = Json::array();
            for (int k = 0; k < 4; ++k) out.push_back(WriteFloat(rgba[k]));
            return out;
        }
        bytes[c] = static_cast<int>(rounded);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int c = 0; c < 4; ++c) {
        // Full alpha is dropped because ReadColor fills in 1 when it is absent.
        if (c == 3 && bytes[3] == 255) break;
        text += kHex[bytes[c] >> 4];
        text += kHex[bytes[c] & 15];
    }
    return text;
}

// ---- enums --------------------------------------------------------------------------------------

bool ReadEnum(const Json& j, const EnumNameTable& table, std::int64_t& value, ReadContext& ctx) {
    auto unknown = [&](const std::string& name) {
        return ctx.Fail("unknown " + table.typeName() + " '" + name + "' (expected one of " +
                        table.NameList() + ")");
    };
    if (j.is_string()) {
        const auto& name = j.get_ref<const std::string&>();
        if (!table.Find(name, value)) return unknown(name);
        return true;
    }
    // Only flag enumerations take a list. An empty list combines to 0.
    if (table.flags() && j.is_array()) {
        std::int64_t combined = 0;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PointerScope scope(ctx, i);
            std::int64_t bit = 0;
            if (!j[i].is_string()) {
                ok = ctx.Expected("a " + table.typeName() + " name", j[i]);
            } else if (!table.Find(j[i].get_ref<const std::string&>(), bit)) {
                ok = unknown(j[i].get<std::string>());
            }
            combined |= bit;
        }
        // `value` changes only if each name in the list was known, so a bad list has no partial
        // effect.
        if (ok) value = combined;
        return ok;
    }
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // Checked before the conversion to int64, where a larger number would turn negative and
        // could match an unrelated enumerator.
        if (j.is_number_unsigned() &&
            j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return ctx.Fail(j.dump() + " is not a " + table.typeName() + " value");
        const std::int64_t v = j.get<std::int64_t>();
        bool known = table.HasValue(v);
        if (!known && table.flags()) {
            std::int64_t all = 0;
            // A combination needs no name of its own as long as its bits all occur in named
            // values. With 1, 2 and 4 named the mask is 7, so 5 passes and 8 is refused.
            for (const auto& e : table.entries()) all |= e.value;
            known = (v & ~all) == 0;
        }
        if (!known) return ctx.Fail(j.dump() + " is not a " + table.typeName() + " value");
        value = v;
        return true;
    }
    return ctx.Expected(table.flags() ? "a " + table.typeName() + " name or a list of names"
                                      : "a " + table.typeName() + " name",
                        j);
}

Json WriteEnum(std::int64_t value, const EnumNameTable& table) {
    // An exact name wins even for flags, so a named combination is written as one string instead
    // of a list.
    if (const std::string* name = table.NameOf(value)) return *name;
    if (table.flags()) {
        Json names = Json::array();
        std::int64_t covered = 0;
        for (const auto& e : table.entries()) {
            // Takes an entry only if its bits are all set in the value and it adds something new.
            // With A=1, B=2, AB=3, C=4, the value 7 gives A, B, C; AB is skipped because A and B
            // already cover it.
            if (e.value != 0 && (value & e.value) == e.value && (covered & e.value) != e.value) {
                names.push_back(e.name);
                covered |= e.value;
            }
        }
        // Bits that no name covers would be lost in a list, so such a value is written as a
        // number. A flag value of 0 without a name becomes an empty list, which reads back as 0.
        if (covered == value) return names;
    }
    return value;
}

// ---- references ---------------------------------------------------------------------------------

bool ReadRef(const Json& j, const RefQuery& query, Object*& target, ReadContext& ctx) {
    target = nullptr;
    // A JSON null is a valid empty reference, even where no resolver is available.
    if (j.is_null()) return true;
    constexpr const char* kWhat = "a reference (\"@Path\", \"@Path:Type\" or \"prefab:path\")";
    if (!j.is_string()) return ctx.Expected(kWhat, j);
    const auto& text = j.get_ref<const std::string&>();
    if (text.rfind('@', 0) != 0 && text.rfind("prefab:", 0) != 0) return ctx.Expected(kWhat, j);
    if (ctx.refs == nullptr) return ctx.Fail("object references only work in scenes and prefabs, not here");
    // While references are not being resolved, only the form of the text is checked; success then
    // comes with a null target, which the caller must not store.
    if (!ctx.resolveRefs) return true;
    // The caller's query is const, so the text goes into a copy.
    RefQuery q = query;
    q.text = text;
    return ctx.refs->Resolve(q, target, ctx);
}

Json WriteRef(const Object& target, bool asGameObject, WriteContext& ctx) {
    if (ctx.refs == nullptr) {
        ctx.Fail("object references cannot be written here");
        return nullptr;
    }
    return ctx.refs->Write(target, asGameObject, ctx);
}

// Checks the keys only, not the values; the codec reads the components afterwards and relies on
// each axis being present.
bool ReadVectorObject(const Json& j, int length, const char* what, ReadContext& ctx) {
    static constexpr const char* kAxes[4] = {"x", "y", "z", "w"};
    if (!j.is_object()) {
        std::string axes;
        for (int i = 0; i < length; ++i) axes += (i ? ", " : "") + std::string(kAxes[i]);
        return ctx.Expected(std::string(what) + " ([..] or {" + axes + "})", j);
    }
    bool ok = true;
    for (int i = 0; i < length; ++i)
        if (!j.contains(kAxes[i])) ok = ctx.Fail(std::string("missing '") + kAxes[i] + "'");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool axis = false;
        // Only the first `length` axes count, so "w" is an unknown key for a vector of three.
        for (int i = 0; i < length; ++i) axis = axis || it.key() == kAxes[i];
        if (axis) continue;
        PointerScope scope(ctx, it.key());
        ok = ctx.UnknownKey(it.key(), "a vector") && ok;
    }
    return ok;
}

}  // namespace engine::detail
