/*
 * Schedules reminder notifications at start-up and later reports whether one of them opened the
 * app. Init writes the day count into each reminder's intent data, and LateInit sends that same
 * text on as an analytics parameter.
 */
#include "src/sdk/NotificationManager.h"

#include <chrono>
#include <string>

#include "engine/platform/Platform.h"
#include "src/sdk/Analytics.h"
#include "src/sdk/QuilloraSettings.h"

namespace Quillora {

void NotificationManager::Init() {
    QuilloraSettings* settings = QuilloraSettings::ins();
    if (settings == nullptr || !settings->NotificationsEnabled) return;
    engine::LocalNotifications& notifications = engine::Platform::Current().notifications();
    // Clearing comes before scheduling, or it would remove the new reminders as well.
    notifications.CancelAll();
    notifications.RegisterChannel({channelId, "Default Channel", "Generic notifications", engine::NotificationImportance::Default});
    // The analytics clock hook wins when it is set, so a replaced clock also moves the reminders;
    // otherwise the system clock is used.
    const double nowSeconds = Analytics::platform.unixTime
                                  ? Analytics::platform.unixTime()
                                  : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const engine::WallTime now{std::chrono::duration_cast<engine::WallTime::duration>(std::chrono::duration<double>(nowSeconds))};
    for (int days : {1, 3, 7, 30}) {
        engine::LocalNotification n;
        // The day count doubles as a distinct id. For 3, the reminder has id 3, fires 72 hours
        // from now and carries "3".
        n.id = days;
        n.channelId = channelId;
        n.title = settings->NotificationTitle;
        n.body = settings->NotificationMessage;
        n.fireTime = now + std::chrono::hours(24 * days);
        n.intentData = std::to_string(days);
        notifications.Schedule(n);
    }
}

void NotificationManager::LateInit() {
    auto opened = engine::Platform::Current().notifications().launchNotification();
    if (!opened) return;
    Analytics::LogEvent("notification_clicked", Parameters{{"notification_day", opened->intentData}});
}

}  // namespace Quillora
