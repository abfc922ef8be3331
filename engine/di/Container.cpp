#include "engine/di/Container.h"

#include <algorithm>

#include "engine/di/ContainerBuilder.h"

namespace engine::di {

Container::~Container() {
    // Reverse order of construction: what was built last may depend on what was built first.
    for (auto it = _owned.rbegin(); it != _owned.rend(); ++it) it->destroy(it->object);
}

const detail::Service* Container::FindService(const std::type_info& type) const {
    auto it = _services.find(&type);
    if (it != _services.end()) return &it->second;
    for (auto& [key, service] : _services)
        if (*key == type) return &service;
    return nullptr;
}

void* Container::ResolveRaw(const std::type_info& type, const std::type_info* requester) {
    const detail::Service* service = FindService(type);
    if (service == nullptr) {
        throw DiError("cannot resolve " + TypeName(type) +
                      (requester ? " (requested by " + TypeName(*requester) + ")" : std::string()) +
                      ": it is not registered");
    }
    void* impl = Instance(service->registration, type);
    return service->cast(impl);
}

void* Container::Instance(std::size_t index, const std::type_info& asked) {
    detail::Registration& r = _registrations[index];
    if (r.lifetime == Lifetime::Scoped && r.instance != nullptr) return r.instance;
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
        _resolving.pop_back();
        _requester = previous;
        throw;
    }
    _resolving.pop_back();
    _requester = previous;
    if (owned) _owned.push_back({object, r.destroy});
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
    _started = true;
    for (std::size_t i = 0; i < _startables.size(); ++i) _startables[i]->Start();
}

void Container::TickEntryPoints() {
    for (std::size_t i = 0; i < _tickables.size(); ++i) _tickables[i]->Tick();
}

std::unique_ptr<Container> ContainerBuilder::Build() {
    auto container = std::make_unique<Container>();
    container->_registrations = std::move(_registrations);
    container->_services.reserve(_entries.size() * 2);
    container->_owned.reserve(container->_registrations.size());
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!e.explicitServices) e.services.push_back(e.self);
        for (const ServiceEntry& s : e.services) {
            if (const detail::Service* existing = container->FindService(*s.type)) {
                throw DiError(TypeName(*s.type) + " is registered twice (by " +
                              TypeName(*container->_registrations[existing->registration].type) + " and by " +
                              TypeName(*container->_registrations[i].type) + ")");
            }
            container->_services.emplace(s.type, detail::Service{i, s.cast});
        }
    }
    _entries.clear();
    container->BuildEager();
    return container;
}

}  // namespace engine::di
