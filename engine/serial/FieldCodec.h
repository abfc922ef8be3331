/*
 * Converts field values between JSON and C++, with the FieldCodec specialization chosen at compile
 * time from the field's type. Read reports problems to the context and returns whether it
 * succeeded; Write fills a JSON value. Containers call the codec of their element and keep the
 * context's pointer in step, so an error names the exact element. Types that can contain
 * references also offer HasRefs and Remap, which containers and structs pass down. References
 * depend on two context flags: resolveRefs decides whether they are looked up, and refsOnly marks
 * a later pass over data that was already read.
 */
#pragma once
// Value codecs for the described fields; included by Fields.h.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/serial/EnumNames.h"
#include "engine/serial/Fields.h"

namespace engine {
namespace detail {

/// A JSON integer (or a float with no fraction) as sign and magnitude, so every integer type can check
/// its own range without overflow.
bool ReadWholeNumber(const Json& j, ReadContext& ctx, bool& negative, std::uint64_t& magnitude);
// Takes the lower bound signed and the upper bound unsigned so that one signature covers int64 and
// uint64 alike.
bool IntegerOutOfRange(const Json& j, ReadContext& ctx, const char* typeName, std::int64_t lo,
                       std::uint64_t hi);
/// The field's declared range, if any.
bool CheckDeclaredRange(double value, const Json& j, ReadContext& ctx);
// `out` is written only after the type limit and the declared range have both passed.
bool ReadFloating(const Json& j, ReadContext& ctx, double limit, const char* typeName, double& out);
/// A float written with the fewest digits that read back as the same float.
Json WriteFloat(float value);
// Accepts a name, a number or, for flags, a list of names; `value` keeps its content on failure.
bool ReadEnum(const Json& j, const EnumNameTable& table, std::int64_t& value, ReadContext& ctx);
Json WriteEnum(std::int64_t value, const EnumNameTable& table);
// Success does not imply a target: it is null for a JSON null and while ctx.resolveRefs is off.
bool ReadRef(const Json& j, const RefQuery& query, Object*& target, ReadContext& ctx);
Json WriteRef(const Object& target, bool asGameObject, WriteContext& ctx);
bool ReadVectorObject(const Json& j, int length, const char* what, ReadContext& ctx);

// Named by size and sign rather than by C++ type, so `long` and `long long` of the same width give
// the same message.
template <class T>
constexpr const char* IntegerTypeName() {
    constexpr bool s = std::is_signed_v<T>;
    switch (sizeof(T)) {
        case 1:
            return s ? "int8" : "uint8";
        case 2:
            return s ? "int16" : "uint16";
        case 4:
            return s ? "int32" : "uint32";
        default:
            return s ? "int64" : "uint64";
    }
}

}  // namespace detail

// Strict on purpose of type: the numbers 0 and 1 and the string "true" are refused.
template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Expected("true or false", j);
        out = j.get<bool>();
        return true;
    }
    static void Write(const bool& v, Json& out, WriteContext&) { out = v; }
};

// bool is an integral type in C++, so it is excluded here to keep numbers out of bool fields.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        bool negative = false;
        std::uint64_t magnitude = 0;
        if (!detail::ReadWholeNumber(j, ctx, negative, magnitude)) return false;
        constexpr std::int64_t lo = static_cast<std::int64_t>(std::numeric_limits<T>::min());
        constexpr std::uint64_t hi = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        // A negative value is compared one step towards zero, so the minimum can be handled
        // without overflow. For int8, lo is -128 and -(lo + 1) is 127: magnitude 128 gives 127 and
        // fits, 129 gives 128 and does not. Unsigned types have lo = 0 and refuse negative input.
        const bool fits =
            negative ? (lo < 0 && magnitude - 1 <= static_cast<std::uint64_t>(-(lo + 1))) : magnitude <= hi;
        if (!fits) return detail::IntegerOutOfRange(j, ctx, detail::IntegerTypeName<T>(), lo, hi);
        // Undoes the same shift: magnitude 128 becomes -127 - 1 = -128. Negating the magnitude
        // directly would overflow for the int64 minimum.
        const T value = negative ? static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1)
                                 : static_cast<T>(magnitude);
        // The declared range is checked after the type's own range, on the converted value, and
        // before `out` is touched.
        if (!detail::CheckDeclaredRange(static_cast<double>(value), j, ctx)) return false;
        out = value;
        return true;
    }
    static void Write(const T& v, Json& out, WriteContext&) { out = v; }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldCodec<T> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        double value = 0;
        if (!detail::ReadFloating(j, ctx, static_cast<double>(std::numeric_limits<T>::max()),
                                  sizeof(T) == sizeof(float) ? "float" : "double", value))
            return false;
        out = static_cast<T>(value);
        return true;
    }
    static void Write(const T& v, Json& out, WriteContext&) {
        // Floats go through their shortest text so that a file shows 0.1 and not the widened
        // digits; a double needs no such step.
        if constexpr (std::is_same_v<T, float>) {
            out = detail::WriteFloat(v);
        } else {
            out = static_cast<double>(v);
        }
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Expected("a string", j);
        out = j.get<std::string>();
        return true;
    }
    static void Write(const std::string& v, Json& out, WriteContext&) { out = v; }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    // Turns a missing name table into a readable compile error.
    static_assert(NamedEnum<E>, "name the enumeration's values with PRIMAL_ENUM_NAMES(Enum, A, B, ...)");
    static bool Read(const Json& j, E& out, ReadContext& ctx) {
        std::int64_t value = 0;
        if (!detail::ReadEnum(j, EnumNamesOf<E>(), value, ctx)) return false;
        out = static_cast<E>(value);
        return true;
    }
    static void Write(const E& v, Json& out, WriteContext&) {
        out = detail::WriteEnum(static_cast<std::int64_t>(v), EnumNamesOf<E>());
    }
};

