/*
 * Moves described objects between memory and JSON by matching keys to field names and letting each
 * field convert its own value. Reading takes two passes: the first reads the fields and reports
 * unknown keys, the second, with ctx.refsOnly set, revisits only fields that can hold references.
 * The cached HasRefs answer lets Remap skip types without such fields.
 */
#include "engine/serial/FieldList.h"

namespace engine {

const FieldBase* FieldList::Find(std::string_view name) const {
    for (const auto& f : _fields)
        if (f->name() == name) return f.get();
    return nullptr;
}

// j must be an object or null: nlohmann's key() throws on array elements, while null simply reads
// nothing.
bool FieldList::ReadObject(void* object, const Json& j, ReadContext& ctx,
                           std::initializer_list<std::string_view> reserved) const {
    // Success is judged by comparing error counts, so the results of the single Read calls can be
    // ignored.
    const std::size_t before = ctx.errorCount();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        bool isReserved = false;
        for (std::string_view r : reserved) isReserved = isReserved || r == key;
        if (isReserved) continue;
        const FieldBase* field = Find(key);
        if (ctx.refsOnly) {
            // Unknown keys were reported by the first pass.
            if (field != nullptr && field->HasRefs()) {
                PointerScope scope(ctx, key);
                field->Read(object, it.value(), ctx);
            }
            continue;
        }
        PointerScope scope(ctx, key);
        if (field == nullptr) {
            ctx.UnknownKey(key, _typeName);
            continue;
        }
        field->Read(object, it.value(), ctx);
    }
    return ctx.errorCount() == before;
}

bool FieldList::HasRefKeys(const Json& j) const {
    if (!j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Only the field's type matters: a reference key set to null still counts.
        const FieldBase* field = Find(it.key());
        if (field != nullptr && field->HasRefs()) return true;
    }
    return false;
}

void FieldList::WriteObject(const void* object, Json& out, WriteContext& ctx) const {
    // An existing object keeps the keys already in it; any other value is replaced.
    if (!out.is_object()) out = Json::object();
    for (const auto& f : _fields) {
        Json value;
        ctx.Push(f->name());
        f->Write(object, value, ctx);
        ctx.Pop();
        out[f->name()] = std::move(value);
    }
}

bool FieldList::HasRefs() const {
    // -1 means not computed yet. Later calls reuse the answer, so fields must all be added before
    // the first one.
    if (_hasRefs >= 0) return _hasRefs == 1;
    // A struct that lists itself (through a vector) would recurse forever; inside the recursion it
    // counts as reference-free and the outer call decides.
    if (_computingRefs) return false;
    _computingRefs = true;
    bool any = false;
    for (const auto& f : _fields) any = any || f->HasRefs();
    _computingRefs = false;
    _hasRefs = any ? 1 : 0;
    return any;
}

void FieldList::Remap(void* object, const CloneMap& map) const {
    if (!HasRefs()) return;
    for (const auto& f : _fields)
        if (f->HasRefs()) f->Remap(object, map);
}

}  // namespace engine
