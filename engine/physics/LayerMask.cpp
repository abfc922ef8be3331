/*
 * Translates between layer names, layer numbers and bit masks through one table built at compile
 * time.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace engine {
namespace {

// Indexed by layer number; a slot not assigned here keeps an empty name.
constexpr std::array<std::string_view, Layer::Count> kNames = [] {
    std::array<std::string_view, Layer::Count> names{};
    names[Layer::Default] = "Default";
    names[Layer::TransparentFX] = "TransparentFX";
    names[Layer::IgnoreRaycast] = "Ignore Raycast";
    names[Layer::Water] = "Water";
    names[Layer::UI] = "UI";
    names[Layer::Floor] = "Floor";
    names[Layer::Player] = "Player";
    names[Layer::Enemy] = "Enemy";
    names[Layer::Ragdoll] = "Ragdoll";
    names[Layer::Preview] = "Preview";
    names[Layer::Special] = "Special";
    names[Layer::Shield] = "Shield";
    return names;
}();

}  // namespace

// Exact, case-sensitive match; -1 when nothing fits. Without the check for an empty name, it would
// match the first unnamed slot.
int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < Layer::Count; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= Layer::Count) return {};
    return kNames[static_cast<std::size_t>(layer)];
}

// Sets one bit per known name: layers 1 and 3 give 2 | 8 = 10. Unknown names are skipped, repeats
// change nothing and an empty list gives 0.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace engine
