/*
 * Opens SDL's default audio device and feeds it from a callback that SDL runs on its own thread.
 * Open resets through Close, so it can be called again, and Close copes with a half-finished Open.
 * The source is shared by both threads: SetSource swaps it under the device lock, which SDL also
 * holds while the callback runs.
 */
#include "engine/render/AudioOutput.h"

#include <SDL2/SDL.h>
#include <cstring>

namespace engine {

AudioOutput::~AudioOutput() {
    Close();
}

bool AudioOutput::Open(std::string& error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio: no audio system (") + SDL_GetError() + "); running silent";
        return false;
    }
    _started = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        error = std::string("audio: no output device (") + SDL_GetError() + "); running silent";
        Close();
        return false;
    }
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioOutput::Close() {
    if (_device) SDL_CloseAudioDevice(_device);
    _device = 0;
    if (_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _started = false;
}

void AudioOutput::SetSource(Source source) {
    if (_device) SDL_LockAudioDevice(_device);
    _source = std::move(source);
    if (_device) SDL_UnlockAudioDevice(_device);
}

void AudioOutput::Callback(void* self, unsigned char* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    const int frames = bytes / int(sizeof(float) * kChannels);
    auto* samples = reinterpret_cast<float*>(stream);
    // Zeroed first because SDL hands over an uninitialized buffer: with no source, or one that
    // fills only part, the rest is silence.
    std::memset(stream, 0, std::size_t(bytes));
    if (output->_source) output->_source(samples, frames);
    output->_framesPulled += frames;
}

}  // namespace engine
