/*
 * Gathers facts about a Linux machine from uname, sysconf, environment variables and text files
 * under /sys and /proc. The constructor first settles the data folder and the entropy source,
 * since loading or making the identifier needs them, then reads the remaining fixed facts and
 * caches them in members. Battery state and the time zone offset are worked out on each call, as
 * they can change while the program runs. A fact that cannot be read gets a fallback value.
 */
#include "engine/platform/desktop/DesktopDeviceInfo.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <sys/utsname.h>
#include <unistd.h>

#include "engine/core/Debug.h"
#include "engine/storage/Application.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {

/// First line of a small text file, trimmed; empty when it cannot be read.
std::string ReadLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

bool IsIdentifier(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Fills from the last digit back, four bits at a time, so leading zeros are kept: 255 gives
// fourteen zeros and then "ff". Two results joined make the 32 digits IsIdentifier expects.
std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return out;
}

}  // namespace

DesktopDeviceInfo::DesktopDeviceInfo(DesktopDeviceSettings settings) : _settings(std::move(settings)) {
    if (_settings.dataFolder.empty()) _settings.dataFolder = Application::persistentDataPath();
    if (!_settings.entropy) {
        _settings.entropy = [] {
            std::random_device device;
            // Each draw is a 32-bit unsigned int, so two are combined; the cast comes before the
            // shift because the upper half would not fit otherwise.
            return (std::uint64_t(device()) << 32) ^ device();
        };
    }
    _id = LoadOrCreateIdentifier();

    utsname names{};
    const bool haveNames = ::uname(&names) == 0;
    _osName = haveNames ? names.sysname : "Linux";
    _osVersion = haveNames ? names.release : "unknown";
    const std::string vendor = ReadLine(Sys("sys/class/dmi/id/sys_vendor"));
    const std::string product = ReadLine(Sys("sys/class/dmi/id/product_name"));
    // The machine architecture is used only when both lines are empty; with just one present, no
    // stray space is added.
    _model = vendor.empty() && product.empty()
                 ? std::string("Desktop ") + (haveNames ? names.machine : "")
                 : vendor + (vendor.empty() || product.empty() ? "" : " ") + product;

    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
    // Multiplied as long long, then shifted to get MB: 4194304 pages of 4096 bytes give 16384. If
    // either call fails with -1, the size stays 0.
    if (pages > 0 && pageSize > 0)
        _memoryMB = static_cast<int>((static_cast<long long>(pages) * pageSize) >> 20);
    _processors = static_cast<int>(std::thread::hardware_concurrency());

    // The highest clock the first core reaches; /proc/cpuinfo's current clock when there is no cpufreq.
    const std::string maxKHz = ReadLine(Sys("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    if (!maxKHz.empty()) {
        // The file holds kHz, so 3600000 becomes 3600.
        _frequencyMHz = static_cast<int>(std::strtol(maxKHz.c_str(), nullptr, 10) / 1000);
    } else {
        std::ifstream cpuinfo(Sys("proc/cpuinfo"));
        for (std::string line; std::getline(cpuinfo, line);) {
            // rfind with position 0 is a prefix test; the first matching line decides and ends the
            // loop.
            if (line.rfind("cpu MHz", 0) != 0) continue;
            if (auto colon = line.find(':'); colon != std::string::npos)
                _frequencyMHz = static_cast<int>(std::strtod(line.c_str() + colon + 1, nullptr));
            break;
        }
    }

    std::string locale = _settings.locale;
    // Earlier names win, and a configured locale beats them all. A variable set to empty text
    // counts as unset, since the next round tests for emptiness.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!locale.empty()) break;
        if (const char* value = std::getenv(variable)) locale = value;
    }
    _language = LanguageTag(locale);
}

// Returns the saved identifier in lower case when it is valid. A malformed or unreadable file is
// passed to SetAside before a new identifier is written to the same path. If that write fails, the
// new identifier still serves this run.
std::string DesktopDeviceInfo::LoadOrCreateIdentifier() const {
    const std::filesystem::path file = _settings.dataFolder / idFileName;
    AtomicFile::ReadResult read = AtomicFile::Read(file);
    if (read.status == AtomicFile::Status::Ok) {
        std::string text = read.content;
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        if (IsIdentifier(text)) {
            for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        }
        AtomicFile::SetAside(file, "DeviceInfo", "not a 32-digit hex identifier");
    } else if (read.status == AtomicFile::Status::Unreadable) {
        AtomicFile::SetAside(file, "DeviceInfo", read.error);
    }
    std::string id = Hex(_settings.entropy()) + Hex(_settings.entropy());
    std::string error;
    if (!AtomicFile::Write(file, id + "\n", &error))
        Debug::LogError("DeviceInfo: cannot keep the device identifier (it will change at the next start): " +
                        error);
    return id;
}

std::filesystem::path DesktopDeviceInfo::FindBattery() const {
    std::error_code ec;
    // Given an error code, the iterator starts at the end when the folder cannot be opened, so the
    // result is an empty path, meaning no battery. Otherwise the first entry of type "Battery" is
    // taken.
    for (auto& entry : std::filesystem::directory_iterator(Sys("sys/class/power_supply"), ec))
        if (ReadLine(entry.path() / "type") == "Battery") return entry.path();
    return {};
}

float DesktopDeviceInfo::batteryLevel() const {
    const auto battery = FindBattery();
    if (battery.empty()) return -1;
    const std::string capacity = ReadLine(battery / "capacity");
    if (capacity.empty()) return -1;
    char* end = nullptr;
    const long percent = std::strtol(capacity.c_str(), &end, 10);
    // If end has not moved, no digits were parsed; without this test, such text would pass as a
    // charge of 0.
    if (end == capacity.c_str() || percent < 0 || percent > 100) return -1;
    return static_cast<float>(percent) / 100.f;
}

BatteryStatus DesktopDeviceInfo::batteryStatus() const {
    const auto battery = FindBattery();
    if (battery.empty()) return BatteryStatus::Unknown;
    const std::string status = ReadLine(battery / "status");
    if (status == "Charging") return BatteryStatus::Charging;
    if (status == "Discharging") return BatteryStatus::Discharging;
    // The system file spells this with a space, unlike the name ToString gives.
    if (status == "Not charging") return BatteryStatus::NotCharging;
    if (status == "Full") return BatteryStatus::Full;
    return BatteryStatus::Unknown;
}

int DesktopDeviceInfo::timeZoneOffsetMinutes() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC with daylight saving included: 19800 gives 330.
    return static_cast<int>(local.tm_gmtoff / 60);
}

std::string DesktopDeviceInfo::LanguageTag(std::string_view locale) {
    // Cuts the encoding or modifier; when neither mark is found, substr keeps the whole text.
    // "sr_RS@latin" becomes "sr_RS" here and "sr-RS" below.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    std::string tag(locale);
    for (auto& c : tag)
        if (c == '_') c = '-';
    return tag;
}

}  // namespace engine
