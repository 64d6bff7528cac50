#pragma once
// CamRotation: circles a centre at a fixed radius. Every frame the camera turns about `center` round
// `axis` at `rotationSpeed` degrees a second (its facing turns with it) and drifts back onto the sphere
// of `radius` at `radiusSpeed` metres a second. At start it is put on that sphere, along the line from
// the centre to where it stands.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class CamRotation : public Behaviour {
public:
    Ref<GameObject> cube;    // the centre's object, taken from `center` at start
    Ref<GameObject> center;  // scene: the object whose transform is the centre
    Vector3 axis{0, 1, 0};
    Vector3 desiredPosition{0, 0, 0};
    float radius = 2;
    float radiusSpeed = 0.5f;
    float rotationSpeed = 80;  // degrees per second

    void Start() override;
    void Update() override;

private:
    // Return the point of the sphere along the line from the centre through the camera.
    Vector3 OnSphere(const Vector3& c) const;
};

}  // namespace sky
