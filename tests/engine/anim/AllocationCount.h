#pragma once
#include <cstdint>

namespace testsupport {

/// Heap allocations this test program has made so far: AllocationCount.cpp replaces every form of
/// the global operator new, each one meeting its release in malloc and free.
std::uint64_t AllocationCount();

}  // namespace testsupport
