/*
 * Produces a ready-made human body as a list of muscles for a ragdoll to build. Its figures are
 * written for a height of 1.8 m and scaled as each muscle is appended. Parents are appended before
 * their children, which Ragdoll::Build relies on, and each lower limb takes its parent name and
 * bone path from the upper one.
 */
#include "engine/physics/RagdollDescription.h"

namespace engine {

RagdollDescription RagdollDescription::Humanoid(float height) {
    const float s = height / 1.8f;
    // Mass follows volume: a height of 0.9 gives s = 0.5 and m = 0.125, so the hips weigh 1.25 kg
    // instead of 10.
    const float m = s * s * s;
    RagdollDescription d;
    // Takes a copy, so the caller's muscle stays unscaled and its name and path can still be read
    // afterwards. Angles are not scaled.
    auto add = [&](MuscleDescription muscle) {
        muscle.center *= s;
        muscle.size *= s;
        muscle.radius *= s;
        muscle.height *= s;
        muscle.restPosition *= s;
        muscle.mass *= m;
        d.muscles.push_back(std::move(muscle));
    };

    MuscleDescription hips;
    hips.name = "Hips";
    hips.bone = "Hips";
    hips.shape = MuscleShape::Box;
    hips.size = {0.32f, 0.2f, 0.2f};
    hips.mass = 10;
    hips.restPosition = {0, 1.0f, 0};
    add(hips);

    MuscleDescription spine;
    spine.name = "Spine";
    spine.bone = "Hips/Spine";
    spine.parent = "Hips";
    spine.shape = MuscleShape::Box;
    spine.size = {0.34f, 0.4f, 0.2f};
    // Half the box height, so the box rises from the bone instead of being centred on it.
    spine.center = {0, 0.2f, 0};
    spine.mass = 15;
    spine.swing1Limit = spine.swing2Limit = 25;
    spine.twistLimit = 15;
    spine.restPosition = {0, 0.15f, 0};
    add(spine);

    MuscleDescription head;
    head.name = "Head";
    head.bone = "Hips/Spine/Head";
    head.parent = "Spine";
    head.shape = MuscleShape::Sphere;
    head.radius = 0.11f;
    head.center = {0, 0.12f, 0};
    head.mass = 4;
    head.swing1Limit = head.swing2Limit = 35;
    head.twistLimit = 40;
    // Rest positions add up along the bones: 1.0 + 0.15 + 0.45 puts the head bone at 1.6 m.
    head.restPosition = {0, 0.45f, 0};
    add(head);

    for (const float side : {-1.f, 1.f}) {
        const std::string tag = side < 0 ? ".L" : ".R";
        MuscleDescription upperArm;
        upperArm.name = "UpperArm" + tag;
        upperArm.bone = "Hips/Spine/" + upperArm.name;
        upperArm.parent = "Spine";
        upperArm.direction = 0;
        upperArm.radius = 0.05f;
        upperArm.height = 0.3f;
        // Half the capsule's length, so it runs from the shoulder to the elbow, which lies at side
        // * 0.3. Left is -x.
        upperArm.center = {side * 0.15f, 0, 0};
        upperArm.mass = 2;
        upperArm.axis = {side, 0, 0};
        upperArm.swingAxis = {0, 0, 1};
        upperArm.swing1Limit = upperArm.swing2Limit = 70;
        upperArm.twistLimit = 40;
        upperArm.restPosition = {side * 0.2f, 0.38f, 0};
        add(upperArm);

        MuscleDescription lowerArm;
        lowerArm.name = "LowerArm" + tag;
        lowerArm.bone = upperArm.bone + "/" + lowerArm.name;
        lowerArm.parent = upperArm.name;
        lowerArm.direction = 0;
        lowerArm.radius = 0.045f;
        lowerArm.height = 0.3f;
        lowerArm.center = {side * 0.15f, 0, 0};
        lowerArm.mass = 1.5f;
        lowerArm.joint = JointType::Hinge;
        // The elbow folds the forearm forward (+z) about the vertical axis.
        lowerArm.axis = {0, -side, 0};
        lowerArm.swingAxis = {side, 0, 0};
        // One range serves both elbows because the hinge axis changes sign with side.
        lowerArm.lowLimit = 0;
        lowerArm.highLimit = 140;
        lowerArm.restPosition = {side * 0.3f, 0, 0};
        add(lowerArm);

        MuscleDescription upperLeg;
        upperLeg.name = "UpperLeg" + tag;
        upperLeg.bone = "Hips/" + upperLeg.name;
        upperLeg.parent = "Hips";
        upperLeg.radius = 0.07f;
        upperLeg.height = 0.45f;
        // The leg hangs down from its bone, ending at -0.45, where the shin's bone sits.
        upperLeg.center = {0, -0.225f, 0};
        upperLeg.mass = 7;
        upperLeg.axis = {0, -1, 0};
        upperLeg.swingAxis = {1, 0, 0};
        upperLeg.swing1Limit = 60;
        upperLeg.swing2Limit = 30;
        upperLeg.twistLimit = 20;
        upperLeg.restPosition = {side * 0.1f, -0.05f, 0};
        add(upperLeg);

        MuscleDescription lowerLeg;
        lowerLeg.name = "LowerLeg" + tag;
        lowerLeg.bone = upperLeg.bone + "/" + lowerLeg.name;
        lowerLeg.parent = upperLeg.name;
        lowerLeg.radius = 0.055f;
        lowerLeg.height = 0.45f;
        lowerLeg.center = {0, -0.225f, 0};
        lowerLeg.mass = 4;
        lowerLeg.joint = JointType::Hinge;
        // The knee folds the shin backwards (-z) about the sideways axis.
        lowerLeg.axis = {1, 0, 0};
        lowerLeg.swingAxis = {0, -1, 0};
        // Both shins hang along -y, so the same axis and range fold either knee backwards, without
        // mirroring.
        lowerLeg.lowLimit = 0;
        lowerLeg.highLimit = 140;
        lowerLeg.restPosition = {0, -0.45f, 0};
        add(lowerLeg);
    }
    return d;
}

}  // namespace engine
