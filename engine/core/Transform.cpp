/*
 * Stores a local position, rotation and scale, and derives the world pose from them through the
 * parent chain. Setters change the local values and call MarkDirty, which invalidates the cached
 * matrices of the subtree; localToWorldMatrix rebuilds a matrix when it is next read. World-space
 * setters first convert into the parent's space and then go through the local ones. The hierarchy
 * itself is kept by the game objects, so parent, child and sibling calls go through them.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Maps an angle into the range from 0 up to 360, so -90 becomes 270. Values within 0.0001 of 360
// become 0, so rounding noise just below zero does not read as almost a full turn.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 360.f - 1e-4f) d = 0;
    return d;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3{1, 0, 0});
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3{0, 1, 0});
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3{0, 0, 1});
    // Applied to a vector, this turns about Z first, then X, then Y. QuatToEuler relies on the
    // same order.
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // Inverse of Y * X * Z: read the rotation matrix of the composed quaternion.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; element (row 1, col 2) = -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    // Near x = ±90 degrees the Y and Z turns share one axis and only their combination can be
    // recovered. All of it goes into y: angles (90, 30, 10) come back as (90, 20, 0), the same
    // rotation.
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform::Transform(const Transform& other) : Component(other) { CopyPose(other); }

void Transform::CopyPose(const Transform& other) {
    _localPosition = other._localPosition;
    _localRotation = other._localRotation;
    _localScale = other._localScale;
    MarkDirty();
}

// Keeps the rule that a dirty transform has only dirty descendants, which is what allows the early
// return. Reading a matrix cleans the ancestors along with it, so the rule survives reads. The
// version rises even when the transform was dirty already.
void Transform::MarkDirty() {
    ++_version;
    OnTransformChanged();
    if (_dirty) return;  // descendants are dirty already and nobody has read them since
    _dirty = true;
    if (_gameObject == nullptr) return;
    for (auto& child : _gameObject->children()) child->transform().MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (_dirty) {
        glm::mat4 local = glm::translate(glm::mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(glm::mat4(1), _localScale);
        // The recursion refreshes stale ancestors first, so the cached result rests on up-to-date
        // parents.
        Transform* p = parent();
        _localToWorld = p ? p->localToWorldMatrix() * local : local;
        _dirty = false;
    }
    return _localToWorld;
}

// Needs a non-zero scale on every axis up the chain, as a matrix flattened by a zero scale has no
// inverse.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalising keeps repeated small rotations from drifting away from unit length.
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

// Multiplies the local rotations up the chain instead of reading the matrix, so scale, even uneven
// or negative, has no effect on the result.
glm::quat Transform::rotation() const {
    glm::quat q = _localRotation;
    for (Transform* p = parent(); p != nullptr; p = p->parent()) q = p->_localRotation * q;
    return q;
}

// Measures the length of the matrix's axis columns, so the result is never negative: a lone scale
// of -2 reads as 2. A local scale of 3 under a parent scale of 2 gives 6.
glm::vec3 Transform::lossyScale() const {
    const glm::mat4& m = localToWorldMatrix();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void Transform::SetPosition(const glm::vec3& p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    Transform* par = parent();
    // Undoing the parent's rotation on the left makes parent rotation times local rotation equal q
    // again.
    SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3{0, 0, 1}; }
glm::vec3 Transform::right() const { return rotation() * glm::vec3{1, 0, 0}; }
glm::vec3 Transform::up() const { return rotation() * glm::vec3{0, 1, 0}; }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}
// Rotation only, so the length of the direction is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    // With w = 0 the translation drops out, while rotation and scale still apply.
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta follows the object's own axes but ignores its scale, so moving by 1 covers one
    // world unit.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    const glm::quat q = EulerToQuat(eulerDegrees);
    if (worldSpace) {
        // Multiplying on the left turns about the world axes; on the right, as below, about the
        // object's own axes.
        SetRotation(q * rotation());
    } else {
        SetLocalRotation(_localRotation * q);
    }
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 dir = worldPoint - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as
    // it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up vector parallel to the view direction cannot fix the roll. Z stands in for it, as when
    // looking straight up or down with Y as up.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3{0, 0, 1};
    // The left-handed variant points +Z at the target, in line with forward().
    SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) { LookAt(target.position(), worldUp); }

Transform* Transform::parent() const {
    if (_gameObject == nullptr) return nullptr;
    GameObject* p = _gameObject->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == _gameObject->parent()) return;
    // The walk starts at the target itself, so parenting an object to itself is refused as well.
    for (GameObject* g = target; g != nullptr; g = g->parent()) {
        if (g == _gameObject) {
            Debug::LogError("Transform.SetParent: '" + _gameObject->name + "' cannot become a child of its own descendant");
            return;
        }
    }
    // The world pose must be taken before the move, since afterwards parent() leads to the new
    // chain.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    _gameObject->SetParentInternal(target, -1);
    if (worldPositionStays) {
        Transform* p = parent();
        if (p) {
            _localPosition = p->InverseTransformPoint(worldPos);
            _localRotation = glm::normalize(glm::inverse(p->rotation()) * worldRot);
            const glm::vec3 ps = p->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3 locally. An axis on which the
            // parent's scale is 0 gets 0 instead of a division by zero.
            _localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    _dirty = false;  // force propagation to the whole subtree
    MarkDirty();
}

int Transform::childCount() const { return static_cast<int>(_gameObject->children().size()); }

Transform& Transform::GetChild(int index) const {
    // An index out of range throws std::out_of_range; a negative one does too, as the cast turns
    // it into a huge value.
    return _gameObject->children().at(static_cast<std::size_t>(index))->transform();
}

int Transform::GetSiblingIndex() const {
    auto& list = _gameObject->SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == _gameObject) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) { _gameObject->SetParentInternal(_gameObject->parent(), index); }

void Transform::SetAsLastSibling() {
    _gameObject->SetParentInternal(_gameObject->parent(), static_cast<int>(_gameObject->SiblingList().size()));
}

// Follows names one level at a time: "Arm/Hand" takes the child "Arm", then its child "Hand". The
// first match on each level is final, so a second "Arm" is not tried. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* current = _gameObject;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& child : current->children())
            if (child->name == part) {
                next = child.get();
                break;
            }
        if (next == nullptr) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return &current->transform();
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const GameObject* g = _gameObject; g != nullptr; g = g->parent())
        if (g == other._gameObject) return true;
    return false;
}

Transform& Transform::root() const {
    GameObject* g = _gameObject;
    while (g->parent() != nullptr) g = g->parent();
    return g->transform();
}

// Compare for inequality only: several moves of an ancestor with no matrix read in between may
// raise this just once.
std::uint64_t Transform::version() const { return _version; }

}  // namespace engine
