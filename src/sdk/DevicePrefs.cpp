/*
 * Puts a per-device prefix in front of each key before going to PlayerPrefs. The prefix is fetched
 * from a settable source on first use and then shared by all calls, so the source has to be set
 * before the first read or write. String, int and float reads try the prefixed key, then the bare
 * one, and move a value found there. Writes touch the prefixed key alone.
 */
#include "src/sdk/DevicePrefs.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/storage/PlayerPrefs.h"

namespace Quillora {
namespace {

using engine::PlayerPrefs;

// "Missing" markers no stored value equals.
constexpr const char* kMissingText = "\x01quillora:missing\x01";
// This reserves INT_MIN: if it were stored, GetInt would treat it as absent.
constexpr int kMissingInt = INT_MIN;
constexpr float kMissingFloat = -FLT_MAX;

// The tolerance is about 3.4e32, so only values next to -FLT_MAX count as missing; 0 is about
// 3.4e38 away and counts as stored.
bool IsMissing(float v) { return std::abs(v - kMissingFloat) <= std::abs(kMissingFloat) * 1e-6f; }

std::function<std::string()>& Source() {
    static std::function<std::string()> source;
    return source;
}
std::optional<std::string>& CachedPrefix() {
    static std::optional<std::string> prefix;
    return prefix;
}

}  // namespace

void DevicePrefs::SetDeviceIdentifierSource(std::function<std::string()> source) { Source() = std::move(source); }
void DevicePrefs::ResetForTests() { CachedPrefix().reset(); }

const std::string& DevicePrefs::Prefix() {
    auto& prefix = CachedPrefix();
    // The optional tells "not fetched yet" from "fetched but empty", so even an empty identifier
    // is asked for once. With no source set, the prefix is empty and stays so until ResetForTests.
    if (!prefix) prefix = Source() ? Source()() : std::string();
    return *prefix;
}

std::string DevicePrefs::PerDeviceKey(std::string_view key) { return Prefix() + std::string(key); }

std::string DevicePrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string scoped = PerDeviceKey(key);
    std::string v = PlayerPrefs::GetString(scoped, kMissingText);
    // A prefixed value wins over a bare one. With prefix "abc" and key "vol", "abcvol" is tried
    // before "vol".
    if (v != kMissingText) return v;
    v = PlayerPrefs::GetString(key, kMissingText);
    if (v == kMissingText) return std::string(defaultValue);
    // Writing the new key before deleting the old one means the value is never absent from both.
    // The default is returned without being stored.
    PlayerPrefs::SetString(scoped, v);
    PlayerPrefs::DeleteKey(key);
    return v;
}

int DevicePrefs::GetInt(std::string_view key, int defaultValue) {
    const std::string scoped = PerDeviceKey(key);
    int v = PlayerPrefs::GetInt(scoped, kMissingInt);
    if (v != kMissingInt) return v;
    v = PlayerPrefs::GetInt(key, kMissingInt);
    if (v == kMissingInt) return defaultValue;
    PlayerPrefs::SetInt(scoped, v);
    PlayerPrefs::DeleteKey(key);
    return v;
}

float DevicePrefs::GetFloat(std::string_view key, float defaultValue) {
    const std::string scoped = PerDeviceKey(key);
    float v = PlayerPrefs::GetFloat(scoped, kMissingFloat);
    if (!IsMissing(v)) return v;
    v = PlayerPrefs::GetFloat(key, kMissingFloat);
    if (IsMissing(v)) return defaultValue;
    PlayerPrefs::SetFloat(scoped, v);
    PlayerPrefs::DeleteKey(key);
    return v;
}

bool DevicePrefs::GetBool(std::string_view key, bool defaultValue) {
    // Reads the prefixed key alone. Only a stored 1 is true; a 2, for example, reads as false.
    return PlayerPrefs::GetInt(PerDeviceKey(key), defaultValue ? 1 : 0) == 1;
}

void DevicePrefs::SetString(std::string_view key, std::string_view value) { PlayerPrefs::SetString(PerDeviceKey(key), value); }
void DevicePrefs::SetInt(std::string_view key, int value) { PlayerPrefs::SetInt(PerDeviceKey(key), value); }
void DevicePrefs::SetFloat(std::string_view key, float value) { PlayerPrefs::SetFloat(PerDeviceKey(key), value); }
void DevicePrefs::SetBool(std::string_view key, bool value) { PlayerPrefs::SetInt(PerDeviceKey(key), value ? 1 : 0); }

bool DevicePrefs::HasKey(std::string_view key) {
    // The bare key counts too, since a value stays there until a read moves it.
    return PlayerPrefs::HasKey(PerDeviceKey(key)) || PlayerPrefs::HasKey(key);
}

}  // namespace Quillora
