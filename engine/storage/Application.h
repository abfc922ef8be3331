#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// Identity of the application and its data folder (process-wide, as on a phone).
class Application {
public:
    static constexpr const char* identifier = "com.quillora.primalshot";
    static constexpr const char* companyName = "Quillora";
    static constexpr const char* productName = "PrimalShot";
    static constexpr const char* version = "0.1.0";

    /// The folder every save file and preference file lives in. Set by the front end at start-up
    /// (the platform's per-user data folder, or --data-dir); created when missing.
    static const std::filesystem::path& persistentDataPath();
    static bool SetPersistentDataPath(const std::filesystem::path& path);

    /// Frames per second the front end aims for; 0 or less: as fast as the display allows.
    static int targetFrameRate;
    /// The display's refresh rate in Hz, 0 when unknown (set by the front end).
    static int displayRefreshRate;
    /// The program is asked to stop at the end of the frame.
    static void Quit() { quitRequested = true; }
    static bool quitRequested;
};

}  // namespace engine
