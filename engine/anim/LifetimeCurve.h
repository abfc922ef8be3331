#pragma once
#include <array>
#include <initializer_list>

namespace engine {

/// A value over a particle's life (0 = birth, 1 = death): up to kMaxKeys keys, linear between them,
/// held flat outside. Fixed storage, so evaluating and copying never allocate. An empty curve
/// evaluates to the caller's fallback (no change).
template <class T>
class LifetimeCurve {
public:
    static constexpr int kMaxKeys = 8;
    struct Key {
        float time = 0;
        T value{};
    };

    LifetimeCurve() = default;
    LifetimeCurve(std::initializer_list<Key> keys) {
        for (const Key& k : keys) AddKey(k.time, k.value);
    }
    static LifetimeCurve Linear(const T& from, const T& to) { return {{0.f, from}, {1.f, to}}; }

    /// Inserts in time order; false when the curve is full.
    bool AddKey(float time, const T& value) {
        if (_count == kMaxKeys) return false;
        int i = _count++;
        for (; i > 0 && _keys[i - 1].time > time; --i) _keys[i] = _keys[i - 1];
        _keys[i] = {time, value};
        return true;
    }
    void Clear() { _count = 0; }
    int keyCount() const { return _count; }
    bool empty() const { return _count == 0; }
    const Key& key(int i) const { return _keys[i]; }

    T Evaluate(float t, const T& fallback) const {
        if (_count == 0) return fallback;
        if (t <= _keys[0].time) return _keys[0].value;
        for (int i = 1; i < _count; ++i) {
            if (t <= _keys[i].time) {
                const Key& a = _keys[i - 1];
                const Key& b = _keys[i];
                const float span = b.time - a.time;
                const float u = span > 0 ? (t - a.time) / span : 1.f;
                return a.value + (b.value - a.value) * u;
            }
        }
        return _keys[_count - 1].value;
    }

private:
    std::array<Key, kMaxKeys> _keys{};
    int _count = 0;
};

}  // namespace engine
