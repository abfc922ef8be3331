#pragma once
#include <initializer_list>
#include <string_view>

namespace engine {

/// Fixed indices of the named layers (GameObject::layer). The table is the same for every world.
namespace Layer {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
/// Walkable ground: floor snaps and drop landings cast against it.
inline constexpr int Floor = 6;
inline constexpr int Player = 7;
inline constexpr int Enemy = 8;
/// Ragdoll muscles of living targets.
inline constexpr int Ragdoll = 9;
/// Drawn only by the charm preview camera.
inline constexpr int Preview = 10;
inline constexpr int Special = 11;
/// Surfaces that bullets may glance off.
inline constexpr int Shield = 12;
inline constexpr int Count = 32;
}  // namespace Layer

/// A set of layers as bits (bit n = layer n), and the name table.
struct LayerMask {
    int value = 0;

    /// The index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The name of a layer; empty for an unnamed or out-of-range index.
    static std::string_view LayerToName(int layer);
    /// The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    bool Contains(int layer) const { return layer >= 0 && layer < Layer::Count && (value >> layer) & 1; }
};

}  // namespace engine
