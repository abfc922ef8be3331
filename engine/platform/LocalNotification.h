#pragma once
#include <string>

#include "engine/platform/WallClock.h"

namespace engine {

enum class NotificationImportance { Low, Default, High };

/// A channel notifications are posted on (Android needs one; elsewhere it only groups them).
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

/// A notification to show at a given time, even when the app is not running.
struct LocalNotification {
    /// Scheduling an id again replaces the earlier one.
    int id = 0;
    std::string channelId;
    std::string title;
    std::string body;
    WallTime fireTime{};
    /// Handed back to the app when the user opens it from this notification.
    std::string intentData;
};

}  // namespace engine
