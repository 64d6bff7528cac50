#pragma once
// The real "Gameplay" scene loaded headless, one physics step per frame. The navmesh cache lives in the
// test temp folder, so only the first load of a run bakes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/scene_manager.h"
#include "scenes/city/city_scene.h"
#include "support/engine_fixture.h"

namespace sky::test {

class CityFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;
    }

    static std::filesystem::path NavCache() {
        return std::filesystem::path(::testing::TempDir()) / "skyline-city-navcache";
    }

    // Register "Gameplay" with `options` (the cache folder filled in) and load it now.
    city::CityScene& Load(city::CityOptions options = {}) {
        if (options.navCacheFolder.empty()) options.navCacheFolder = NavCache();
        city::RegisterCityScene(options);
        const SceneInfo info = SceneManager::GetSceneByName("Gameplay");
        EXPECT_TRUE(info.IsValid());
        EXPECT_TRUE(engine->LoadSceneNow(info.buildIndex));
        return city::CityScene::Current();
    }
    // The same city without traffic and pedestrians, for tests that need quiet streets.
    city::CityScene& LoadQuiet() {
        city::CityOptions o;
        o.trafficCars = 0;
        o.pedestrians = 0;
        return Load(o);
    }
};

}  // namespace sky::test
