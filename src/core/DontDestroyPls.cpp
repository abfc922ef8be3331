/*
 * Awake claims a static reference for the first object and destroys any later one.
 */
#include "src/core/DontDestroyPls.h"

#include "engine/core/World.h"

namespace Util {

void DontDestroyPls::Awake() {
    if (_instance) {
        engine::Destroy(gameObject());
        return;
    }
    _instance = &gameObject();
    engine::DontDestroyOnLoad(gameObject());
}

}  // namespace Util
