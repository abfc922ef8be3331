/*
 * Ties each authored physics setting to a string key and a member pointer, and adds the component
 * types to a TypeRegistry under which content can refer to them. Each Describe function passes its
 * members to the Fields object it is given, some with a permitted range; it keeps no state and
 * reads no values itself. The string is the key content uses, so a C++ member can be renamed
 * freely, while changing the string breaks content written with the old one. MuscleDescription and
 * RagdollDescription describe themselves the same way but are not added to the registry here.
 */
#include "engine/physics/PhysicsTypes.h"

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serial/TypeRegistry.h"

// What content files may set on the physics components: the authored settings only; bodies, contacts
// and built muscles are made by the physics system at run time.
namespace engine {

// The box, sphere and capsule versions call this before adding their own fields, so a field added
// or a bound changed here reaches all three shapes.
void Collider::Describe(Fields& f) {
    f.Field("center", &Collider::center);
    f.Field("isTrigger", &Collider::isTrigger);
    f.Field("friction", &Collider::friction).Range(0, 1000);
    f.Field("bounciness", &Collider::bounciness).Range(0, 1);
    f.Field("rollingFriction", &Collider::rollingFriction).Range(0, 1000);
}

void BoxCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f.Field("size", &BoxCollider::size);
}

void SphereCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f.Field("radius", &SphereCollider::radius).Range(0, 1e6);
}

void CapsuleCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f.Field("radius", &CapsuleCollider::radius).Range(0, 1e6);
    f.Field("height", &CapsuleCollider::height).Range(0, 1e6);
    // The declared bounds leave three whole values: 0, 1 and 2.
    f.Field("direction", &CapsuleCollider::direction).Range(0, 2);
}

void Rigidbody::Describe(Fields& f) {
    f.Field("mass", &Rigidbody::mass).Range(0, 1e9);
    f.Field("drag", &Rigidbody::drag).Range(0, 1e6);
    f.Field("angularDrag", &Rigidbody::angularDrag).Range(0, 1e6);
    f.Field("useGravity", &Rigidbody::useGravity);
    f.Field("isKinematic", &Rigidbody::isKinematic);
    f.Field("detectCollisions", &Rigidbody::detectCollisions);
    f.Field("constraints", &Rigidbody::constraints);
    f.Field("sleepThreshold", &Rigidbody::sleepThreshold).Range(0, 1e6);
}

void Joint::Describe(Fields& f) {
    f.Field("connectedBody", &Joint::connectedBody);
    // "type" names the component in content.
    f.Field("jointType", &Joint::type);
    f.Field("anchor", &Joint::anchor);
    f.Field("axis", &Joint::axis);
    f.Field("swingAxis", &Joint::swingAxis);
    f.Field("swing1Limit", &Joint::swing1Limit).Range(0, 180);
    f.Field("swing2Limit", &Joint::swing2Limit).Range(0, 180);
    f.Field("twistLimit", &Joint::twistLimit).Range(0, 180);
    // These two limits are signed, unlike the swing and twist limits above. Each is bounded on its
    // own, so the ranges do not order them: a low of 30 with a high of -30 fits both.
    f.Field("lowLimit", &Joint::lowLimit).Range(-180, 180);
    f.Field("highLimit", &Joint::highLimit).Range(-180, 180);
    f.Field("enableCollision", &Joint::enableCollision);
}

