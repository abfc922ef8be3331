#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioRingBuffer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

/// The software mixer: sums every enabled AudioSource into interleaved stereo float frames.
///
/// Threads. Sources are components, so all mixing happens on the main thread: at the end of each
/// frame the mixer renders ahead into a lock-free ring buffer, and the sound device's callback (on
/// its own thread) only drains that buffer through ReadForDevice. The callback never touches a
/// source, a clip or the mixer's lists, so no lock is needed and nothing blocks the device.
/// Without a device (headless runs) the end of frame renders as many frames as the frame lasted in
/// real time and discards them, so playback advances exactly as it would be heard. Tests call Mix.
///
/// Mixing allocates nothing; the output is clamped to -1..1.
class AudioMixer : public WorldSystem {
public:
    static constexpr int kChannels = 2;
    /// Frames rendered per pass into the internal scratch buffer.
    static constexpr std::size_t kChunkFrames = 512;

    explicit AudioMixer(World& world);
    ~AudioMixer() override;

    /// Output frames per second (48000 unless set).
    int sampleRate() const { return _sampleRate; }
    /// 44100 or 48000; refused (with an error line) while a device is attached.
    bool SetSampleRate(int sampleRate);

    /// Main thread: renders `frames` stereo frames into `out` (2 × frames floats), advancing every
    /// playing source. Honours AudioListener::volume and AudioListener::pause.
    void Mix(float* out, std::size_t frames);

    /// Main thread, before the device starts: from now on each end of frame keeps `bufferedFrames`
    /// frames rendered ahead for the device.
    void AttachDevice(std::size_t bufferedFrames);
    /// Main thread, after the device has stopped calling ReadForDevice.
    void DetachDevice();
    bool deviceAttached() const { return _ring != nullptr; }
    /// Device thread: copies `frames` stereo frames into `out`; missing frames are silence and count as
    /// an underrun. Returns the frames that were real audio.
    std::size_t ReadForDevice(float* out, std::size_t frames);
    /// Device reads that found too little audio (a frame of the game took longer than the buffer).
    std::uint64_t underruns() const { return _underruns.load(std::memory_order_relaxed); }

    /// Enabled sources known to the mixer.
    std::size_t sourceCount() const { return _sources.size(); }

    void OnEndOfFrame() override;

private:
    friend class AudioSource;
    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void MixVoice(AudioSource::Voice& voice, float gain, float pitch, bool loop, float* out,
                  std::size_t frames) const;
    void Render(std::size_t frames, bool toDevice);

    World& _world;
    int _sampleRate = 48000;
    std::vector<AudioSource*> _sources;
    std::unique_ptr<AudioRingBuffer> _ring;
    std::size_t _bufferedFrames = 0;
    /// Fraction of a frame carried between headless frames.
    double _carry = 0;
    std::array<float, kChunkFrames * kChannels> _scratch{};
    std::atomic<std::uint64_t> _underruns{0};
};

}  // namespace engine
