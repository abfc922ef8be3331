/*
 * Checks where a callable wrapper keeps its capture and when that capture is destroyed. Placement
 * is judged by comparing a shared heap-allocation counter with its value at the start of the test.
 * Lifetime is judged by a shared_ptr's use count, which moves with each live copy of the capture.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/tween/detail/InlineFunction.h"

using engine::detail::InlineFunction;
using engine::detail::InlineFunctionHeapAllocations;

TEST(InlineFunction, SmallCallablesStayInsideAndLargeOnesAreBoxedOnce) {
    const std::size_t before = InlineFunctionHeapAllocations();
    int hits = 0;
    int* p = &hits;
    // Here p aliases hits, so one call computes 0 + (0 + 1) = 1.
    InlineFunction<void()> small([&hits, p] { hits += *p + 1; });
    EXPECT_EQ(InlineFunctionHeapAllocations(), before);
    small();
    EXPECT_EQ(hits, 1);

    std::array<int, 32> big{};
    big[31] = 5;
    InlineFunction<int(int)> large([big](int x) { return big[31] + x; });
    EXPECT_EQ(InlineFunctionHeapAllocations(), before + 1);
    // The move hands over the existing box, so the counter stays at before + 1.
    InlineFunction<int(int)> moved = std::move(large);
    EXPECT_FALSE(large);
    EXPECT_EQ(moved(2), 7);
    EXPECT_EQ(InlineFunctionHeapAllocations(), before + 1);
}

TEST(InlineFunction, MovesAndResetsDestroyTheCaptureExactlyOnce) {
    auto shared = std::make_shared<int>(3);
    {
        InlineFunction<int()> a([shared] { return *shared; });
        EXPECT_EQ(shared.use_count(), 2);
        InlineFunction<int()> b = std::move(a);
        EXPECT_EQ(shared.use_count(), 2);
        EXPECT_EQ(b(), 3);
        InlineFunction<int()> c;
        c = std::move(b);
        EXPECT_EQ(shared.use_count(), 2);
        c.Reset();
        EXPECT_EQ(shared.use_count(), 1);
        c = InlineFunction<int()>([shared] { return *shared + 1; });
        EXPECT_EQ(c(), 4);
    }
    EXPECT_EQ(shared.use_count(), 1);
    // A null function pointer gives an empty wrapper, not one that would call null.
    InlineFunction<void()> none(static_cast<void (*)()>(nullptr));
    EXPECT_FALSE(none);
}
