#pragma once
#include <optional>
#include <vector>

#include "engine/platform/LocalNotification.h"

namespace engine {

/// The platform's local notifications: channels, a schedule, and the notification (if any) the app
/// was opened from.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    /// Adds or updates a channel. An empty id is refused with an error line.
    virtual bool RegisterChannel(const NotificationChannel& channel) = 0;
    /// Schedules (or replaces, by id) a notification. Refused with an error line when its channel is
    /// not registered.
    virtual bool Schedule(const LocalNotification& notification) = 0;
    /// Unknown ids are ignored.
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;

    /// Scheduled and not yet shown, by fire time.
    virtual std::vector<LocalNotification> pending() const = 0;
    virtual std::vector<NotificationChannel> channels() const = 0;
    /// The notification the user opened the app from in this run.
    virtual std::optional<LocalNotification> launchNotification() const = 0;

    /// Once a frame: shows the notifications whose time has come.
    virtual void Update() = 0;
};

}  // namespace engine
