/*
 * Turns pulses into SDL rumble, or into log lines when no device can be used. The first Pulse
 * triggers Open, later ones reuse its outcome, and the destructor gives back whatever Open
 * acquired.
 */
#include "engine/platform/desktop/DesktopHaptics.h"

#include <string>

#include <SDL.h>

#include "engine/core/Debug.h"

namespace engine {

DesktopHaptics::DesktopHaptics(bool rumble) : _rumble(rumble) {}

DesktopHaptics::~DesktopHaptics() {
    // The device goes first, because it belongs to the subsystem that is shut down next.
    if (_device) SDL_HapticClose(static_cast<SDL_Haptic*>(_device));
    if (_subsystemStarted) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool DesktopHaptics::Open() {
    // The first outcome is kept, so a failed start warns once and a device plugged in later is not
    // picked up.
    if (_tried) return _device != nullptr;
    _tried = true;
    if (!_rumble) return false;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Debug::LogWarning(std::string("Haptics: no haptic support (") + SDL_GetError() +
                          "); pulses become log lines");
        return false;
    }
    // Recorded before the device checks, so the destructor balances the init even when no device
    // opens.
    _subsystemStarted = true;
    if (SDL_NumHaptics() <= 0) return false;
    SDL_Haptic* device = SDL_HapticOpen(0);
    if (device == nullptr) return false;
    if (SDL_HapticRumbleInit(device) != 0) {
        SDL_HapticClose(device);
        return false;
    }
    _device = device;
    Debug::Log(std::string("Haptics: rumbling ") + SDL_HapticName(0));
    return true;
}

void DesktopHaptics::Pulse(HapticStrength strength) {
    ++_pulses;
    if (Open()) {
        const float power = strength == HapticStrength::Light    ? 0.3f
                            : strength == HapticStrength::Medium ? 0.6f
                                                                 : 1.f;
        const Uint32 ms = strength == HapticStrength::Light    ? 20
                          : strength == HapticStrength::Medium ? 35
                                                               : 50;
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(_device), power, ms);
        return;
    }
    Debug::Log(std::string("Haptics: ") + ToString(strength) + " pulse");
}

}  // namespace engine
