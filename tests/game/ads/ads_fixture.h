#pragma once
// An engine with a fake ad SDK installed, and the subscriber probes the ads tests share.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/ads/ads_manager.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/ads_test_support.h"
#include "support/engine_fixture.h"

namespace sky::test {

// A component that asks for rewarded videos the way the menu, the skin store and the level do: register,
// ask, and in the handler grant and unregister itself.
class RewardProbe : public Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    std::string id = "probe";
    std::function<void()> grant;  // runs before the handler unregisters
    bool unregister = true;
    bool throws = false;
    int runs = 0;

    OnRewardedVideoCallBack callBack() {
        return OnRewardedVideoCallBack(this, &RewardProbe::OnItemPurchased);
    }
    void Register() { AdsManager::Instance->onRewardedVideoCallBack += callBack(); }
    void Request() {
        Register();
        AdsManager::Instance->ShowRewardedAd();
    }
    void OnItemPurchased(const AdPlacement&) {
        ++runs;
        if (journal) journal->push_back(id);
        if (throws) throw std::runtime_error("grant failed");
        if (grant) grant();
        if (unregister && AdsManager::Instance) AdsManager::Instance->onRewardedVideoCallBack -= callBack();
    }
    // A second handler of the same subscriber (a different pair).
    void OnOther(const AdPlacement&) {
        if (journal) journal->push_back(id + ":other");
    }
};

class AdsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto fake = std::make_unique<FakeAdSdk>();
        sdk = fake.get();
        engine->GetSystem<AdSdkHost>().Install(std::move(fake));
    }

    // Create an ads manager the way a scene does (fields set before Awake).
    AdsManager* MakeManager(const std::string& name = "AdsManager") {
        GameObject* go = Make(name);
        Engine::BuildScope build;
        auto* m = go->AddComponent<AdsManager>();
        m->AdLoader = {"AdLoader", [](GameObject&) {}};
        return m;
    }
    RewardProbe* MakeProbe(const std::string& id, std::vector<std::string>* journal) {
        auto* p = Make(id)->AddComponent<RewardProbe>();
        p->id = id;
        p->journal = journal;
        return p;
    }

    FakeAdSdk* sdk = nullptr;
};

}  // namespace sky::test
