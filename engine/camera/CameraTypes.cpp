/*
 * Lists the fields of the camera components and the setting structs nested in them, with the
 * numeric range of each where one is given, and registers the five component types. The quoted
 * names are separate from the C++ members, so renaming a member leaves its field name as it was.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/serial/TypeRegistry.h"

// The authored settings of the camera components; poses, blends in progress and live impulses are run
// time state and stay out of content.
namespace engine {

void LensSettings::Describe(Fields& f) {
    // A perspective projection uses the tangent of half this angle, which has no finite value at
    // 180 degrees, so the range stops short of it.
    f.Field("fieldOfView", &LensSettings::fieldOfView).Range(1, 179);
    // Perspective depth breaks down with a near plane at zero, hence a small positive minimum.
    f.Field("nearClipPlane", &LensSettings::nearClipPlane).Range(1e-4, 1e9);
    f.Field("farClipPlane", &LensSettings::farClipPlane).Range(1e-4, 1e9);
}

void CameraBlend::Describe(Fields& f) {
    f.Field("style", &CameraBlend::style);
    // Zero is a valid time: CameraBlend::IsCut treats it as a cut whatever the style.
    f.Field("time", &CameraBlend::time).Range(0, 1e6);
}

void ImpulseDefinition::Describe(Fields& f) {
    // Amplitude has no range, and a negative one flips the shake. A frequency of 0 leaves Bump
    // without any displacement, since its sine stays at zero, while Recoil becomes a push that
    // only fades.
    f.Field("shape", &ImpulseDefinition::shape);
    f.Field("amplitude", &ImpulseDefinition::amplitude);
    f.Field("frequency", &ImpulseDefinition::frequency).Range(0, 1e4);
    // With a decay time of 0 ImpulseSystem::Add drops the impulse, so the source emits nothing.
    f.Field("decayTime", &ImpulseDefinition::decayTime).Range(0, 1e6);
    f.Field("impactRadius", &ImpulseDefinition::impactRadius).Range(0, 1e9);
    f.Field("dissipationDistance", &ImpulseDefinition::dissipationDistance).Range(0, 1e9);
    f.Field("rattle", &ImpulseDefinition::rattle).Range(0, 100);
}

void Camera::Describe(Fields& f) {
    f.Field("fieldOfView", &Camera::fieldOfView).Range(1, 179);
    f.Field("nearClipPlane", &Camera::nearClipPlane).Range(1e-4, 1e9);
    f.Field("farClipPlane", &Camera::farClipPlane).Range(1e-4, 1e9);
    f.Field("orthographic", &Camera::orthographic);
    f.Field("orthographicSize", &Camera::orthographicSize).Range(1e-4, 1e9);
    f.Field("rect", &Camera::rect);
    f.Field("depth", &Camera::depth);
    f.Field("clearFlags", &Camera::clearFlags);
    f.Color("backgroundColor", &Camera::backgroundColor);
    f.Field("cullingMask", &Camera::cullingMask);
}

void VirtualCamera::Describe(Fields& f) {
    f.Field("priority", &VirtualCamera::priority);
    f.Field("follow", &VirtualCamera::follow);
    f.Field("lookAt", &VirtualCamera::lookAt);
    f.Field("followOffset", &VirtualCamera::followOffset);
    f.Field("followOffsetInWorldSpace", &VirtualCamera::followOffsetInWorldSpace);
    f.Field("lookAtOffset", &VirtualCamera::lookAtOffset);
    // A damping of 0 makes the camera reach its ideal pose in a single update.
    f.Field("positionDamping", &VirtualCamera::positionDamping).Range(0, 1e6);
    f.Field("rotationDamping", &VirtualCamera::rotationDamping).Range(0, 1e6);
    f.Field("lens", &VirtualCamera::lens);
    f.Field("customBlendIn", &VirtualCamera::customBlendIn);
    // Read only when customBlendIn is set; otherwise the brain's defaultBlend applies.
    f.Field("blendIn", &VirtualCamera::blendIn);
}

void CameraBrain::Describe(Fields& f) {
    f.Field("defaultBlend", &CameraBrain::defaultBlend);
    f.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

void ImpulseSource::Describe(Fields& f) {
    f.Field("definition", &ImpulseSource::definition);
    f.Field("defaultVelocity", &ImpulseSource::defaultVelocity);
    f.Field("ignoreTimeScale", &ImpulseSource::ignoreTimeScale);
}

void ImpulseListener::Describe(Fields& f) {
    f.Field("gain", &ImpulseListener::gain);
    f.Field("rotationGain", &ImpulseListener::rotationGain);
}

// Only the components are added here. LensSettings, CameraBlend and ImpulseDefinition are plain
// structs that appear as fields inside them.
void RegisterCameraTypes(TypeRegistry& registry) {
    registry.Add<Camera>();
    registry.Add<VirtualCamera>();
    registry.Add<CameraBrain>();
    registry.Add<ImpulseSource>();
    registry.Add<ImpulseListener>();
}

}  // namespace engine
