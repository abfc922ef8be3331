#pragma once
#include <functional>
#include <string>

#include "engine/serial/Fields.h"
#include "engine/serial/TypeRegistry.h"

namespace Quillora {

struct ABTestElement {
    PRIMAL_TYPE_NAME(ABTestElement);
    /// Share of installs in the test, 0 to 1.
    float Percent = 0;
    std::string Name;
    int GroupCount = 0;
    static void Describe(engine::Fields& f) {
        f.Field("Percent", &ABTestElement::Percent).Range(0, 1);
        f.Field("Name", &ABTestElement::Name);
        f.Field("GroupCount", &ABTestElement::GroupCount).Range(0, 1000);
    }
};

/// One A/B test of this install: the group rests on a random number drawn once and stored.
class ABTest {
public:
    ABTest(float percent, std::string name, int groupCount);
    explicit ABTest(const ABTestElement& element) : ABTest(element.Percent, element.Name, element.GroupCount) {}

    float Percent;
    std::string Name;
    int GroupCount;

    float RandomNumber();
    bool IsInTest() { return RandomNumber() < Percent; }
    /// Tester override; -1 when none.
    int CustomGroupID();
    /// A value above GroupCount is ignored; -2 clears the override.
    void SetCustomGroupID(int value);
    /// 0 outside the test, else 1..GroupCount (an override wins).
    int GroupID();

    /// Uniform random numbers in [0, 1] for new installs (the SDK's generator; tests seed it).
    static std::function<float()> drawRandom;

private:
    float _randomNumberCache = -1;
    int _customGroupID = -2;
};

struct ExperimentElement {
    PRIMAL_TYPE_NAME(ExperimentElement);
    std::string ExperimentID;
    float Percent = 0;
    static void Describe(engine::Fields& f) {
        f.Field("ExperimentID", &ExperimentElement::ExperimentID);
        f.Field("Percent", &ExperimentElement::Percent).Range(0, 1);
    }
};

/// A revenue-prediction experiment this install is in or not.
class Experiment {
public:
    Experiment(std::string experimentId, float percent) : experimentId(std::move(experimentId)), percent(percent) {}
    std::string experimentId;
    float percent;
    float RandomNumber();
    bool IsActive() { return RandomNumber() < percent; }

private:
    float _randomNumberCache = -1;
};

}  // namespace Quillora
