/*
 * Keeps the base class's schedule in step with a file: the constructor restores it and Changed
 * writes the whole serialized state back.
 */
#include "engine/platform/desktop/DesktopNotifications.h"

#include "engine/core/Debug.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

DesktopNotifications::DesktopNotifications(const std::filesystem::path& folder,
                                           std::shared_ptr<WallClock> clock)
    : HeadlessNotifications(std::move(clock)), _file(folder / fileName) {
    AtomicFile::ReadResult read = AtomicFile::Read(_file);
    // No file yet is a normal first start, so nothing is logged or set aside.
    if (read.status == AtomicFile::Status::Missing) return;
    std::string error = read.error;
    if (read.status == AtomicFile::Status::Ok && Deserialize(read.content, error)) return;
    AtomicFile::SetAside(_file, "Notifications", error);
}

void DesktopNotifications::Changed() {
    std::string error;
    if (!AtomicFile::Write(_file, Serialize(), &error))
        Debug::LogError("Notifications: cannot save the schedule: " + error);
}

}  // namespace engine
