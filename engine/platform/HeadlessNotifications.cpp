/*
 * Keeps channels, a pending schedule and a delivered list in memory, and moves notifications from
 * pending to delivered as the clock passes their fire times. The pending list stays sorted by fire
 * time; Update relies on this to stop at the first entry not yet due. Registering, scheduling,
 * cancelling and delivering call Changed() once the lists are altered, which is where a subclass
 * can save the text from Serialize. A channel has to be registered before a notification that
 * names it is scheduled.
 */
#include "engine/platform/HeadlessNotifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

namespace engine {
namespace {

using nlohmann::json;

// Whole milliseconds since the epoch; the cast truncates, so any finer part of a fire time is lost
// across a save and reload.
std::int64_t ToMs(WallTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
WallTime FromMs(std::int64_t ms) {
    return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::milliseconds(ms)));
}

json ToJson(const LocalNotification& n) {
    return {{"id", n.id},     {"channel", n.channelId},         {"title", n.title},
            {"body", n.body}, {"fireTimeMs", ToMs(n.fireTime)}, {"intentData", n.intentData}};
}

// A missing key or a wrong type throws, and Deserialize turns that into its error text; only
// intentData may be absent.
LocalNotification NotificationFrom(const json& j) {
    LocalNotification n;
    n.id = j.at("id").get<int>();
    n.channelId = j.at("channel").get<std::string>();
    n.title = j.at("title").get<std::string>();
    n.body = j.at("body").get<std::string>();
    n.fireTime = FromMs(j.at("fireTimeMs").get<std::int64_t>());
    n.intentData = j.value("intentData", std::string());
    return n;
}

}  // namespace

HeadlessNotifications::HeadlessNotifications(std::shared_ptr<WallClock> clock)
    : _clock(clock ? std::move(clock) : std::make_shared<SystemWallClock>()) {}

bool HeadlessNotifications::RegisterChannel(const NotificationChannel& channel) {
    if (channel.id.empty()) {
        Debug::LogError("Notifications: a channel needs an id (name '" + channel.name + "')");
        return false;
    }
    auto it = std::find_if(_channels.begin(), _channels.end(), [&](auto& c) { return c.id == channel.id; });
    if (it != _channels.end())
        *it = channel;
    else
        _channels.push_back(channel);
    Changed();
    return true;
}

bool HeadlessNotifications::Schedule(const LocalNotification& notification) {
    // Checked before the erase below, so a refused reschedule leaves the earlier entry with that
    // id pending.
    if (std::none_of(_channels.begin(), _channels.end(),
                     [&](auto& c) { return c.id == notification.channelId; })) {
        Debug::LogError("Notifications: notification " + std::to_string(notification.id) + " ('" +
                        notification.title + "') names the unregistered channel '" + notification.channelId +
                        "'; not scheduled");
        return false;
    }
    std::erase_if(_pending, [&](auto& n) { return n.id == notification.id; });
    // Inserts after entries with an equal fire time, so ties are shown in scheduling order: with
    // times 10, 20, 20, 30 a new 20 goes to index 3.
    auto at = std::upper_bound(_pending.begin(), _pending.end(), notification,
                               [](auto& a, auto& b) { return a.fireTime < b.fireTime; });
    _pending.insert(at, notification);
    Changed();
    return true;
}

void HeadlessNotifications::Cancel(int id) {
    if (std::erase_if(_pending, [&](auto& n) { return n.id == id; }) > 0) Changed();
}

void HeadlessNotifications::CancelAll() {
    if (_pending.empty()) return;
    _pending.clear();
    Changed();
}

void HeadlessNotifications::Update() {
    if (_pending.empty()) return;
    // Read once, so the whole pass is judged against the same instant.
    const WallTime now = _clock->Now();
    std::size_t due = 0;
    while (due < _pending.size() && _pending[due].fireTime <= now) ++due;
    if (due == 0) return;
    for (std::size_t i = 0; i < due; ++i) {
        const LocalNotification& n = _pending[i];
        Debug::Log("Notification due: \"" + n.title + "\" - " + n.body + " (id " + std::to_string(n.id) +
                   ", channel " + n.channelId + ")");
        _delivered.push_back(n);
    }
    // Erased only after the loop, because the loop reads its entries by reference from this list.
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(due));
    if (_delivered.size() > kDeliveredKept)
        _delivered.erase(_delivered.begin(), _delivered.end() - static_cast<std::ptrdiff_t>(kDeliveredKept));
    Changed();
}

bool HeadlessNotifications::OpenFromNotification(int id) {
    // Delivered is searched before pending, and each from the back, so an id shown several times
    // yields its latest copy. Neither list changes.
    for (auto* list : {&_delivered, &_pending}) {
        auto it = std::find_if(list->rbegin(), list->rend(), [&](auto& n) { return n.id == id; });
        if (it != list->rend()) {
            _launch = *it;
            return true;
        }
    }
    return false;
}

std::string HeadlessNotifications::Serialize() const {
    json channels = json::array(), pending = json::array(), delivered = json::array();
    for (auto& c : _channels)
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", static_cast<int>(c.importance)}});
    for (auto& n : _pending) pending.push_back(ToJson(n));
    for (auto& n : _delivered) delivered.push_back(ToJson(n));
    return json{{"version", 1}, {"channels", channels}, {"pending", pending}, {"delivered", delivered}}.dump(
        1);
}

bool HeadlessNotifications::Deserialize(std::string_view text, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = doc.is_discarded() ? "not valid JSON" : "not a JSON object";
        return false;
    }
    // Parsing fills locals, and the members are replaced only after everything succeeded, so a
    // failure halfway leaves the current state as it was.
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> pending, delivered;
    try {
        for (auto& c : doc.at("channels")) {
            // Clamped before the cast to stay inside the enum: a stored 7 becomes 2, which is
            // High.
            const int importance = c.value("importance", 1);
            channels.push_back({c.at("id").get<std::string>(), c.value("name", std::string()),
                                c.value("description", std::string()),
                                static_cast<NotificationImportance>(std::clamp(importance, 0, 2))});
        }
        for (auto& n : doc.at("pending")) pending.push_back(NotificationFrom(n));
        for (auto& n : doc.value("delivered", json::array())) delivered.push_back(NotificationFrom(n));
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    // The text may list entries in any order, so the ordering Update needs is restored here;
    // stable, so ties keep their listed order.
    std::stable_sort(pending.begin(), pending.end(),
                     [](auto& a, auto& b) { return a.fireTime < b.fireTime; });
    _channels = std::move(channels);
    _pending = std::move(pending);
    _delivered = std::move(delivered);
    return true;
}

}  // namespace engine
