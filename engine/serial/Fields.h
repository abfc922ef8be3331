#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/serial/FieldList.h"
#include "engine/serial/Json.h"
#include "engine/serial/ReadContext.h"
#include "engine/serial/WriteContext.h"

namespace engine {

class Fields;

/// How a value type is read from and written to JSON. FieldCodec.h covers scalars, strings, named
/// enums, glm vectors and quaternions, colours, std::vector/std::array, nested structs with Describe,
/// Ref<T>, PrefabRef and AssetRef<T>. A project type gets its own by specialising this template with
///     static bool Read(const Json&, T&, ReadContext&);  static void Write(const T&, Json&, WriteContext&);
template <class T>
struct FieldCodec {};

template <class T>
concept HasFieldCodec = requires(const Json& j, T& v, const T& cv, ReadContext& r, Json& o, WriteContext& w) {
    { FieldCodec<T>::Read(j, v, r) } -> std::same_as<bool>;
    FieldCodec<T>::Write(cv, o, w);
};

/// A type whose serialized fields are listed by `static void Describe(Fields& f)`.
template <class T>
concept Describable = requires(Fields& f) {
    T::Describe(f);
};

namespace detail {

/// Stops the program with a message: a registration mistake is a programming error, found at start-up.
[[noreturn]] void RegistrationError(const std::string& message);
std::string Demangle(const char* name);

template <class O>
O& ObjectAs(void* object) {
    if constexpr (std::is_base_of_v<Component, O>) {
        return *static_cast<O*>(static_cast<Component*>(object));
    } else {
        return *static_cast<O*>(object);
    }
}

template <class T>
void* AsObject(T& value) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<Component*>(&value);
    } else {
        return &value;
    }
}

template <class T>
const void* AsObject(const T& value) {
    return AsObject(const_cast<T&>(value));
}

}  // namespace detail

/// The name a type goes by in content and messages: its registered name (kTypeName) when it has one.
template <class T>
std::string TypeLabel() {
    if constexpr (requires { T::kTypeName; }) {
        return T::kTypeName;
    } else {
        // The class name without its namespaces, as content names types.
        std::string name = detail::Demangle(typeid(T).name());
        if (name.find('<') == std::string::npos) {
            const auto colons = name.rfind("::");
            if (colons != std::string::npos) name.erase(0, colons + 2);
        }
        return name;
    }
}

/// Handed to `static void Describe(Fields& f)`; each call lists one serialized field.
///     static void Describe(engine::Fields& f) {
///         f.Field("maxHealth", &Enemy::maxHealth).Range(1, 100000);
///         f.Field("target", &Enemy::target);      // Ref<GameObject>: "@Path"
///         f.Color("tint", &Enemy::tint);          // glm::vec4 written as a colour
///     }
/// A base's fields come from calling Base::Describe(f) first. For a plain struct whose base is not its
/// first polymorphic base, name the owner: f.Field<Derived>("x", &Base::x).
class Fields {
public:
    Fields(FieldList& list, const std::type_info& type, bool forComponent, bool polymorphic)
        : _list(list), _type(type), _forComponent(forComponent), _polymorphic(polymorphic) {}

    template <class Owner = void, class C, class M>
    FieldOptions& Field(const char* name, M C::*member);
    /// A glm::vec4 read and written as a colour ("#RRGGBB", "#RRGGBBAA", [r, g, b, a] or {r, g, b, a}).
    template <class Owner = void, class C>
    FieldOptions& Color(const char* name, glm::vec4 C::*member);

private:
    template <class O>
    void CheckOwner(const char* name) const;
    FieldOptions& Add(std::unique_ptr<FieldBase> field);

    FieldList& _list;
    const std::type_info& _type;
    bool _forComponent;
    bool _polymorphic;
};

/// The field list of a describable type, built once on first use.
template <Describable T>
const FieldList& FieldsOf() {
    static const FieldList list = [] {
        FieldList l(TypeLabel<T>());
        Fields f(l, typeid(T), std::is_base_of_v<Component, T>, std::is_polymorphic_v<T>);
        T::Describe(f);
        return l;
    }();
    return list;
}

