#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/serial/Json.h"
#include "engine/serial/ReadContext.h"
#include "engine/serial/WriteContext.h"

namespace engine {

/// Per-field settings, chained after Fields::Field: `f.Field("elasticity", &T::e).Range(0, 1);`
struct FieldOptions {
    bool hasRange = false;
    double min = 0;
    double max = 0;
    /// Numbers outside [lo, hi] are errors (applies to each element of vectors and lists too).
    FieldOptions& Range(double lo, double hi) {
        hasRange = true;
        min = lo;
        max = hi;
        return *this;
    }
};

/// One described field, type-erased. Objects travel as void*: a component as its Component*, any
/// other type as a pointer to itself (see detail::AsObject).
class FieldBase {
public:
    explicit FieldBase(std::string name) : _name(std::move(name)) {}
    virtual ~FieldBase() = default;
    FieldBase(const FieldBase&) = delete;
    FieldBase& operator=(const FieldBase&) = delete;

    const std::string& name() const { return _name; }
    FieldOptions& options() { return _options; }
    const FieldOptions& options() const { return _options; }

    /// Reads the value; on failure the field keeps what it held and the errors are on ctx.
    virtual bool Read(void* object, const Json& value, ReadContext& ctx) const = 0;
    virtual void Write(const void* object, Json& out, WriteContext& ctx) const = 0;
    /// Whether the value can hold object references (Ref<T>, directly or inside lists and structs).
    virtual bool HasRefs() const = 0;
    /// Points references at the copies listed in the map (Instantiate).
    virtual void Remap(void* object, const CloneMap& map) const = 0;

private:
    std::string _name;
    FieldOptions _options;
};

/// The described fields of one type, in description order.
class FieldList {
public:
    explicit FieldList(std::string typeName) : _typeName(std::move(typeName)) {}
    FieldList(FieldList&&) = default;

    const std::string& typeName() const { return _typeName; }
    const std::vector<std::unique_ptr<FieldBase>>& fields() const { return _fields; }
    const FieldBase* Find(std::string_view name) const;

    /// Reads every key of the object `j`; keys in `reserved` belong to the caller. Unknown keys are
    /// reported through ctx. A field that fails keeps its value; the others are still read.
    /// Returns false when any error was recorded.
    bool ReadObject(void* object, const Json& j, ReadContext& ctx,
                    std::initializer_list<std::string_view> reserved = {}) const;
    /// Whether `j` sets any field that can hold references.
    bool HasRefKeys(const Json& j) const;
    /// Adds every field to the JSON object `out`, in description order.
    void WriteObject(const void* object, Json& out, WriteContext& ctx) const;
    bool HasRefs() const;
    void Remap(void* object, const CloneMap& map) const;

private:
    friend class Fields;
    std::string _typeName;
    std::vector<std::unique_ptr<FieldBase>> _fields;
    mutable signed char _hasRefs = -1;
    mutable bool _computingRefs = false;
};

}  // namespace engine
