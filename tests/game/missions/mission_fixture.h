#pragma once
// A small open-city level for the mission tests: a level controller on the root with its hint panels,
// screens and two skies, start markers under it with their route, an ads manager on a fake SDK, and
// helpers that make the things arriving at a marker (a rider, a car, the walking player).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/level/level_manager.h"
#include "game/missions/check_point.h"
#include "game/missions/level_complete_point.h"
#include "game/missions/level_points.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/ads_test_support.h"
#include "support/physics_fixture.h"

namespace sky::test {

// A start marker and its route, as a level designer lays them out.
struct MarkerRig {
    GameObject* go = nullptr;
    checkPoint* marker = nullptr;
    BoxCollider* solid = nullptr;      // the marker's stand; switched off once the mission starts
    SphereCollider* volume = nullptr;  // the trigger volume around it
    SpriteRenderer* icon = nullptr;
    Image* gauge = nullptr;
    GameObject* objPanel = nullptr;
    GameObject* route = nullptr;  // the route's point set
    LevelPoints* points = nullptr;
    std::vector<GameObject*> routePoints;  // all but the last carry a PointActivator
    LevelCompletePoint* finish = nullptr;  // on the last point
};

class MissionFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        auto fake = std::make_unique<FakeAdSdk>();
        sdk = fake.get();
        sdk->interstitialReady = true;
        engine->GetSystem<AdSdkHost>().Install(std::move(fake));
        {
            Engine::BuildScope build;
            auto* ads = Make("AdsManager")->AddComponent<AdsManager>();
            ads->AdLoader = {"AdLoader", [](GameObject&) {}};
        }

        normalSky =
            Material::GradientSky({0.2f, 0.4f, 0.9f}, {0.8f, 0.9f, 1.f}, {0.4f, 0.4f, 0.4f}, "Normal");
        missionSky =
            Material::GradientSky({0.5f, 0.2f, 0.1f}, {0.9f, 0.6f, 0.3f}, {0.3f, 0.2f, 0.2f}, "Mission");
        root = Make("Level");
        {
            Engine::BuildScope build;
            level = root->AddComponent<LevelManager>();
            level->LevelObj = {"Ride the route", "Ride again", "Rampage!", "m4", "m5", "m6",
                               "Fly 7",          "Fly 8"};
            level->skyBoxMaterials = {normalSky, missionSky};
            level->pickACar = Panel("PickACar");
            level->leftCar = Panel("LeftCar");
            level->leftBike = Panel("LeftBike");
            level->completeSelectedMission = Panel("CompleteSelectedMission");
            level->levelCompleteObj = Panel("LevelComplete");
            level->gameOverObj = Panel("GameOver");
            level->ObjectivePanel = Panel("ObjectivePanel");
        }
        Frames(1);  // the level starts: normal sky, screens hidden
    }

    GameObject* Panel(const std::string& name) {
        GameObject* p = Make(name);
        p->SetActive(false);
        return p;
    }

    // A marker for mission `levelno` at `at`, under the level root, with a route of `routeLength` points.
    MarkerRig MakeMarker(int levelno, const Vector3& at = {0, 0, 0}, int routeLength = 3) {
        MarkerRig m;
        Engine::BuildScope build;
        m.go = Make("StartPoint" + std::to_string(levelno), &root->transform());
        m.go->transform().SetPosition(at);
        m.solid = m.go->AddComponent<BoxCollider>();
        m.solid->SetSize({2, 0.3f, 2});
        m.volume = m.go->AddComponent<SphereCollider>();
        m.volume->SetRadius(3);
        m.volume->SetIsTrigger(true);
        GameObject* icon = Make("Icon", &m.go->transform());
        m.icon = icon->AddComponent<SpriteRenderer>();
        m.gauge = Make("Gauge", &m.go->transform())->AddComponent<Image>();
        m.gauge->fillAmount = 0.5f;  // the scene's editing value; the marker clears it
        m.objPanel = Make("ObjPanel" + std::to_string(levelno));
        m.route = Make("Route", &m.go->transform());
        m.points = m.route->AddComponent<LevelPoints>();
        for (int i = 0; i < routeLength; ++i) {
            GameObject* p = Make("Point" + std::to_string(i), &m.route->transform());
            p->SetTag("CheckPoint");
            p->transform().SetPosition(at + Vector3(0, 0, 40.f * static_cast<float>(i + 1)));
            p->AddComponent<BoxCollider>()->SetIsTrigger(true);
            if (i + 1 < routeLength) {
                p->AddComponent<PointActivator>()->point = i + 1;
            } else {
                m.finish = p->AddComponent<LevelCompletePoint>();
                m.finish->sprite = icon;
                m.finish->levelCompletePartcale = Panel("Confetti");
            }
            p->SetActive(false);
            m.points->points.push_back(p);
            m.routePoints.push_back(p);
        }
        m.marker = m.go->AddComponent<checkPoint>();
        m.marker->levelno = levelno;
        m.marker->SliderImage = m.gauge;
        m.marker->objPanel = m.objPanel;
        m.marker->levelPoints = m.route;
        return m;
    }

    // Something arriving whose root carries `rootTag`; its collider sits on a child tagged `ownTag`
    // (a car's chassis is tagged "Vehicle" while its root says who drives). With `ownTag` empty the
    // collider is on the root itself.
    Collider* Arrival(const std::string& rootTag, const std::string& ownTag = {}) {
        GameObject* r = Make(rootTag.empty() ? "Thing" : rootTag);
        r->SetTag(rootTag);
        r->transform().SetPosition({100, 0, 100});
        GameObject* holder = r;
        if (!ownTag.empty()) {
            holder = Make("Body", &r->transform());
            holder->SetTag(ownTag);
        }
        return holder->AddComponent<BoxCollider>();
    }
    // The same with a kinematic rigid body on the root, as a vehicle has.
    Collider* BodyArrival(const std::string& rootTag, const std::string& ownTag) {
        Collider* c = Arrival(rootTag, ownTag);
        c->transform().root().gameObject().AddComponent<Rigidbody>()->SetIsKinematic(true);
        return c;
    }
    // A collision with `other`, as the engine reports it (with the collider's rigid body).
    static Collision Touch(Collider* other) {
        Collision c;
        c.collider = other;
        c.rigidbody = other->attachedRigidbody();
        return c;
    }
    void SetStates(LevelState ls, PlayerState ps) {
        level->levelState = ls;
        level->playerState = ps;
    }
    // A parked vehicle the player stands at, with its body physical.
    GameObject* MakeVehicleAtHand() {
        GameObject* v = Make("Bike");
        v->transform().SetPosition({200, 0, 0});
        v->AddComponent<Rigidbody>();
        level->tempVehicle = v;
        return v;
    }
    // Return the names of the hint panels showing, in a fixed order.
    std::vector<std::string> HintsShowing() const {
        std::vector<std::string> out;
        for (const Ref<GameObject>* p :
             {&level->pickACar, &level->leftCar, &level->leftBike, &level->completeSelectedMission})
            if ((*p)->activeSelf()) out.push_back((*p)->name());
        return out;
    }

    FakeAdSdk* sdk = nullptr;
    GameObject* root = nullptr;
    LevelManager* level = nullptr;
    MaterialPtr normalSky, missionSky;
};

}  // namespace sky::test
