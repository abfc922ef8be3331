#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/LocalNotifications.h"
#include "engine/platform/WallClock.h"

namespace engine {

/// Notifications kept in memory: a due notification is "shown" as a log line and moves to the
/// delivered list. The desktop implementation adds a file underneath.
class HeadlessNotifications : public LocalNotifications {
public:
    /// Shown notifications kept for OpenFromNotification.
    static constexpr std::size_t kDeliveredKept = 16;

    /// Reads time from `clock` (the system clock when null).
    explicit HeadlessNotifications(std::shared_ptr<WallClock> clock = nullptr);

    bool RegisterChannel(const NotificationChannel& channel) override;
    bool Schedule(const LocalNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;
    std::vector<LocalNotification> pending() const override { return _pending; }
    std::vector<NotificationChannel> channels() const override { return _channels; }
    std::optional<LocalNotification> launchNotification() const override { return _launch; }
    void Update() override;

    /// Shown notifications, oldest first.
    const std::vector<LocalNotification>& delivered() const { return _delivered; }
    /// As if the user tapped the notification with that id (shown or pending) to open the app; false
    /// when there is none.
    bool OpenFromNotification(int id);

protected:
    /// The schedule changed (persisting implementations write it).
    virtual void Changed() {}
    /// The channels, schedule and delivered list as JSON text, and back. Deserialize changes nothing
    /// and says why when the text is not a valid schedule.
    std::string Serialize() const;
    bool Deserialize(std::string_view text, std::string& error);

private:
    std::shared_ptr<WallClock> _clock;
    std::vector<NotificationChannel> _channels;
    std::vector<LocalNotification> _pending;
    std::vector<LocalNotification> _delivered;
    std::optional<LocalNotification> _launch;
};

}  // namespace engine
