/*
 * Resolves objects by type, building them on demand together with whatever their constructors ask
 * for. Build moves the collected registrations into a container, fills a hash table from service
 * type to registration index, then makes the eager objects. ResolveRaw looks a type up and calls
 * Instance, whose creation callback may come back into ResolveRaw, so one request can recurse
 * through a whole dependency graph. The table has to be complete before the first object is made,
 * because resolved pointers are cached inside its slots.
 */
#include "engine/di/Container.h"

#include <algorithm>

#include "engine/di/ContainerBuilder.h"

namespace engine::di {

Container::~Container() {
    // Reverse order of construction: what was built last may depend on what was built first.
    for (auto it = _owned.rbegin(); it != _owned.rend(); ++it) it->destroy(it->object);
}

const detail::Service* Container::FindService(const std::type_info& type, bool byName) const {
    // With no slots the mask below would wrap around to the largest value.
    if (_slots.empty()) return nullptr;
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = SlotOf(&type, mask);; i = (i + 1) & mask) {
        const Slot& slot = _slots[i];
        if (slot.type == &type) return &slot.service;
        // An empty slot ends the probe, since AddService would have filled it. At most half the
        // slots are taken, so an unregistered type reaches one too.
        if (slot.type == nullptr) break;
    }
    if (!byName) return nullptr;
    for (const Slot& slot : _slots)
        if (slot.type != nullptr && *slot.type == type) return &slot.service;
    return nullptr;
}

// Does not look for an existing entry: a second one for the same address would land behind the
// first and stay unreachable, so Build checks beforehand.
void Container::AddService(const std::type_info& type, detail::Service service) {
    // Kept at most half full, so probes stay short.
    if ((_serviceCount + 1) * 2 > _slots.size()) {
        std::vector<Slot> old = std::move(_slots);
        // With 16 slots the ninth service gets here, as (8 + 1) * 2 = 18 > 16, and the table
        // becomes 32. The size stays a power of two, which the mask relies on.
        _slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        // The recursive calls count the entries again. They cannot grow the table once more, as
        // the old entries fill at most a quarter of it.
        _serviceCount = 0;
        for (const Slot& slot : old)
            if (slot.type != nullptr) AddService(*slot.type, slot.service);
    }
    const std::size_t mask = _slots.size() - 1;
    std::size_t i = SlotOf(&type, mask);
    while (_slots[i].type != nullptr) i = (i + 1) & mask;
    _slots[i] = Slot{&type, service};
    ++_serviceCount;
}

void* Container::ResolveRaw(const std::type_info& type, const std::type_info* requester) {
    const detail::Service* service = FindService(type);
    if (service == nullptr) {
        throw DiError("cannot resolve " + TypeName(type) +
                      (requester ? " (requested by " + TypeName(*requester) + ")" : std::string()) +
                      ": it is not registered");
    }
    if (service->resolved != nullptr) return service->resolved;
    const std::size_t index = service->registration;
    // The cast turns the implementation pointer into the service's pointer, which may be a
    // different address under multiple inheritance. The cached value is the converted one.
    void* result = service->cast(Instance(index, type));
    // The table does not change after the build, so the slot outlives this call.
    if (_registrations[index].lifetime == Lifetime::Scoped) const_cast<detail::Service*>(service)->resolved = result;
    return result;
}

void* Container::Instance(std::size_t index, const std::type_info& asked) {
    detail::Registration& r = _registrations[index];
    if (r.lifetime == Lifetime::Scoped && r.instance != nullptr) return r.instance;
    // The index is still on the stack when its own creation asks for it again. If A needs B and B
    // needs A, the stack holds A, B and the error reads "A -> B -> A".
    if (std::find(_resolving.begin(), _resolving.end(), index) != _resolving.end()) {
        std::string chain;
        for (std::size_t i : _resolving) chain += TypeName(*_registrations[i].type) + " -> ";
        throw DiError("dependency cycle: " + chain + TypeName(*r.type) + " (while resolving " + TypeName(asked) + ")");
    }
    _resolving.push_back(index);
    const std::type_info* previous = _requester;
    bool owned = false;
    void* object = nullptr;
    try {
        object = r.create(*this, owned);
    } catch (...) {
        // The stack and requester are restored on failure as well, so a caller that catches the
        // error can resolve again without a false cycle.
        _resolving.pop_back();
        _requester = previous;
        throw;
    }
    _resolving.pop_back();
    _requester = previous;
    // Recorded after create returns, so dependencies made during that call come earlier in the
    // list and are destroyed later than this object.
    if (owned) _owned.push_back({object, r.destroy});
    // Kept on the registration rather than the service, so a type registered under several
    // interfaces shares one instance.
    if (r.lifetime == Lifetime::Scoped) r.instance = object;
    if (r.asStartable) _startables.push_back(r.asStartable(object));
    if (r.asTickable) _tickables.push_back(r.asTickable(object));
    return object;
}

void Container::BuildEager() {
    for (std::size_t i = 0; i < _registrations.size(); ++i)
        if (_registrations[i].eager) Instance(i, typeid(void));
}

void Container::StartEntryPoints() {
    if (_started) return;
    // Set before the loop, so a Start that leads back here does not run the list twice.
    _started = true;
    // Start may resolve something that appends to this vector. An index and a fresh size survive
    // the reallocation and reach the new entry in the same pass.
    for (std::size_t i = 0; i < _startables.size(); ++i) _startables[i]->Start();
}

void Container::TickEntryPoints() {
    for (std::size_t i = 0; i < _tickables.size(); ++i) _tickables[i]->Tick();
}

std::unique_ptr<Container> ContainerBuilder::Build() {
    auto container = std::make_unique<Container>();
    container->_registrations = std::move(_registrations);
    // Four slots per entry, rounded up to a power of two: 10 entries need 40 and get 64.
    // Registrations with many services can still make AddService grow it.
    std::size_t slots = 16;
    while (slots < _entries.size() * 4) slots *= 2;
    container->_slots.assign(slots, Container::Slot{});
    container->_owned.reserve(container->_registrations.size());
    // Registrations name their types through the same type_info objects, so the double-registration
    // check looks up addresses only (comparing names for every entry made the build quadratic).
    auto add = [&](const ServiceEntry& s, std::size_t i) {
        if (const detail::Service* existing = container->FindService(*s.type, false)) {
            throw DiError(TypeName(*s.type) + " is registered twice (by " +
                          TypeName(*container->_registrations[existing->registration].type) + " and by " +
                          TypeName(*container->_registrations[i].type) + ")");
        }
        container->AddService(*s.type, detail::Service{i, s.cast});
    };
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        // Entry i and registration i were added together, so one index serves both. Calling As or
        // AsSelf replaces the default registration under the type itself.
        if (!e.explicitServices) add(e.self, i);
        for (const ServiceEntry& s : e.services) add(s, i);
    }
    _entries.clear();
    // Runs after all services are in the table, so registrations may depend on later ones. If it
    // throws, the container's destructor deletes the owned objects finished so far.
    container->BuildEager();
    return container;
}

}  // namespace engine::di
