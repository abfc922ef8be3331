#pragma once
#include <atomic>
#include <functional>
#include <string>

namespace engine {

/// The sound card: an SDL audio device that pulls interleaved stereo float samples from a source. With
/// no device (or SDL_AUDIODRIVER=dummy) the program simply stays silent.
class AudioOutput {
public:
    /// Fills `frames` stereo frames (2 × frames floats, −1..1). Called on the audio thread: it must not
    /// touch the world; the mixer hands it what the main thread prepared.
    using Source = std::function<void(float* interleaved, int frames)>;

    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Opens the default device and starts pulling. False (and silent) with a reason when there is none.
    bool Open(std::string& error);
    void Close();
    bool isOpen() const { return _device != 0; }

    /// Replaces the source (null: silence), safely against the audio thread.
    void SetSource(Source source);
    /// Frames pulled so far (diagnostics).
    long long framesPulled() const { return _framesPulled.load(); }

private:
    static void Callback(void* self, unsigned char* stream, int bytes);

    unsigned _device = 0;
    Source _source;
    std::atomic<long long> _framesPulled{0};
    bool _started = false;
};

}  // namespace engine
