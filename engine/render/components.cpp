// Registration and queries of the small render components (mesh renderer, camera, light, sprite).
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/static_batching.h"

namespace sky {
namespace {
// Looks the world up with Find, which can return null, so a component disabled when there is no
// world simply has nothing to leave.
template <class T>
void Unregister(T* c) {
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(c);
}
}  // namespace

// ---- MeshRenderer ----

void MeshRenderer::OnEnable() {
    // Switched back on while merged: it draws itself from now on, so the batch lets it go.
    if (staticBatch_) staticBatch_->Release(staticIndex_);
    RenderWorld::Get().Add(this);
}
void MeshRenderer::OnDisable() {
    visible_ = false;
    Unregister(this);
}
// The renderer can die without being enabled again, so the batch is told here too.
MeshRenderer::~MeshRenderer() {
    if (staticBatch_) staticBatch_->Release(staticIndex_);
}

// The world box is cached and rebuilt only when the transform's change count, the mesh or its
// version differs from the last build. Editing vertices without Mesh::Apply or ApplyVertices
// leaves the version alone, so the old box stays.
Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    if (!mesh) return Bounds(t.position(), Vector3(0, 0, 0));
    if (!boundsValid_ || boundsTransformChange_ != t.changeCount() || boundsMeshId_ != mesh->id() ||
        boundsMeshVersion_ != mesh->version()) {
        worldBounds_ = mesh->bounds().Transformed(t.localToWorldMatrix());
        boundsTransformChange_ = t.changeCount();
        boundsMeshId_ = mesh->id();
        boundsMeshVersion_ = mesh->version();
        boundsValid_ = true;
    }
    return worldBounds_;
}

// ---- Light ----

void Light::OnEnable() { RenderWorld::Get().Add(this); }
void Light::OnDisable() { Unregister(this); }
Vector3 Light::direction() const { return transform().forward(); }

// ---- SpriteRenderer ----

void SpriteRenderer::OnEnable() { RenderWorld::Get().Add(this); }
void SpriteRenderer::OnDisable() { Unregister(this); }

// ---- Camera ----

void Camera::OnEnable() { RenderWorld::Get().Add(this); }
void Camera::OnDisable() { Unregister(this); }

Camera* Camera::main() {
    RenderWorld* w = RenderWorld::Find();
    return w ? w->mainCamera() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    RenderWorld* w = RenderWorld::Find();
    return w ? w->cameras() : std::vector<Camera*>{};
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

// Moves the camera to the origin, then undoes its rotation, which the conjugate does for a unit
// quaternion. An unrotated camera at (0, 0, -10) sees the world origin at (0, 0, 10), ten units
// ahead.
Matrix4 Camera::worldToCameraMatrix() const {
    // The view ignores scale: a scaled camera object must not distort the picture.
    const Transform& t = transform();
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Matrix4(1.f), -t.position());
}

Matrix4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Matrix4 Camera::projectionMatrix(float aspectRatio) const {
    // The planes are forced apart so that f - n stays above zero: near 0.3 with far 0.1 gives far
    // 0.3003.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n * 1.001f);
    // View space is left-handed with +Z ahead, which is what the LH projection expects.
    return glm::perspectiveLH_NO(glm::radians(Clamp(fieldOfView, 1e-3f, 179.f)), std::max(aspectRatio, 1e-4f),
                                 n, f);
}

Matrix4 Camera::viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
Frustum Camera::frustum() const { return Frustum::FromMatrix(viewProjectionMatrix()); }
// Builds the frustum afresh for each box; to test many boxes, take frustum() once and reuse it.
bool Camera::IsVisible(const Bounds& b) const { return frustum().Intersects(b); }

namespace {
// Half the width and height of the view at distance 1: 60 degrees gives tanY 0.577, and at 16:9
// tanX is 1.026.
struct Lens {
    float tanX, tanY;
};
// Clamps the angle exactly as projectionMatrix does, so converted points match the drawn picture.
Lens LensOf(const Camera& c) {
    const float tanY = std::tan(glm::radians(Clamp(c.fieldOfView, 1e-3f, 179.f)) * 0.5f);
    return {tanY * c.aspect(), tanY};
}
// View-space point to normalised device x, y (-1..1, y up); z passes through.
Vector3 ToNdc(const Lens& l, const Vector3& v) {
    // Keeps the divisor off zero without changing its sign. A point behind the camera has negative
    // z and comes out mirrored, so check the returned z before using x and y.
    const float z = std::abs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    return {v.x / (z * l.tanX), v.y / (z * l.tanY), v.z};
}
// Undoes ToNdc: scales back up by distance, then rotates and moves into the world. At z = 0 every
// x and y gives the camera's own position.
Vector3 FromNdc(const Camera& c, const Lens& l, float nx, float ny, float z) {
    const Transform& t = c.transform();
    return t.position() + t.rotation() * Vector3(nx * l.tanX * z, ny * l.tanY * z, z);
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 v = Vector3(worldToCameraMatrix() * Vector4(world, 1.f));
    const Vector3 ndc = ToNdc(LensOf(*this), v);
    return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, ndc.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 vp = WorldToViewportPoint(world);
    return {vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()), vp.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
    return FromNdc(*this, LensOf(*this), vp.x * 2.f - 1.f, 1.f - vp.y * 2.f, vp.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(
        {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z});
}

// Takes the point at distance 1 and leaves out the camera's position. On an 800 x 600 surface
// (400, 300) gives the forward axis.
Vector3 Camera::ScreenPointToDirection(const Vector2& s) const {
    const Lens l = LensOf(*this);
    const float nx = s.x / static_cast<float>(pixelWidth()) * 2.f - 1.f;
    const float ny = 1.f - s.y / static_cast<float>(pixelHeight()) * 2.f;
    return Normalized(transform().rotation() * Vector3(nx * l.tanX, ny * l.tanY, 1.f));
}

}  // namespace sky
