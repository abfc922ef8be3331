/*
 * Pairs a shared pointer to a typed config asset with the path that names it, and converts the
 * pair from and to JSON. Reading hands the path to the context's linker and casts the untyped
 * pointer it gets back; writing needs just the path. Copies share one asset, so a change made
 * through one is seen through the others.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/serial/TypeRegistry.h"

namespace engine {

/// A shared config asset (weapon stats, prices, levels...): loaded once per run from content/config
/// and handed to everything that names it. In content: "asset:weapons" (or "asset:config/weapons").
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> asset, std::string path) : _asset(std::move(asset)), _path(std::move(path)) {}

    // Returns null for an empty reference, whereas the two operators below log an error and abort.
    T* get() const { return _asset.get(); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return _asset != nullptr; }
    /// The asset's path under content/config, without ".json".
    const std::string& path() const { return _path; }
    const std::shared_ptr<T>& shared() const { return _asset; }

private:
    T* Checked() const {
        if (_asset == nullptr) {
            Debug::LogError("AssetRef: the asset was never set or failed to load, and was dereferenced");
            std::abort();
        }
        return _asset.get();
    }

    std::shared_ptr<T> _asset;
    std::string _path;
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static bool Read(const Json& j, AssetRef<T>& out, ReadContext& ctx) {
        // Null is a valid value and gives an empty reference, matching what Write puts out for
        // one.
        if (j.is_null()) {
            out = {};
            return true;
        }
        constexpr const char* kWhat = "a config asset (\"asset:path\")";
        if (!j.is_string()) return ctx.Expected(kWhat, j);
        const auto& text = j.get_ref<const std::string&>();
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test.
        if (text.rfind("asset:", 0) != 0) return ctx.Expected(kWhat, j);
        if (ctx.linker == nullptr) return ctx.Fail("config assets cannot be named here");
        const TypeInfo& type = TypeRegistry::Global().Add<T>();
        std::shared_ptr<void> asset;
        // The asset comes back as shared_ptr<void> and the static cast below checks nothing, which
        // is why the expected type goes along with the request.
        if (!ctx.linker->LinkAsset(std::string_view(text).substr(6), type, asset, ctx)) return false;
        // Dropping the 6 characters of the prefix turns "asset:weapons" into "weapons"; Write puts
        // the prefix back.
        out = AssetRef<T>(std::static_pointer_cast<T>(asset), text.substr(6));
        return true;
    }
    static void Write(const AssetRef<T>& ref, Json& out, WriteContext&) {
        // The pointer decides, not the path: a reference with a path but no asset is written as
        // null.
        if (!ref) {
            out = nullptr;
        } else {
            out = "asset:" + ref.path();
        }
    }
};

}  // namespace engine