namespace detail {

template <class M>
constexpr bool kReadsInPlace = Describable<M> && !std::is_base_of_v<Object, M>;

template <class M>
bool CodecHasRefs() {
    if constexpr (requires { FieldCodec<M>::HasRefs(); }) {
        return FieldCodec<M>::HasRefs();
    } else {
        return false;
    }
}

template <class M>
void CodecRemap(M& value, const CloneMap& map) {
    if constexpr (requires { FieldCodec<M>::Remap(value, map); }) FieldCodec<M>::Remap(value, map);
}

/// Reads into `target` only when the whole value is good, so a bad value leaves the field alone.
/// Nested structs and the reference passes read in place (each inner field guards itself).
template <class M>
bool ReadValue(const Json& value, M& target, ReadContext& ctx) {
    if (ctx.refsOnly || kReadsInPlace<M>) return FieldCodec<M>::Read(value, target, ctx);
    M read{};
    if (!FieldCodec<M>::Read(value, read, ctx)) return false;
    target = std::move(read);
    return true;
}

template <class Owner, class C, class M>
class MemberField final : public FieldBase {
public:
    MemberField(std::string name, M C::*member) : FieldBase(std::move(name)), _member(member) {}

    bool Read(void* object, const Json& value, ReadContext& ctx) const override {
        const FieldOptions* saved = ctx.options;
        ctx.options = &options();
        const bool ok = ReadValue(value, ObjectAs<Owner>(object).*_member, ctx);
        ctx.options = saved;
        return ok;
    }
    void Write(const void* object, Json& out, WriteContext& ctx) const override {
        FieldCodec<M>::Write(ObjectAs<Owner>(const_cast<void*>(object)).*_member, out, ctx);
    }
    bool HasRefs() const override { return CodecHasRefs<M>(); }
    void Remap(void* object, const CloneMap& map) const override {
        CodecRemap(ObjectAs<Owner>(object).*_member, map);
    }

private:
    M C::*_member;
};

bool ReadColor(const Json& j, float (&rgba)[4], ReadContext& ctx);
Json WriteColor(const float (&rgba)[4]);

template <class Owner, class C>
class ColorField final : public FieldBase {
public:
    ColorField(std::string name, glm::vec4 C::*member) : FieldBase(std::move(name)), _member(member) {}

    bool Read(void* object, const Json& value, ReadContext& ctx) const override {
        if (ctx.refsOnly) return true;
        float rgba[4];
        if (!ReadColor(value, rgba, ctx)) return false;
        ObjectAs<Owner>(object).*_member = glm::vec4(rgba[0], rgba[1], rgba[2], rgba[3]);
        return true;
    }
    void Write(const void* object, Json& out, WriteContext&) const override {
        const glm::vec4& c = ObjectAs<Owner>(const_cast<void*>(object)).*_member;
        const float rgba[4] = {c.x, c.y, c.z, c.w};
        out = WriteColor(rgba);
    }
    bool HasRefs() const override { return false; }
    void Remap(void*, const CloneMap&) const override {}

private:
    glm::vec4 C::*_member;
};

}  // namespace detail

template <class O>
void Fields::CheckOwner(const char* name) const {
    if (_forComponent && !std::is_base_of_v<Component, O>)
        detail::RegistrationError("field '" + std::string(name) + "' of " + _list.typeName() +
                                  " is declared outside the component classes; name the owner: f.Field<" +
                                  _list.typeName() + ">(...)");
    if (!_forComponent && typeid(O) != _type && _polymorphic && !std::is_polymorphic_v<O>)
        detail::RegistrationError(
            "field '" + std::string(name) + "' of " + _list.typeName() +
            " is declared in a base that does not start the object; name the owner: f.Field<" +
            _list.typeName() + ">(...)");
}

template <class Owner, class C, class M>
FieldOptions& Fields::Field(const char* name, M C::*member) {
    using O = std::conditional_t<std::is_void_v<Owner>, C, Owner>;
    static_assert(std::is_base_of_v<C, O>, "the owner must derive from the class that declares the member");
    static_assert(HasFieldCodec<M>,
                  "this field type cannot be serialized: give it a FieldCodec or a Describe");
    static_assert(std::is_default_constructible_v<M>, "serialized field types must be default-constructible");
    CheckOwner<O>(name);
    return Add(std::make_unique<detail::MemberField<O, C, M>>(name, member));
}

template <class Owner, class C>
FieldOptions& Fields::Color(const char* name, glm::vec4 C::*member) {
    using O = std::conditional_t<std::is_void_v<Owner>, C, Owner>;
    static_assert(std::is_base_of_v<C, O>, "the owner must derive from the class that declares the member");
    CheckOwner<O>(name);
    return Add(std::make_unique<detail::ColorField<O, C>>(name, member));
}

}  // namespace engine

#include "engine/serial/FieldCodec.h"
