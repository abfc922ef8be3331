/*
 * Routes record texts from the bridge methods to the attached EventStore, held in a process-wide
 * atomic pointer. Invoke picks the method by name, and Deliver either enqueues the text or counts
 * it as dropped.
 */
#include "engine/platform/eventstore/AnalyticsBridge.h"

#include <atomic>

#include "engine/platform/eventstore/EventStore.h"

namespace engine::eventstore {

namespace {
// Not owned: detach with Attach(nullptr) before the store is destroyed, or Deliver would use a
// dangling pointer.
std::atomic<EventStore*> s_store{nullptr};
std::atomic<std::uint64_t> s_droppedWithoutStore{0};

void Deliver(Endpoint endpoint, std::string_view text) {
    if (EventStore* store = s_store.load()) {
        store->Enqueue(endpoint, text);
    } else {
        s_droppedWithoutStore.fetch_add(1);
    }
}
}  // namespace

void AnalyticsBridge::Attach(EventStore* store) {
    s_store.store(store);
}

void AnalyticsBridge::AddEvent(std::string_view recordText) {
    Deliver(Endpoint::Bigquery, recordText);
}

void AnalyticsBridge::AddSnowflakeEvent(std::string_view recordText) {
    Deliver(Endpoint::Snowflake, recordText);
}

// Names match exactly, including the differing case of their first letters.
bool AnalyticsBridge::Invoke(std::string_view method, std::string_view argument) {
    if (method == "AddEvent") {
        AddEvent(argument);
        return true;
    }
    if (method == "addSnowflakeEvent") {
        AddSnowflakeEvent(argument);
        return true;
    }
    return false;
}

std::uint64_t AnalyticsBridge::DroppedWithoutStore() {
    return s_droppedWithoutStore.load();
}

}  // namespace engine::eventstore
