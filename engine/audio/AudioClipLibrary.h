#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/serial/Fields.h"

namespace engine {

/// Clips by name, so content can name a sound ("clip": "ui/click"). Each name has a generator (usually
/// an AudioSynth formula) that runs on first use; the clip is then kept and shared for the run.
/// Main thread only, like loading.
class AudioClipLibrary {
public:
    using Generator = std::function<std::shared_ptr<const AudioClip>()>;

    /// Registering a name again replaces its generator (and forgets a clip already made).
    static void Register(std::string name, Generator generator);
    static bool Has(std::string_view name);
    /// The named clip, generated on first use; null for an unknown name or a generator that failed.
    static std::shared_ptr<const AudioClip> Get(std::string_view name);
    /// Registered names, sorted.
    static std::vector<std::string> Names();
    /// The name a clip was registered under; empty when it did not come from the library.
    static std::string NameOf(const AudioClip& clip);
};

/// A clip field in content: a name from AudioClipLibrary, or null for no clip.
template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static bool Read(const Json& j, std::shared_ptr<const AudioClip>& out, ReadContext& ctx);
    static void Write(const std::shared_ptr<const AudioClip>& clip, Json& out, WriteContext& ctx);
};

}  // namespace engine