/// glm vectors: [x, y, z] or {"x": .., "y": .., "z": ..}.
template <glm::length_t L, class T, glm::qualifier Q>
struct FieldCodec<glm::vec<L, T, Q>> {
    static bool Read(const Json& j, glm::vec<L, T, Q>& out, ReadContext& ctx) {
        static constexpr const char* kAxes[4] = {"x", "y", "z", "w"};
        static const std::string kWhat = std::to_string(L) + " numbers";
        if (j.is_array()) {
            // The length must match exactly; missing components are not filled in and extra ones
            // are not ignored.
            if (j.size() != static_cast<std::size_t>(L))
                return ctx.Fail("expected " + kWhat + ", got an array of " + std::to_string(j.size()));
            bool ok = true;
            for (glm::length_t i = 0; i < L; ++i) {
                PointerScope scope(ctx, static_cast<std::size_t>(i));
                // Reading before `&& ok` lets later components be checked after a bad one, so one
                // load reports them all.
                ok = FieldCodec<T>::Read(j[static_cast<std::size_t>(i)], out[i], ctx) && ok;
            }
            return ok;
        }
        // This must succeed before the loop below, because indexing a const JSON object with a
        // missing key is undefined behaviour in the JSON library.
        if (!detail::ReadVectorObject(j, static_cast<int>(L), kWhat.c_str(), ctx)) return false;
        bool ok = true;
        for (glm::length_t i = 0; i < L; ++i) {
            PointerScope scope(ctx, kAxes[i]);
            ok = FieldCodec<T>::Read(j[kAxes[i]], out[i], ctx) && ok;
        }
        return ok;
    }
    static void Write(const glm::vec<L, T, Q>& v, Json& out, WriteContext& ctx) {
        out = Json::array();
        for (glm::length_t i = 0; i < L; ++i) {
            Json element;
            FieldCodec<T>::Write(v[i], element, ctx);
            out.push_back(std::move(element));
        }
    }
};

/// Rotations: [x, y, z, w] or {"x", "y", "z", "w"} as a quaternion, or [x, y, z] as Euler degrees.
template <class T, glm::qualifier Q>
struct FieldCodec<glm::qua<T, Q>> {
    static bool Read(const Json& j, glm::qua<T, Q>& out, ReadContext& ctx) {
        // The array length alone tells the two notations apart: three numbers are Euler degrees,
        // four are a quaternion.
        if (j.is_array() && j.size() == 3) {
            glm::vec3 euler{0};
            if (!FieldCodec<glm::vec3>::Read(j, euler, ctx)) return false;
            out = glm::qua<T, Q>(EulerToQuat(euler));
            return true;
        }
        if (j.is_array() && j.size() != 4)
            return ctx.Fail(
                "expected a rotation of 4 numbers (x, y, z, w) or 3 Euler angles, got an array of " +
                std::to_string(j.size()));
        glm::vec<4, T, Q> v{0};
        if (!FieldCodec<glm::vec<4, T, Q>>::Read(j, v, ctx)) return false;
        const T length = glm::length(v);
        // A quaternion of almost zero length has no direction to normalize. The negated comparison
        // also refuses NaN.
        if (!(length > T(1e-6))) return ctx.Fail("a rotation needs a quaternion of non-zero length");
        // Already unit length (a written rotation read back) stays bit-identical.
        if (std::abs(length - T(1)) > T(1e-6)) v /= length;
        // The glm constructor takes w first, while the JSON form has it last.
        out = glm::qua<T, Q>(v.w, v.x, v.y, v.z);
        return true;
    }
    static void Write(const glm::qua<T, Q>& q, Json& out, WriteContext& ctx) {
        // Reorders to x, y, z, w, the order Read expects, and leaves the number format to the
        // vector codec.
        FieldCodec<glm::vec<4, T, Q>>::Write(glm::vec<4, T, Q>(q.x, q.y, q.z, q.w), out, ctx);
    }
};

