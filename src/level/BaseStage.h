#pragma once
#include "engine/core/Component.h"
#include "engine/serial/TypeNames.h"

namespace engine {
class Fields;
}

namespace Level {

/// Base of the stages a level root runs one after another. The stage kinds add activation, success
/// and failure; so far a stage only marks its place in the level's order.
class BaseStage : public engine::Component {
public:
    PRIMAL_COMPONENT(BaseStage);
    static void Describe(engine::Fields&) {}
    ~BaseStage() override = 0;
};

inline BaseStage::~BaseStage() = default;

}  // namespace Level
