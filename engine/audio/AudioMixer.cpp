/*
 * Mixes the voices of all registered sources into interleaved stereo. With a device attached, the
 * end of each frame tops up a ring buffer that ReadForDevice drains; without one, the same mixing
 * runs for the elapsed time and its output is dropped, so sounds still advance and end. Playback
 * state lives in the voices, as positions in clip frames.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {
constexpr float kMaxPitch = 16.f;
}

AudioMixer::AudioMixer(World& world) : _world(world) {
    _sources.reserve(64);
}

AudioMixer::~AudioMixer() {
    // Sources outliving the mixer (only during world teardown) must not call back into it.
    for (AudioSource* source : _sources) source->_mixer = nullptr;
}

bool AudioMixer::SetSampleRate(int sampleRate) {
    if (_ring) {
        Debug::LogError("AudioMixer: the sample rate cannot change while a device is attached");
        return false;
    }
    if (sampleRate != 44100 && sampleRate != 48000) {
        Debug::LogError("AudioMixer: sample rate " + std::to_string(sampleRate) +
                        " Hz (44100 or 48000 only)");
        return false;
    }
    // Voice positions count clip frames, not output frames, so playing sounds keep their place
    // across the change.
    _sampleRate = sampleRate;
    return true;
}

void AudioMixer::Add(AudioSource& source) {
    // A source listed twice would be mixed twice per pass, sounding louder and advancing at double
    // speed.
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) _sources.push_back(&source);
}

void AudioMixer::Remove(AudioSource& source) {
    // The last source fills the gap instead of shifting the rest; order does not matter to a sum.
    auto it = std::find(_sources.begin(), _sources.end(), &source);
    if (it == _sources.end()) return;
    *it = _sources.back();
    _sources.pop_back();
}

void AudioMixer::MixVoice(AudioSource::Voice& voice, float gain, float pitch, bool loop, float* out,
                          std::size_t frames) const {
    const AudioClip& clip = *voice.clip;
    const std::size_t length = clip.frames();
    if (length == 0) {
        voice.active = false;
        return;
    }
    if (!(pitch > 0)) return;  // pitch 0 holds the sound where it is
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output moves 0.91875
    // per frame.
    const double step = static_cast<double>(std::min(pitch, kMaxPitch)) * clip.sampleRate() / _sampleRate;
    const double end = static_cast<double>(length);
    double pos = voice.position;

    if (gain <= 0) {
        // Silent (muted or volume 0): only the position moves.
        pos += step * static_cast<double>(frames);
    } else {
        const float* s = clip.samples().data();
        const bool stereo = clip.channels() == 2;
        for (std::size_t f = 0; f < frames; ++f) {
            if (pos >= end) {
                if (!loop) break;
                // fmod rather than one subtraction, because a step can be longer than a very short
                // clip.
                pos = std::fmod(pos, end);
            }
            const std::size_t i = static_cast<std::size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(i));
            std::size_t j = i + 1;
            // The last frame blends into the first when looping and holds its own value otherwise.
            // In a loop of 4 frames, position 3.25 mixes frame 3 with a quarter of frame 0.
            if (j >= length) j = loop ? 0 : i;
            if (stereo) {
                const float l = s[2 * i] + (s[2 * j] - s[2 * i]) * frac;
                const float r = s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * frac;
                out[2 * f] += l * gain;
                out[2 * f + 1] += r * gain;
            } else {
                const float m = (s[i] + (s[j] - s[i]) * frac) * gain;
                out[2 * f] += m;
                out[2 * f + 1] += m;
            }
            pos += step;
        }
    }
    // Catches a position that passed the end on the last output frame or in the silent branch, so
    // a muted sound still finishes on time.
    if (pos >= end) {
        if (loop) {
            pos = std::fmod(pos, end);
        } else {
            voice.active = false;
            pos = end;
        }
    }
    voice.position = pos;
}

void AudioMixer::Mix(float* out, std::size_t frames) {
    // Cleared first because voices add to the buffer; a global pause then simply leaves silence.
    std::fill(out, out + frames * kChannels, 0.f);
    if (AudioListener::pause) return;
    const float master = std::clamp(AudioListener::volume, 0.f, 1.f);
    for (AudioSource* source : _sources) {
        if (source->_paused) continue;
        const float gain = source->mute ? 0.f : std::clamp(source->volume, 0.f, 1.f) * master;
        if (source->_main.active) MixVoice(source->_main, gain, source->pitch, source->loop, out, frames);
        // One-shots share the source's volume, mute and pitch but do not loop, even when the
        // source does.
        for (auto& shot : source->_oneShots)
            if (shot.active)
                MixVoice(shot, gain * std::max(shot.gain, 0.f), source->pitch, false, out, frames);
    }
    // Limited only after summing, so sources that cancel each other out are not cut off early.
    for (std::size_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void AudioMixer::Render(std::size_t frames, bool toDevice) {
    while (frames > 0) {
        // The scratch buffer holds one chunk, so longer requests are mixed piece by piece.
        const std::size_t n = std::min(frames, kChunkFrames);
        Mix(_scratch.data(), n);
        if (toDevice) _ring->Write(_scratch.data(), n * kChannels);
        frames -= n;
    }
}

void AudioMixer::AttachDevice(std::size_t bufferedFrames) {
    _bufferedFrames = std::max<std::size_t>(bufferedFrames, 64);
    // Twice the target, so a full refill always fits.
    _ring = std::make_unique<AudioRingBuffer>(_bufferedFrames * kChannels * 2);
    // Filled at once so the device finds sound before the first end of frame.
    Render(_bufferedFrames, true);
}

void AudioMixer::DetachDevice() {
    _ring.reset();
    _carry = 0;
}

std::size_t AudioMixer::ReadForDevice(float* out, std::size_t frames) {
    // The ring counts single samples, two per frame, hence the conversions here and in
    // OnEndOfFrame.
    const std::size_t wanted = frames * kChannels;
    const std::size_t got = _ring ? _ring->Read(out, wanted) : 0;
    if (got < wanted) {
        // A shortfall is padded with silence and counted once per call, however much was missing.
        std::fill(out + got, out + wanted, 0.f);
        _underruns.fetch_add(1, std::memory_order_relaxed);
    }
    return got / kChannels;
}

void AudioMixer::OnEndOfFrame() {
    if (_ring) {
        const std::size_t buffered = _ring->Size() / kChannels;
        // With a target of 1024 frames and 300 left, 724 are mixed.
        if (buffered < _bufferedFrames) Render(_bufferedFrames - buffered, true);
        return;
    }
    // The fraction is carried over: at 44100 Hz a frame of 1/144 s is 306.25 samples, and dropping
    // the 0.25 each time would let sounds fall behind the clock.
    _carry += static_cast<double>(_world.time.unscaledDeltaTime) * _sampleRate;
    const auto frames = static_cast<std::size_t>(_carry);
    _carry -= static_cast<double>(frames);
    if (!_sources.empty()) Render(frames, false);
}

}  // namespace engine