/// A colour type of the project (members r, g, b, a): "#RRGGBB", "#RRGGBBAA", [r, g, b(, a)] or {r, g, b, a}.
template <class T>
concept ColorLike = !Describable<T> && requires(T c) {
    { c.r } -> std::convertible_to<float>;
    { c.g } -> std::convertible_to<float>;
    { c.b } -> std::convertible_to<float>;
    { c.a } -> std::convertible_to<float>;
};

// Colour types that have their own Describe do not match ColorLike and are handled as plain
// structs.
template <ColorLike T>
struct FieldCodec<T> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        // A local buffer keeps `out` unchanged when some channel turns out to be bad.
        float rgba[4];
        if (!detail::ReadColor(j, rgba, ctx)) return false;
        out.r = rgba[0];
        out.g = rgba[1];
        out.b = rgba[2];
        out.a = rgba[3];
        return true;
    }
    static void Write(const T& c, Json& out, WriteContext&) {
        const float rgba[4] = {float(c.r), float(c.g), float(c.b), float(c.a)};
        out = detail::WriteColor(rgba);
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static bool Read(const Json& j, std::vector<E>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Expected("an array", j);
        // A fresh vector would drop the values read by the earlier pass, so this pass updates the
        // existing elements. Vectors of bool hold no references and simply take the normal path.
        if (ctx.refsOnly) {
            // Reference passes fill in what the first pass left: read in place.
            if constexpr (!std::is_same_v<E, bool>) {
                // Resizing keeps the elements already there and makes out[i] valid for each JSON
                // element.
                out.resize(j.size());
                bool ok = true;
                for (std::size_t i = 0; i < j.size(); ++i) {
                    PointerScope scope(ctx, i);
                    ok = FieldCodec<E>::Read(j[i], out[i], ctx) && ok;
                }
                return ok;
            }
        }
        // Elements start from their default value, so fields a struct element leaves out do not
        // inherit from the old element at that index.
        std::vector<E> result(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            PointerScope scope(ctx, i);
            if constexpr (std::is_same_v<E, bool>) {
                // std::vector<bool> hands out proxy objects that cannot bind to bool&, hence the
                // detour through a local.
                bool element = false;
                ok = FieldCodec<bool>::Read(j[i], element, ctx) && ok;
                result[i] = element;
            } else {
                ok = FieldCodec<E>::Read(j[i], result[i], ctx) && ok;
            }
        }
        // All or nothing: a single bad element leaves the previous vector in place.
        if (ok) out = std::move(result);
        return ok;
    }
    static void Write(const std::vector<E>& v, Json& out, WriteContext& ctx) {
        out = Json::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            Json element;
            // Push and Pop must stay paired around the element, so that a problem reported while
            // writing it carries its index and the next element starts from the same pointer.
            ctx.Push(i);
            if constexpr (std::is_same_v<E, bool>) {
                FieldCodec<bool>::Write(static_cast<bool>(v[i]), element, ctx);
            } else {
                FieldCodec<E>::Write(v[i], element, ctx);
            }
            ctx.Pop();
            out.push_back(std::move(element));
        }
    }
    static bool HasRefs() { return detail::CodecHasRefs<E>(); }
    static void Remap(std::vector<E>& v, const CloneMap& map) {
        // Elements of std::vector<bool> cannot be bound to auto&, and they have no references to
        // remap.
        if constexpr (!std::is_same_v<E, bool>)
            for (auto& e : v) detail::CodecRemap(e, map);
    }
};

