#pragma once
#include <cstdint>

namespace benchsupport {

/// Heap allocations made by this process so far (counted by a replaced global operator new).
std::uint64_t AllocationCount();

/// Counts the allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    std::uint64_t Count() const { return AllocationCount() - _start; }

private:
    std::uint64_t _start;
};

}  // namespace benchsupport
