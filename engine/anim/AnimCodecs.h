/*
 * Gives the serializer a JSON form for two animation types: a spline as an object, a lifetime
 * curve as an array of timed keys. The spline functions are only declared here, while the curve
 * codec is a template and so is defined in place. Reading a curve parses key by key into a local
 * copy and hands it over only if all keys passed; writing walks the keys out in the same shape.
 */
#pragma once
// How content files write the animation library's value types whose state is private.
#include <string>
#include <type_traits>

#include <glm/vec4.hpp>

#include "engine/anim/LifetimeCurve.h"
#include "engine/anim/Spline.h"
#include "engine/serial/Fields.h"

namespace engine {

/// {"type": "CatmullRom", "closed": false, "samplesPerSegment": 32, "knots": [{"position": [x, y, z],
/// "tangentIn": [..], "tangentOut": [..]}]}. Built through Spline's setters, so its version is fresh.
template <>
struct FieldCodec<Spline> {
    static bool Read(const Json& j, Spline& out, ReadContext& ctx);
    static void Write(const Spline& spline, Json& out, WriteContext& ctx);
};

/// [{"time": 0, "value": v}, ...]: at most kMaxKeys keys, times 0–1. Colour curves (glm::vec4) take
/// colour values ("#RRGGBBAA", [r, g, b, a]).
template <class T>
struct FieldCodec<LifetimeCurve<T>> {
    static bool Read(const Json& j, LifetimeCurve<T>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Expected("an array of keys {\"time\", \"value\"}", j);
        constexpr int kMax = LifetimeCurve<T>::kMaxKeys;
        if (j.size() > static_cast<std::size_t>(kMax))
            return ctx.Fail("a curve holds at most " + std::to_string(kMax) + " keys, got " +
                            std::to_string(j.size()));
        // The curve field's range is not meant for its times and values.
        const FieldOptions* saved = ctx.options;
        // Both early returns lie above this line and none lies between it and the restore below,
        // so the caller gets its options back even when a key fails.
        ctx.options = nullptr;
        // An empty array is accepted and yields a curve without keys.
        LifetimeCurve<T> curve;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PointerScope scope(ctx, i);
            // ReadKey stands left of the && so that it still runs after a failure, and one pass
            // reports the errors of all keys.
            ok = ReadKey(j[i], curve, ctx) && ok;
        }
        ctx.options = saved;
        // On failure out keeps its former value.
        if (ok) out = curve;
        return ok;
    }
    static void Write(const LifetimeCurve<T>& curve, Json& out, WriteContext& ctx) {
        out = Json::array();
        for (int i = 0; i < curve.keyCount(); ++i) {
            const auto& key = curve.key(i);
            Json value;
            // Must match the same test in ReadKey, or colours would be written in one form and
            // read in another.
            if constexpr (std::is_same_v<T, glm::vec4>) {
                const float rgba[4] = {key.value.x, key.value.y, key.value.z, key.value.w};
                value = detail::WriteColor(rgba);
            } else {
                FieldCodec<T>::Write(key.value, value, ctx);
            }
            out.push_back(Json{{"time", detail::WriteFloat(key.time)}, {"value", std::move(value)}});
        }
    }

private:
    static bool ReadKey(const Json& k, LifetimeCurve<T>& curve, ReadContext& ctx) {
        if (!k.is_object()) return ctx.Expected("a key {\"time\", \"value\"}", k);
        bool ok = true;
        for (auto it = k.begin(); it != k.end(); ++it) {
            if (it.key() == "time" || it.key() == "value") continue;
            PointerScope scope(ctx, it.key());
            ok = ctx.UnknownKey(it.key(), "a curve key") && ok;
        }
        // Checked after the unknown keys, so a misspelt "tme" is reported by name before the
        // missing "time".
        if (!k.contains("time") || !k.contains("value")) return ctx.Fail("a key needs \"time\" and \"value\"");
        float time = 0;
        T value{};
        {
            PointerScope scope(ctx, "time");
            if (FieldCodec<float>::Read(k["time"], time, ctx)) {
                // Both ends are allowed: 0 and 1 pass, 1.2 fails.
                if (time < 0 || time > 1) ok = ctx.Fail(std::to_string(time) + " is outside the life (0 to 1)");
            } else {
                ok = false;
            }
        }
        {
            PointerScope scope(ctx, "value");
            if constexpr (std::is_same_v<T, glm::vec4>) {
                float rgba[4];
                if (detail::ReadColor(k["value"], rgba, ctx)) {
                    value = {rgba[0], rgba[1], rgba[2], rgba[3]};
                } else {
                    ok = false;
                }
            } else {
                ok = FieldCodec<T>::Read(k["value"], value, ctx) && ok;
            }
        }
        // Adds only a fully valid key. The size check in Read has already limited the number of
        // calls to kMaxKeys.
        if (ok) curve.AddKey(time, value);
        return ok;
    }
};

}  // namespace engine
