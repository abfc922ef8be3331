/*
 * Keeps one bot factory for the whole process and runs it on a given scene.
 */
#include "app/Autoplay.h"

#include <utility>

namespace primal {
namespace {

Autoplay::BotFactory& Factory() {
    // Created on first use, so registration from another file's static initialiser also works.
    static Autoplay::BotFactory factory;
    return factory;
}

}  // namespace

void Autoplay::SetBotFactory(BotFactory factory) {
    Factory() = std::move(factory);
}
bool Autoplay::Available() {
    return static_cast<bool>(Factory());
}
void Autoplay::CreateBot(engine::Scene& scene) {
    if (Factory()) Factory()(scene);
}

}  // namespace primal
