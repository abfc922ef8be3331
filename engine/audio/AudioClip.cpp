/*
 * Checks sound data before wrapping it in an immutable shared clip, logging the reason and
 * returning null when it does not fit.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Debug.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<const AudioClip> {
        Debug::LogError("AudioClip '" + name + "': " + why);
        return nullptr;
    };
    if (channels != 1 && channels != 2)
        return fail("channel count " + std::to_string(channels) + " (mono or stereo only)");
    bool rateOk = false;
    for (int rate : kSampleRates) rateOk = rateOk || rate == sampleRate;
    if (!rateOk) return fail("sample rate " + std::to_string(sampleRate) + " Hz (44100 or 48000 only)");
    // Mono passes with any count, while 3 stereo samples fail. Zero samples pass too and make a
    // clip without frames, which the mixer ends as soon as it would play.
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        return fail(std::to_string(samples.size()) + " samples do not make whole stereo frames");
    return std::make_shared<const AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

}  // namespace engine
