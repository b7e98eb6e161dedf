#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSurface.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/GameplayData.h"
#include "game/player/PlayerController.h"
#include "game/startup/GameHost.h"
#include "support/JoystickWalker.h"
#include "support/SourceDir.h"

// A player's save just after the tutorial: the lion enclosure with one lion (the next at 150) and
// a trough of three slots, the meat shelf bought, no money.
inline constexpr const char* AfterTheTutorialSave =
    R"({"_version": 1, "Money": 0, "UnlockProgressLevel": 8, "TutorialFinished": true,
        "zooSiteDataLookup": {"1010": {"ProgressUnlockAnimationShowed": true,
            "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "AnimalCount": 1,
            "CurrentAnimalUnlockState": {"Unlocked": false, "UnlockPrice": 150},
            "FoodContainerSlotCount": 3}},
        "storageSiteDataLookup": {"1020": {"ProgressUnlockAnimationShowed": true,
            "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}}})";

// The shipped game, headless, started over a save the suite writes, with the keeper walked only
// through the joystick as a person would.
class ZoneRun : public ::testing::Test {
protected:
    // The gameplay document the run starts from; empty for a new game.
    virtual std::string Save() const = 0;

    void SetUp() override {
        std::string error;
        {
            auto store = SqliteKeyValueStore::Open(dir.path / GameHost::StoreFileName, error);
            ASSERT_TRUE(store) << error;
            if (const std::string save = Save(); !save.empty())
                store->SetString("GameplayData", save);
            store->Flush();
        }
        host = std::make_unique<GameHost>(
            GameHost::Options{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"});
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
                                             std::atan2(forward.x, forward.z), &WayOnTheGround);
        walker = source.get();
        Input::AddSource(std::move(source));
    }
    void TearDown() override {
        Input::RemoveSource(walker);
        app.Quit();
        host.reset();
    }

    // The way a person sees across the zone, round fences, counters and trees.
    static std::vector<glm::vec3> WayOnTheGround(const glm::vec3& from, const glm::vec3& to) {
        std::vector<glm::vec3> corners;
        if (const NavSurface* ground = NavSurface::Find()) ground->FindPath(from, to, corners);
        return corners;
    }
    // A scene object by its path from a root; kept template originals of the same name (inactive)
    // are passed over.
    static ::Transform* Find(const char* path) {
        const std::string text(path);
        const size_t slash = text.find('/');
        for (GameObject* root : World::Current()->RootObjects())
            if (root->ActiveInHierarchy() && root->Name() == text.substr(0, slash))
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
