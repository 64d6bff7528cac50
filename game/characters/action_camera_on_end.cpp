/*
 * Runs the end sequence on one flag, StartAction: _startAction sets it after swapping the cameras,
 * FixedUpdate works while it is set, and running out of time or resetCamera clears it. Time scale
 * and physics step belong to the whole engine, so both ways out put both back to normal. Within a
 * step the scale is lowered before the camera moves by it, and the physics step is derived from it
 * last.
 */
#include "game/characters/action_camera_on_end.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace sky {
namespace {

void SetPhysicsStep(float seconds) { Engine::Get().time().fixedDeltaTime = seconds; }

}  // namespace

void ActionCameraOnEnd::Awake() {
    if (RandomizeAction) index = Random::Range(0, static_cast<int>(points.size()));
    Time::SetTimeScale(1);
}

void ActionCameraOnEnd::_startAction(const std::string& typeOfAction) {
    transform().SetParent(nullptr, true);
    StartAction = true;
    if (typeOfAction == "GameOver") isGameOver = true;
    if (typeOfAction == "GameUp") isGameOver = false;
    cameraObj = FindWithTag("MainCamera");
    GameObject* main = cameraObj.Get();
    if (GameObject* cam = ActionCamera.Get()) {
        if (main) cam->transform().SetPosition(main->transform().position());
        cam->SetActive(true);
    }
    speedOfCameraMove = 0.5f;
    actionStartTime = Time::realtimeSinceStartup();
    if (main) main->SetActive(false);
}

void ActionCameraOnEnd::FixedUpdate() {
    if (!StartAction) return;
    // 1.
    gameTimeActual = Time::realtimeSinceStartup();
    differenceOfTime = gameTimeActual - actionStartTime;
    GameObject* cam = ActionCamera.Get();
    // 2.
    if (cam && target) {
        const Vector3 to = target->transform().position() - cam->transform().position();
        if (Magnitude(to) > 1e-4f) cam->transform().SetRotation(LookRotation(Normalized(to), vec3::up));
    }
    // 3. No clamp: the scale shrinks by half a step's length each step, past the aim.
    float scale = Time::timeScale();
    if (scale != desiredTimeScale) {
        // At scale 1 and a step of 0.02 s this takes off 0.01, giving 0.99; step 6 then shortens
        // the step to 0.0198 s, so the next cut is 0.0099 and the scale 0.9801.
        scale -= 0.5f * Time::fixedDeltaTime();
        Time::SetTimeScale(scale);
    }
    // 4.
    const bool validIndex = index >= 0 && static_cast<size_t>(index) < points.size();
    if (GameObject* point = validIndex ? points[static_cast<size_t>(index)].Get() : nullptr; cam && point) {
        const Vector3 from = cam->transform().position(), to = point->transform().position();
        if (from.x != to.x)
            cam->transform().SetPosition(MoveTowards(from, to, speedOfCameraMove * Time::timeScale()));
    }
    // 5.
    if (differenceOfTime >= desiredActionTime + kTail) {
        // The cameras stay swapped until resetCamera. This call still goes on to step 6, which
        // returns the physics step to 0.02 s; later calls return at the top.
        StartAction = false;
        Time::SetTimeScale(1);
    }
    // 6.
    SetPhysicsStep(Time::timeScale() * kBaseStep);
}

void ActionCameraOnEnd::resetCamera() {
    StartAction = false;
    Time::SetTimeScale(1);
    // Cut short mid-sequence, the physics step would stay slowed for good.
    SetPhysicsStep(kBaseStep);
    if (GameObject* cam = ActionCamera.Get()) cam->SetActive(false);
    if (GameObject* main = cameraObj.Get()) main->SetActive(true);
}

}  // namespace sky
