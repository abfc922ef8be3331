#pragma once

namespace engine {

class TypeRegistry;

/// AudioSource, and the engine's stand-in clips in AudioClipLibrary ("ui/click", "ui/beep"), for
/// content files.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
