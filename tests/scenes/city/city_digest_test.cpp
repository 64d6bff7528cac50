// The state digest of the city: each part sees a change of its own state, to a millimetre, and no
// other part does; a change under half a millimetre is rounded away. Two whole runs are compared by
// DigestTest.TwoRunsWithTheSameSeedAgree (tests/cmake).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "city_fixture.h"
#include "engine/core/transform.h"
#include "engine/store/prefs.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "scenes/city/city_digest.h"
#include "scenes/city/level_setup.h"

namespace sky {
namespace {

using city::CityDigest;

class CityDigestTest : public test::CityFixture {};

// The names of the parts whose hashes differ between `a` and `b`.
std::set<std::string> Changed(const CityDigest& a, const CityDigest& b) {
    std::set<std::string> out;
    for (const city::DigestPart& p : a.parts) {
        const city::DigestPart* q = b.Part(p.name);
        if (!q || q->hash != p.hash) out.insert(p.name);
    }
    return out;
}

TEST_F(CityDigestTest, EachPartSeesItsOwnStateAndNothingElse) {
    city::CityOptions o = city::GameplayCityOptions();
    o.trafficCars = 0;
    o.pedestrians = 1;
    city::CityScene& s = Load(o);
    Frames(2);  // the level has started
    Transform& player = s.player->transform();
    Transform& car = s.parkedCars.front()->transform();
    ASSERT_FALSE(s.pedestrians->pedestrians().empty());
    Transform& walker = s.pedestrians->pedestrians().front()->transform();
    LevelManager* level = city::LevelSetup::Current().level.Get();
    ASSERT_NE(level, nullptr);
    // Off any millimetre boundary, so the small nudge below stays inside one.
    player.SetPosition({10.0001f, 0.f, 20.0001f});

    struct Change {
        const char* what;
        std::function<void()> apply;
        std::set<std::string> parts;  // the parts expected to change
    };
    const Change changes[] = {
        {"the player nudged 0.3 mm",
         [&] {
             player.SetPosition({10.0004f, 0.f, 20.0004f});
         },
         {}},
        {"the player moved 2 mm",
         [&] {
             player.SetPosition({10.0024f, 0.f, 20.0004f});
         },
         {"player"}},
        {"a parked car turned 0.2 degrees",
         [&] { car.SetRotation(car.rotation() * AngleAxis(0.2f, vec3::up)); },
         {"vehicles"}},
        {"a pedestrian moved 2 mm",
         [&] { walker.SetPosition(walker.position() + Vector3(0, 0, 0.002f)); },
         {"people"}},
        {"a kill counted", [&] { ++level->killCounter; }, {"counters"}},
        {"a level state", [&] { level->levelState = LevelState::RampageStart; }, {"counters"}},
        {"a float stored", [&] { Prefs::SetFloat("Volume", 0.1f); }, {"store"}},
        {"its last bit changed", [&] { Prefs::SetFloat("Volume", std::nextafter(0.1f, 1.f)); }, {"store"}},
        {"cash earned", [&] { Constant::AddCash(100); }, {"counters", "store"}},
    };
    CityDigest before = city::TakeCityDigest();
    for (const Change& c : changes) {
        c.apply();
        const CityDigest after = city::TakeCityDigest();
        EXPECT_EQ(Changed(before, after), c.parts) << c.what;
        EXPECT_EQ(after.hash != before.hash, !c.parts.empty()) << c.what;
        before = after;
    }
}

}  // namespace
}  // namespace sky