// Repeats collider, mass and joint settings in one flat record, with the same bounds as the
// component versions above; a bound changed there has to be changed here too.
void MuscleDescription::Describe(Fields& f) {
    f.Field("name", &MuscleDescription::name);
    f.Field("bone", &MuscleDescription::bone);
    f.Field("parent", &MuscleDescription::parent);
    f.Field("shape", &MuscleDescription::shape);
    f.Field("center", &MuscleDescription::center);
    f.Field("size", &MuscleDescription::size);
    f.Field("radius", &MuscleDescription::radius).Range(0, 1e6);
    f.Field("height", &MuscleDescription::height).Range(0, 1e6);
    f.Field("direction", &MuscleDescription::direction).Range(0, 2);
    f.Field("mass", &MuscleDescription::mass).Range(0, 1e9);
    f.Field("joint", &MuscleDescription::joint);
    f.Field("axis", &MuscleDescription::axis);
    f.Field("swingAxis", &MuscleDescription::swingAxis);
    f.Field("swing1Limit", &MuscleDescription::swing1Limit).Range(0, 180);
    f.Field("swing2Limit", &MuscleDescription::swing2Limit).Range(0, 180);
    f.Field("twistLimit", &MuscleDescription::twistLimit).Range(0, 180);
    f.Field("lowLimit", &MuscleDescription::lowLimit).Range(-180, 180);
    f.Field("highLimit", &MuscleDescription::highLimit).Range(-180, 180);
    // Goes up to 1000 per muscle, whereas the ragdoll's own field with the same key stops at 1.
    f.Field("pinWeight", &MuscleDescription::pinWeight).Range(0, 1000);
    f.Field("muscleWeight", &MuscleDescription::muscleWeight).Range(0, 1000);
    f.Field("restPosition", &MuscleDescription::restPosition);
}

void RagdollDescription::Describe(Fields& f) {
    f.Field("muscles", &RagdollDescription::muscles);
}

void Ragdoll::Describe(Fields& f) {
    f.Field("description", &Ragdoll::description);
    f.Field("mode", &Ragdoll::mode);
    f.Field("pinWeight", &Ragdoll::pinWeight).Range(0, 1);
    f.Field("muscleSpring", &Ragdoll::muscleSpring).Range(0, 1e9);
    f.Field("muscleDamper", &Ragdoll::muscleDamper).Range(0, 1e9);
    f.Field("pinStiffness", &Ragdoll::pinStiffness).Range(0, 1);
    f.Field("pinDistanceFalloff", &Ragdoll::pinDistanceFalloff).Range(0, 1e6);
    f.Field("hitRecoveryTime", &Ragdoll::hitRecoveryTime).Range(0, 1e6);
    // Layer indices start at 0, so the last valid one is Count - 1; with 32 layers the bound would
    // be 31.
    f.Field("muscleLayer", &Ragdoll::muscleLayer).Range(0, Layer::Count - 1);
    f.Field("muscleDrag", &Ragdoll::muscleDrag).Range(0, 1e6);
    f.Field("muscleAngularDrag", &Ragdoll::muscleAngularDrag).Range(0, 1e6);
    f.Field("muscleRollingFriction", &Ragdoll::muscleRollingFriction).Range(0, 1000);
    f.Field("deadSleepThreshold", &Ragdoll::deadSleepThreshold).Range(0, 1e6);
    f.Field("muscleSleepThreshold", &Ragdoll::muscleSleepThreshold).Range(0, 1e6);
    f.Field("puppetName", &Ragdoll::puppetName);
    f.Field("createMissingBones", &Ragdoll::createMissingBones);
}

void RegisterPhysicsTypes(TypeRegistry& registry) {
    // Abstract: lets content name "@Path:Collider" for whichever shape an object has.
    registry.Add<Collider>();
    registry.Add<BoxCollider>();
    registry.Add<SphereCollider>();
    registry.Add<CapsuleCollider>();
    registry.Add<Rigidbody>();
    registry.Add<Joint>();
    registry.Add<Ragdoll>();
    // Names are read once, while this runs, so a layer named later is not picked up by this call.
    for (int layer = 0; layer < Layer::Count; ++layer) {
        const std::string_view name = LayerMask::LayerToName(layer);
        // Unnamed layers are skipped but the others keep their index: if only 0 and 5 have names,
        // they are added as 0 and 5, not 0 and 1.
        if (!name.empty()) registry.AddLayer(std::string(name), layer);
    }
}

}  // namespace engine
