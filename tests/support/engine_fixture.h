#pragma once
// Headless engine for tests: fixed seed, fixed frame time, in-memory store, silent audio.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace sky::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Run n frames of `frameTime` seconds each.
    void Frames(int n = 1);
    // Run frames until `seconds` of real time passed.
    void Seconds(float seconds);
    // Run frames, with a short real pause between them, until `done` returns true or `realSeconds` of
    // real time passed (work on other threads: downloads). Return what `done` returned last.
    bool FramesUntil(const std::function<bool()>& done, float realSeconds = 10.f);
    // Create an object in the running scene.
    GameObject* Make(const std::string& name = "GameObject", Transform* parent = nullptr) {
        return engine->CreateGameObject(name, parent);
    }

    float frameTime = 1.f / 60.f;
    std::unique_ptr<Engine> engine;
};

}  // namespace sky::test
