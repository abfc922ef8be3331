#pragma once
#include <filesystem>
#include <memory>

#include "engine/platform/HeadlessNotifications.h"

namespace engine {

/// Notifications whose channels, schedule and recently shown ones live in "notifications.json" of
/// the data folder, written atomically after every change, so a schedule survives restarts. A due
/// notification is shown as a log line on the next frame the game runs.
class DesktopNotifications final : public HeadlessNotifications {
public:
    static constexpr const char* fileName = "notifications.json";

    /// Reads the schedule of `folder`. An unreadable file is set aside with an error line and the
    /// schedule starts empty.
    explicit DesktopNotifications(const std::filesystem::path& folder,
                                  std::shared_ptr<WallClock> clock = nullptr);
    const std::filesystem::path& file() const { return _file; }

protected:
    void Changed() override;

private:
    std::filesystem::path _file;
};

}  // namespace engine
