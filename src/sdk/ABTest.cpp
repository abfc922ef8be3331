/*
 * Assigns this install to A/B groups and experiments from random numbers that are drawn once and
 * kept in DevicePrefs. Each object caches its number and any override after the first read, with
 * negative values meaning not loaded yet.
 */
#include "src/sdk/ABTest.h"

#include <cmath>
#include <random>

#include "engine/storage/PlayerPrefs.h"
#include "src/sdk/DevicePrefs.h"

namespace Quillora {
namespace {

float DefaultDraw() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.f, 1.f)(generator);
}

float CachedRandom(float& cache, const std::string& key) {
    if (cache >= 0) return cache;
    const float stored = DevicePrefs::GetFloat(key, -1);
    if (stored >= 0) return cache = stored;
    cache = ABTest::drawRandom ? ABTest::drawRandom() : DefaultDraw();
    DevicePrefs::SetFloat(key, cache);
    return cache;
}

}  // namespace

std::function<float()> ABTest::drawRandom;

ABTest::ABTest(float percent, std::string name, int groupCount)
    : Percent(percent), Name(std::move(name)), GroupCount(groupCount) {}

float ABTest::RandomNumber() { return CachedRandom(_randomNumberCache, "abr_" + Name); }

int ABTest::CustomGroupID() {
    // -2 means not read yet, while -1 means read and none stored.
    if (_customGroupID == -2) _customGroupID = DevicePrefs::GetInt("abcustom_" + Name, -1);
    return _customGroupID;
}

void ABTest::SetCustomGroupID(int value) {
    if (value > GroupCount) return;
    _customGroupID = value;
    DevicePrefs::SetInt("abcustom_" + Name, value);
    engine::PlayerPrefs::Save();
}

int ABTest::GroupID() {
    if (CustomGroupID() >= 0) return CustomGroupID();
    const float r = RandomNumber();
    // With Percent 0 this returns before the division below.
    if (!(r < Percent)) return 0;
    // With Percent 0.5 and GroupCount 2, 0.2 gives ceil(0.8) = 1 and 0.3 gives ceil(1.2) = 2.
    return static_cast<int>(std::ceil(r / Percent * static_cast<float>(GroupCount)));
}

float Experiment::RandomNumber() { return CachedRandom(_randomNumberCache, "expr_" + experimentId); }

}  // namespace Quillora
