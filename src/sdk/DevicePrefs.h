#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Quillora {

/// SDK preferences stored under the device's unique identifier followed by the key. A value an older
/// version stored under the bare key is moved to the scoped key the first time it is read.
class DevicePrefs {
public:
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetBool(std::string_view key, bool value);
    static bool HasKey(std::string_view key);
    static std::string PerDeviceKey(std::string_view key);

    /// Where the device identifier comes from (the platform's device information). Read once, on first use.
    static void SetDeviceIdentifierSource(std::function<std::string()> source);
    /// Forgets the cached prefix (a new process, in tests).
    static void ResetForTests();

private:
    static const std::string& Prefix();
};

}  // namespace Quillora
