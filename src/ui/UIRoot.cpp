/*
 * Looks up a drawing layer's container by index and logs an error when there is none.
 */
#include "src/ui/UIRoot.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/serial/Fields.h"
#include "engine/ui/RectTransform.h"

namespace UI {

void UIRoot::Describe(engine::Fields& f) {
    f.Field("layers", &UIRoot::layers);
}

engine::RectTransform* UIRoot::Layer(int index) const {
    // With three layers, 0 to 2 are looked up; -1, 3 or an emptied reference gives null.
    engine::RectTransform* layer =
        index >= 0 && std::size_t(index) < layers.size() ? layers[std::size_t(index)].Get() : nullptr;
    if (layer == nullptr)
        engine::Debug::LogError("UIRoot '" + gameObject().name + "' has no layer " + std::to_string(index));
    return layer;
}

}  // namespace UI