// Fixed length: the JSON array must have exactly N elements.
template <class E, std::size_t N>
struct FieldCodec<std::array<E, N>> {
    static bool Read(const Json& j, std::array<E, N>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Expected("an array of " + std::to_string(N), j);
        if (j.size() != N)
            return ctx.Fail("expected an array of " + std::to_string(N) + ", got an array of " +
                            std::to_string(j.size()));
        // Starts as a copy of the current content, so struct elements keep fields the JSON does
        // not mention and a reference pass keeps what was read before.
        std::array<E, N> result = out;
        bool ok = true;
        for (std::size_t i = 0; i < N; ++i) {
            PointerScope scope(ctx, i);
            ok = FieldCodec<E>::Read(j[i], result[i], ctx) && ok;
        }
        // In the normal pass one bad element discards the whole result. In a reference pass the
        // result is stored anyway, so one unresolved reference does not cost the others.
        if (ok || ctx.refsOnly) out = std::move(result);
        return ok;
    }
    static void Write(const std::array<E, N>& v, Json& out, WriteContext& ctx) {
        out = Json::array();
        for (std::size_t i = 0; i < N; ++i) {
            Json element;
            ctx.Push(i);
            FieldCodec<E>::Write(v[i], element, ctx);
            ctx.Pop();
            out.push_back(std::move(element));
        }
    }
    // Depends on the element type alone, not on the content.
    static bool HasRefs() { return detail::CodecHasRefs<E>(); }
    static void Remap(std::array<E, N>& v, const CloneMap& map) {
        for (auto& e : v) detail::CodecRemap(e, map);
    }
};

/// A plain struct with its own Describe, written as a JSON object.
template <class T>
requires(Describable<T> && !std::is_base_of_v<Object, T>) struct FieldCodec<T> {
    // Hands over to the type's field list, which reads into `out` directly instead of into a copy.
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_object()) return ctx.Expected("an object (" + FieldsOf<T>().typeName() + ")", j);
        return FieldsOf<T>().ReadObject(detail::AsObject(out), j, ctx);
    }
    static void Write(const T& v, Json& out, WriteContext& ctx) {
        // Set up front so that a struct without fields is still written as {} and not as null.
        out = Json::object();
        FieldsOf<T>().WriteObject(detail::AsObject(v), out, ctx);
    }
    static bool HasRefs() { return FieldsOf<T>().HasRefs(); }
    static void Remap(T& v, const CloneMap& map) { FieldsOf<T>().Remap(detail::AsObject(v), map); }
};

/// Ref<GameObject>, Ref<SomeComponent> or Ref<Interface>: "@Path/To/Child", "@Path:Type" (resolved
/// within the same document once its tree is built) or "prefab:path" (the template's root).
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        static const std::string name = TypeLabel<T>();
        RefQuery query;
        query.wantsGameObject = std::is_same_v<T, GameObject>;
        // The resolver is not a template, so it gets the type test as a function pointer, together
        // with the type's id and label.
        query.accepts = &Accepts;
        query.want = &typeid(T);
        query.wantName = name;
        Object* target = nullptr;
        if (!detail::ReadRef(j, query, target, ctx)) return false;
        // Nothing has been looked up yet; storing the null target here would clear the reference.
        if (!ctx.resolveRefs) return true;
        // dynamic_cast is needed because T may be an interface that is not derived from Object. A
        // null target, from a JSON null, gives an empty reference.
        out = target != nullptr ? Ref<T>(dynamic_cast<T*>(target)) : Ref<T>();
        return true;
    }
    static void Write(const Ref<T>& ref, Json& out, WriteContext& ctx) {
        T* target = ref.Get();
        // Goes from T back to Object, again possibly across an interface. An empty reference, or a
        // target that is no Object, is written as null.
        const Object* object = target == nullptr ? nullptr : dynamic_cast<const Object*>(target);
        if (object == nullptr) {
            out = nullptr;
            return;
        }
        out = detail::WriteRef(*object, std::is_same_v<T, GameObject>, ctx);
    }
    static bool HasRefs() { return true; }
    // Redirects a reference after cloning. If its target was cloned too, it is pointed at the
    // clone; a target outside the map is kept, so the copy shares it with the original.
    static void Remap(Ref<T>& ref, const CloneMap& map) {
        if (ref.id().IsNull()) return;
        auto it = map.find(CloneKey(ref.id()));
        if (it != map.end()) ref = Ref<T>(dynamic_cast<T*>(it->second));
    }
    // Has the plain signature the query needs and uses the same cast as Read, so an accepted
    // object also converts there.
    static bool Accepts(const Object& object) { return dynamic_cast<const T*>(&object) != nullptr; }
};

}  // namespace engine
