/*
 * Converts vectors, rotations and poses between glm and Bullet, casting each component so that
 * Bullet's scalar type may differ from float.
 */
#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::detail {

inline btVector3 ToBt(const glm::vec3& v) {
    return {btScalar(v.x), btScalar(v.y), btScalar(v.z)};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {btScalar(q.x), btScalar(q.y), btScalar(q.z), btScalar(q.w)};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    // The glm constructor takes w first, Bullet's takes it last; passing them in the same order
    // would scramble the rotation.
    return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

}  // namespace engine::detail
