/*
 * Stores a callable of any type behind one call signature, using a raw buffer and a pointer to a
 * table of three functions that know the real type. Store fills both, choosing between the buffer
 * itself and a heap box whose pointer sits in the buffer; calls, moves and destruction then go
 * through the table. A null table pointer means empty, and the buffer's bytes have no meaning in
 * that state.
 */
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::detail {

template <class Signature, std::size_t Size = 32>
class InlineFunction;

/// Callables that did not fit inline and were boxed on the heap, in this process (all signatures).
inline std::size_t& InlineFunctionHeapAllocations() {
    static std::size_t count = 0;
    return count;
}

/// A move-only callable that keeps callables of up to `Size` bytes inside itself, so storing a lambda
/// that captures a few pointers never touches the heap. Larger callables are boxed on the heap once,
/// when stored (InlineFunctionHeapAllocations() counts those, for benchmarks and tests).
template <class R, class... Args, std::size_t Size>
class InlineFunction<R(Args...), Size> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    // The exclusion of InlineFunction itself leaves moves to the move constructor instead of
    // wrapping one in another. The check uses D& because the stored copy is called as an lvalue.
    template <
        class F, class D = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        Store(std::forward<F>(f));
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        // Resetting first on a self-move would destroy the callable about to be moved.
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return _ops != nullptr; }

    // Must not be called when empty, as the table is used unchecked. The const is shallow: a
    // mutable lambda may change its captures here.
    R operator()(Args... args) const {
        return _ops->invoke(const_cast<void*>(Storage()), std::forward<Args>(args)...);
    }

    void Reset() {
        if (_ops != nullptr) {
            _ops->destroy(Storage());
            _ops = nullptr;
        }
    }

private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        // Also ends the life of what was in from, so the source needs no destroy afterwards.
        void (*move)(void* to, void* from);
        void (*destroy)(void* storage);
    };

    // A move that could throw rules out inline storage, since moving an InlineFunction is
    // noexcept. With Size 32, a lambda capturing four 8-byte pointers fits and one capturing five
    // is boxed.
    template <class D>
    static constexpr bool kFitsInline =
        sizeof(D) <= Size &&
        alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static const Ops* InlineOps() {
        static const Ops ops{
            [](void* s, Args&&... a) -> R {
                return (*std::launder(static_cast<D*>(s)))(std::forward<Args>(a)...);
            },
            [](void* to, void* from) {
                D* source = std::launder(static_cast<D*>(from));
                ::new (to) D(std::move(*source));
                source->~D();
            },
            [](void* s) { std::launder(static_cast<D*>(s))->~D(); },
        };
        return &ops;
    }

    template <class D>
    static const Ops* HeapOps() {
        // A boxed callable moves by handing over its pointer, so the object keeps its address and
        // D's own move is never run.
        static const Ops ops{
            [](void* s, Args&&... a) -> R { return (**static_cast<D**>(s))(std::forward<Args>(a)...); },
            [](void* to, void* from) {
                *static_cast<D**>(to) = *static_cast<D**>(from);
                *static_cast<D**>(from) = nullptr;
            },
            [](void* s) { delete *static_cast<D**>(s); },
        };
        return &ops;
    }

    template <class F>
    void Store(F&& f) {
        using D = std::decay_t<F>;
        // A null function or member pointer leaves the object empty, so operator bool reports
        // false instead of a call jumping to null.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr) return;
        }
        if constexpr (kFitsInline<D>) {
            ::new (Storage()) D(std::forward<F>(f));
            _ops = InlineOps<D>();
        } else {
            *static_cast<D**>(Storage()) = new D(std::forward<F>(f));
            ++InlineFunctionHeapAllocations();
            _ops = HeapOps<D>();
        }
    }

    // Expects this object to be empty, because whatever it held would be overwritten without being
    // destroyed.
    void MoveFrom(InlineFunction& other) {
        if (other._ops == nullptr) return;
        other._ops->move(Storage(), other.Storage());
        _ops = other._ops;
        // The source's content is already gone, so clearing its table stops its destructor from
        // destroying it again.
        other._ops = nullptr;
    }

    void* Storage() { return _storage; }
    const void* Storage() const { return _storage; }

    // Never smaller than a pointer, since a boxed callable keeps its address here whatever Size
    // is.
    alignas(std::max_align_t) unsigned char _storage[Size < sizeof(void*) ? sizeof(void*) : Size];
    const Ops* _ops = nullptr;
};

}  // namespace engine::detail
