#pragma once

namespace Quillora {

/// Re-engagement notifications: every start replaces the schedule, so they fire 1, 3, 7 and 30 days
/// after the last start.
class NotificationManager {
public:
    static constexpr const char* channelId = "quillora_notifications";
    /// Before the first scene: clears the app's pending notifications and schedules the four again.
    static void Init();
    /// After the first scene: reports a start from a notification ("notification_clicked").
    static void LateInit();
};

}  // namespace Quillora
