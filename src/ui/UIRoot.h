#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
class RectTransform;
}  // namespace engine

namespace UI {

/// The UI canvas of a level scene: one container per drawing layer, a higher index drawn above a lower.
class UIRoot : public engine::Component {
public:
    PRIMAL_COMPONENT(UIRoot);
    static void Describe(engine::Fields& f);

    /// At least kLayerCount containers, in drawing order.
    std::vector<engine::Ref<engine::RectTransform>> layers;

    /// The container of a layer; null (with an error line) when the index has none.
    engine::RectTransform* Layer(int index) const;
};

}  // namespace UI
