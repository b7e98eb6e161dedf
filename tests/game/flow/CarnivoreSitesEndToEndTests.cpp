#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/GameplayData.h"
#include "game/player/PlayerController.h"
#include "game/sites/ChickenMeatProductionSite.h"
#include "game/sites/ChickenTransformationSite.h"
#include "game/startup/GameHost.h"
#include "support/JoystickWalker.h"
#include "support/SourceDir.h"

// The shipped carnivore zone, headless, with the keeper walked only through the joystick: it buys
// the chicken run and the grill through their floor regions, picks up a chicken, drops the meat
// into the grill and takes the cooked chicken off its stack. The save it starts from has the money
// and the progress level of a player who has finished the tutorial.
namespace {

namespace fs = std::filesystem;

class CarnivoreSites : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        {
            auto store = SqliteKeyValueStore::Open(dir.path / GameHost::StoreFileName, error);
            ASSERT_TRUE(store) << error;
            store->SetString("GameplayData",
                             R"({"_version": 1, "Money": 1000, "UnlockProgressLevel": 8})");
            store->Flush();
        }
        host = std::make_unique<GameHost>(
            GameHost::Options{fs::path(SourceDir()) / "data", dir.path, "splash"});
        ASSERT_TRUE(host->Start(error)) << error;
        app.RunFor(1.0);
        manager = GameplayManager::Instance();
        ASSERT_NE(manager, nullptr);
        keeper = GameObject::FindWithTag("Player");
        ASSERT_NE(keeper, nullptr);
        player = keeper->GetComponent<PlayerController>();
        ASSERT_NE(player, nullptr);
        const Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        const glm::vec3 forward = camera->GetTransform()->Rotation() * glm::vec3(0, 0, 1);
        auto source =
            std::make_unique<JoystickWalker>([this] { return keeper->GetTransform()->Position(); },
                                             std::atan2(forward.x, forward.z));
        walker = source.get();
        Input::AddSource(std::move(source));
    }
    void TearDown() override {
        Input::RemoveSource(walker);
        app.Quit();
        host.reset();
    }

    static ::Transform* Find(const char* path) {
        const std::string text(path);
        const size_t slash = text.find('/');
        for (GameObject* root : World::Current()->RootObjects())
            if (root->Name() == text.substr(0, slash))
                return slash == std::string::npos
                           ? root->GetTransform()
                           : root->GetTransform()->Find(text.substr(slash + 1));
        return nullptr;
    }
    // Walks to `point`, giving up after `seconds`; true on arrival.
    bool WalkTo(const glm::vec3& point, float seconds = 20.0f) {
        walker->WalkTo(point);
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && walker->Walking(); ++frame)
            app.Frame();
        return !walker->Walking();
    }
    // Stands still until `done` holds, at most `seconds`.
    bool WaitFor(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) return true;
            app.Frame();
        }
        return done();
    }
    // What the keeper carries, as the stack in its arms shows it.
    int Held(ItemType type) const {
        int count = 0;
        const ItemContainer* hands = player->Hands();
        for (int i = 0; hands && i < hands->Count(); ++i) {
            Item* item = nullptr;
            if (hands->GetItemAt(i, item) && item->Type() == type) ++count;
        }
        return count;
    }

    FlowFixture::TempDir dir;
    Application app;
    std::unique_ptr<GameHost> host;
    GameplayManager* manager = nullptr;
    GameObject* keeper = nullptr;
    PlayerController* player = nullptr;
    JoystickWalker* walker = nullptr;
};

TEST_F(CarnivoreSites, TheKeeperBuysFeedsAMachineAndTakesItsProductByWalkingAlone) {
    auto* run = Find("Chicken Run")->GetGameObject()->GetComponent<ChickenMeatProductionSite>();
    auto* grill = Find("Grill")->GetGameObject()->GetComponent<ChickenTransformationSite>();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(grill, nullptr);
    ASSERT_FALSE(run->IsRegistered());

    // The chicken run's floor region shows its price; standing on it pays.
    ::Transform* runRegion = Find("Chicken Run/UnlockRegion");
    ASSERT_NE(runRegion, nullptr);
    ASSERT_TRUE(runRegion->GetGameObject()->ActiveInHierarchy());
    ASSERT_TRUE(WalkTo(runRegion->Position()));
    ASSERT_TRUE(WaitFor([&] { return run->IsRegistered(); }, 15.0f))
        << "money " << manager->Data()->Money;
    EXPECT_LT(manager->Data()->Money, 1000);
    EXPECT_EQ(manager->Data()->UnlockProgressLevel, 9) << "the run opens the grill's level";

    // The grill has become available; it is bought the same way.
    ::Transform* grillRegion = Find("Grill/UnlockRegion");
    ASSERT_NE(grillRegion, nullptr);
    ASSERT_TRUE(WaitFor([&] { return grillRegion->GetGameObject()->ActiveInHierarchy(); }, 5.0f));
    ASSERT_TRUE(WalkTo(grillRegion->Position()));
    ASSERT_TRUE(WaitFor([&] { return grill->IsRegistered(); }, 15.0f))
        << "money " << manager->Data()->Money;

    // A chicken hatches in the run; walking over it takes it, and it is meat in the hands.
    ::Transform* chickens = Find("Chicken Run/Working/Chickens");
    ASSERT_NE(chickens, nullptr);
    ItemContainer* hatched = run->ItemContainer();
    ASSERT_TRUE(WaitFor([&] { return hatched->Count() > 0; }, 30.0f));
    for (int attempt = 0; attempt < 6 && Held(ItemType::ChickenMeat) == 0; ++attempt) {
        Item* chicken = nullptr;
        if (!hatched->GetItem(chicken) || !chicken) {
            WaitFor([&] { return hatched->Count() > 0; }, 10.0f);
            continue;
        }
        WalkTo(chicken->GetTransform()->Position(), 5.0f);
        WaitFor([&] { return Held(ItemType::ChickenMeat) > 0; }, 0.5f);
    }
    ASSERT_GT(Held(ItemType::ChickenMeat), 0);

    // Standing at the grill's input drops the meat in; the grill cooks it.
    ::Transform* input = Find("Grill/Working/InputRegion");
    ::Transform* output = Find("Grill/Working/OutputRegion");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(WalkTo(input->Position()));
    ASSERT_TRUE(WaitFor([&] { return Held(ItemType::ChickenMeat) == 0; }, 5.0f));
    ASSERT_TRUE(WaitFor([&] { return grill->ItemContainer()->Count() > 0; }, 15.0f));

    // And the cooked chicken is taken off the stack by standing at the output.
    ASSERT_TRUE(WalkTo(output->Position()));
    EXPECT_TRUE(WaitFor([&] { return Held(ItemType::CookedChicken) > 0; }, 5.0f));
}

}  // namespace
