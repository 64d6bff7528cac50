#pragma once
// A perspective camera looking along its object's +Z with +Y up (the engine's left-handed frame); the
// projection takes care of the handedness, so game code never flips signs.
//
// Screen points are in pixels of the drawing surface (Screen::width x Screen::height) with the origin
// at the top-left corner and y growing downwards, the same frame as UI quads and mouse positions; z is
// the distance in front of the camera in world units (negative behind it). Viewport points are the
// same with x and y in 0..1.
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/object.h"
#include "engine/render/frustum.h"

namespace sky {

enum class CameraClear { Skybox, SolidColor };

class Camera : public Component {
public:
    float fieldOfView = 60.f;     // vertical, degrees
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000.f;  // metres
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor = {0.19f, 0.3f, 0.47f, 1.f};  // used when clearing to a colour or with no sky
    float depth = 0;  // with no main camera, the enabled camera of highest depth renders

    // Return the enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();
    // Return every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4 worldToCameraMatrix() const;
    // Return the projection for the Screen's aspect, or for the given width / height.
    Matrix4 projectionMatrix() const;
    Matrix4 projectionMatrix(float aspectRatio) const;
    Matrix4 viewProjectionMatrix() const;
    Frustum frustum() const;

    // Return true when the world box is (at least partly) inside the view volume.
    bool IsVisible(const Bounds& worldBounds) const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // Return the world point at screen (x, y) and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    // Return the unit direction from the camera through a screen point.
    Vector3 ScreenPointToDirection(const Vector2& screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    int worldIndex_ = -1;
};

}  // namespace sky
