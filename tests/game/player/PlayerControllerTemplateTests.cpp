/*
 * Instantiates the player template from the project's data folder and checks that the built
 * character works as a whole. The first checks cover references, start values and registration
 * with the manager; the later ones switch modes and look at which child objects are active. Names
 * and paths in the template are part of what is tested, so renaming a child there breaks this
 * test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerControllerFixture.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

class PlayerTemplate : public PlayerTest::Scene {
protected:
    std::unique_ptr<AssetDatabase> assets;

    void SetUp() override {
        // The base scene comes first, because the character registers itself with the manager as
        // it is built.
        Scene::SetUp();
        // Everything the game registers: the player template uses components of many folders.
        RegisterGameComponents();
        RegisterPlayerComponents();  // a second call is harmless
        assets = std::make_unique<AssetDatabase>(SourceDir() + "/data");
    }
};

TEST_F(PlayerTemplate, BuildsAWiredCharacterThatRegistersItself) {
    GameObject* object = assets->Instantiate("player/Player");
    ASSERT_NE(object, nullptr);
    auto* controller = object->GetComponent<PlayerController>();
    ASSERT_NE(controller, nullptr);
    // The test hands nothing over, so this link exists only if the controller registered itself
    // during Instantiate.
    EXPECT_EQ(manager->Player(), controller);
    ASSERT_NE(controller->Hands(), nullptr);
    EXPECT_EQ(controller->Hands()->GetGameObject()->Name(), "Hand");
    EXPECT_EQ(controller->Hands()->Capacity(), BaseHands);
    EXPECT_TRUE(controller->Hands()->ContainerEnabled);
    EXPECT_EQ(controller->MiddleBodyPoint()->GetGameObject()->Name(), "MiddleBodyPoint");
    EXPECT_FLOAT_EQ(controller->MovementSpeed(), BaseSpeed);
    EXPECT_NE(controller->AnimationController(), nullptr);
    EXPECT_FALSE(object->GetTransform()->Find("Body/Weapon")->GetGameObject()->ActiveSelf());

    // Thief mode swaps the two objects: the weapon appears and the hand disappears, and ending the
    // mode swaps them back.
    controller->ToggleThiefMode(true);
    EXPECT_TRUE(object->GetTransform()->Find("Body/Weapon")->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(controller->Hands()->GetGameObject()->ActiveSelf());
    controller->ToggleThiefMode(false);
    EXPECT_FALSE(object->GetTransform()->Find("Body/Weapon")->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(controller->Hands()->GetGameObject()->ActiveSelf());

    // The first flag is visibility and the second asks for the effect. PoofFX is not under Body,
    // so it can be active while Body is hidden.
    controller->ToggleVisibility(false, true);
    EXPECT_FALSE(object->GetTransform()->Find("Body")->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(object->GetTransform()->Find("PoofFX")->GetGameObject()->ActiveSelf());
    controller->ToggleVisibility(true, false);
    EXPECT_TRUE(object->GetTransform()->Find("Body")->GetGameObject()->ActiveSelf());
}

}  // namespace
