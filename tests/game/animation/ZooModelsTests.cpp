#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Application.h"
#include "game/animation/AnimalAnimationType.h"
#include "game/animation/ProceduralAnimator.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/FlowFixture.h"
#include "game/items/AnimalAsItem.h"
#include "game/player/CharacterAnimationController.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

namespace fs = std::filesystem;
using Bone = ProceduralAnimator::Bone;
using Move = ProceduralAnimator::Move;

struct Box {
    glm::vec3 min{1e9f};
    glm::vec3 max{-1e9f};
    void Add(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    glm::vec3 Size() const { return max - min; }
};

// The exact extent of the shapes under an object, from the meshes they draw.
class ShapeBounds {
public:
    // Without what hangs from the accessory places when `withAccessories` is false.
    Box Of(const GameObject* root, bool withAccessories = true) {
        std::vector<MeshRenderer*> shapes;
        root->GetComponentsInChildren(shapes);
        Box box;
        for (const MeshRenderer* shape : shapes) {
            if (!withAccessories && IsAccessory(shape->GetTransform())) continue;
            const glm::mat4& toWorld = shape->GetTransform()->LocalToWorldMatrix();
            for (const MeshVertex& v : Mesh(shape->Shape).Vertices)
                box.Add(glm::vec3(toWorld * glm::vec4(v.Position, 1.0f)));
        }
        return box;
    }

private:
    static bool IsAccessory(const Transform* t) {
        for (; t; t = t->Parent())
            if (t->GetGameObject()->Name().ends_with("Placeholder")) return true;
        return false;
    }
    const MeshData& Mesh(const MeshShape& shape) {
        auto it = meshes.find(shape);
        if (it == meshes.end()) it = meshes.emplace(shape, MeshGenerator::Build(shape)).first;
        return it->second;
    }
    std::unordered_map<MeshShape, MeshData, MeshShapeHash> meshes;
};

// The largest turn of any bone away from its pose when the animator woke, in degrees.
struct RestPose {
    std::vector<std::pair<Transform*, glm::quat>> bones;
    explicit RestPose(const ProceduralAnimator& animator) {
        for (int b = 0; b < ProceduralAnimator::BoneCount; ++b)
            if (Transform* t = animator.BoneTransform(static_cast<Bone>(b)))
                bones.emplace_back(t, t->LocalRotation());
    }
    float LargestTurn() const {
        float largest = 0.0f;
        for (const auto& [t, rest] : bones) {
            const float dot = std::min(1.0f, std::fabs(glm::dot(t->LocalRotation(), rest)));
            largest = std::max(largest, glm::degrees(2.0f * std::acos(dot)));
        }
        return largest;
    }
};

// The game started over the shipped data: its configuration names the animals' carried forms
// and dresses the visitors from the accessory templates.
class ZooModels : public ::testing::Test {
protected:
    static constexpr float Step = 1.0f / 60.0f;
    // A stride or a bow may push a hoof or a paw a little into the ground, no more.
    static constexpr float LowestAllowed = -0.15f;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        assets = AssetDatabase::Current();
        ASSERT_NE(assets, nullptr);
        ASSERT_NE(ConfigManager::Instance(), nullptr);
        gameplay = ConfigManager::Instance()->Gameplay();
        ASSERT_NE(gameplay, nullptr);
    }
    void TearDown() override { app.Quit(); }

    // The template under a fresh object whose animator names the bones the animal templates
    // name ("Model/Body", ...), as an animal carries its model.
    ProceduralAnimator* AnimalFigure(const std::string& templateName, const std::string& prefix) {
        GameObject* holder = GameObject::Create(templateName);
        holder->SetActive(false);
        auto* animator = holder->AddComponent<ProceduralAnimator>();
        const char* bones[] = {"Body",         "Body/Head",     "Body/LeftArm", "Body/RightArm",
                               "Body/LeftLeg", "Body/RightLeg", "Body/Tail"};
        for (int b = 0; b < ProceduralAnimator::BoneCount; ++b)
            animator->BonePaths[static_cast<size_t>(b)] = prefix + bones[b];
        if (!assets->Instantiate(templateName, holder->GetTransform())) return nullptr;
        holder->SetActive(true);
        return animator;
    }

    // Plays each animal move for a while; every bone must show a shape, every move but the
    // plain idle must visibly turn some part, and nothing may sink into the ground.
    void PlayEveryAnimalMove(ProceduralAnimator& animator) {
        for (int b = 0; b < ProceduralAnimator::BoneCount; ++b) {
            Transform* bone = animator.BoneTransform(static_cast<Bone>(b));
            ASSERT_NE(bone, nullptr) << "bone " << b;
            std::vector<MeshRenderer*> shapes;
            bone->GetGameObject()->GetComponentsInChildren(shapes);
            EXPECT_FALSE(shapes.empty()) << "bone " << b << " ('" << bone->GetGameObject()->Name()
                                         << "') has nothing to show";
        }
        const RestPose rest(animator);
        const Move expected[AnimalAnimationTypeCount] = {Move::Idle, Move::IdleB, Move::IdleC,
                                                         Move::Walk, Move::Eat,   Move::Spin};
        for (int m = 0; m < AnimalAnimationTypeCount; ++m) {
            SCOPED_TRACE("move " + std::to_string(m));
            animator.SetTrigger(AnimalAnimationTriggerIds[static_cast<size_t>(m)]);
            animator.Tick(Step);
            EXPECT_EQ(animator.CurrentMove(), expected[m]);
            float lowest = 1e9f, turn = 0.0f;
            for (int frame = 1; frame < 90; ++frame) {
                animator.Tick(Step);
                if (frame % 5) continue;
                lowest = std::min(lowest, bounds.Of(animator.GetGameObject()).min.y);
                turn = std::max(turn, rest.LargestTurn());
            }
            EXPECT_GE(lowest, LowestAllowed);
            if (expected[m] != Move::Idle) {
                EXPECT_GT(turn, 10.0f);
            }
        }
    }

    static std::string ModelName(const AnimalConfig& config) {
        const std::string& prefab = config.ObjectPrefab;
        return "animals/models/" + prefab.substr(prefab.find_last_of('/') + 1);
    }

    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{fs::path(SourceDir()) / "data", dir.path / "saves", "splash"}};
    AssetDatabase* assets = nullptr;
    const GameplayConfig* gameplay = nullptr;
    ShapeBounds bounds;
};

struct AnimalSize {
    const char* model;
    float minHeight, maxHeight;  // ground to the highest point (ears, mane, antlers, horns)
    float minLength, maxLength;  // nose or beak to the tip of the tail, as it stands
};

// Life size beside a keeper of about two metres, generous enough for a stylised look: a model
// authored at the wrong scale or lying down fails here.
constexpr AnimalSize AnimalSizes[] = {
    {"Lion", 1.3f, 1.8f, 2.3f, 3.2f},      {"Lioness", 1.0f, 1.5f, 2.0f, 2.9f},
    {"Tiger", 1.1f, 1.6f, 2.3f, 3.2f},     {"Hyena", 0.8f, 1.3f, 1.4f, 2.2f},
    {"Cheetah", 0.9f, 1.4f, 1.8f, 2.8f},   {"Zebra", 1.7f, 2.4f, 2.0f, 2.8f},
    {"Giraffe", 3.8f, 5.0f, 2.0f, 3.0f},   {"Ostrich", 1.9f, 2.6f, 1.0f, 1.7f},
    {"Reindeer", 1.8f, 2.6f, 1.6f, 2.4f},  {"Penguin", 0.9f, 1.3f, 0.4f, 0.8f},
    {"Platypus", 0.15f, 0.4f, 0.6f, 1.1f}, {"PolarBear", 1.3f, 1.8f, 2.1f, 2.9f},
    {"SeaLion", 0.9f, 1.4f, 1.6f, 2.4f},
};

TEST_F(ZooModels, AnimalsStandLifeSizeOnTheGroundFacingForward) {
    for (const AnimalSize& size : AnimalSizes) {
        SCOPED_TRACE(size.model);
        Log::Capture log;
        ProceduralAnimator* animator =
            AnimalFigure(std::string("animals/models/") + size.model, "Model/");
        ASSERT_NE(animator, nullptr);
        const Box box = bounds.Of(animator->GetGameObject());
        EXPECT_NEAR(box.min.y, 0.0f, 0.02f) << "feet on the ground";
        EXPECT_GE(box.max.y, size.minHeight);
        EXPECT_LE(box.max.y, size.maxHeight);
        EXPECT_GE(box.Size().z, size.minLength);
        EXPECT_LE(box.Size().z, size.maxLength);

        auto at = [&](Bone bone) { return animator->BoneTransform(bone)->Position(); };
        const glm::vec3 body = at(Bone::Body);
        EXPECT_GT(at(Bone::Head).z, body.z) << "the head is to the front (+z)";
        EXPECT_LT(at(Bone::Tail).z, body.z);
        EXPECT_LT(at(Bone::LeftArm).x, 0.0f) << "left is -x, as on the keeper";
        EXPECT_GT(at(Bone::RightArm).x, 0.0f);
        EXPECT_LT(at(Bone::LeftLeg).x, 0.0f);
        EXPECT_GT(at(Bone::RightLeg).x, 0.0f);
        for (const std::string& line : log.Lines()) ADD_FAILURE() << line;
    }
}

// Every animal record's model and carried form build and go through every move of the animal
// animations; the carried form is the record's kind of animal, small enough to hold.
TEST_F(ZooModels, EveryAnimalAndItsCarriedFormGoThroughEveryMove) {
    ASSERT_EQ(gameplay->Animal.animalConfigs.size(), std::size(AnimalSizes));
    for (const AnimalConfig& config : gameplay->Animal.animalConfigs) {
        SCOPED_TRACE(config.ObjectPrefab);
        Log::Capture log;
        ProceduralAnimator* animal = AnimalFigure(ModelName(config), "Model/");
        ASSERT_NE(animal, nullptr);
        PlayEveryAnimalMove(*animal);

        const GameObject* carriedTemplate = assets->GetTemplate(config.AnimalAsItemPrefab);
        ASSERT_NE(carriedTemplate, nullptr);
        // The look is the item's Model child.
        ProceduralAnimator* carried =
            AnimalFigure(config.AnimalAsItemPrefab, carriedTemplate->Name() + "/Model/");
        ASSERT_NE(carried, nullptr);
        auto* animalItem = carried->GetComponentInChildren<AnimalAsItem>();
        ASSERT_NE(animalItem, nullptr);
        EXPECT_EQ(animalItem->AnimalType(), config.Type);
        EXPECT_EQ(animalItem->Type(), ItemType::AnimalAsItem);
        // Held at a carrier's hand, about 0.9 m up: in the arms, not on the ground.
        carried->GetTransform()->SetPosition({0.0f, 0.9f, 0.0f});
        const Box held = bounds.Of(carried->GetGameObject());
        EXPECT_GT(held.min.y, 0.2f);
        EXPECT_LT(held.max.y, 2.4f);
        EXPECT_LE(std::max(held.Size().x, held.Size().z), 1.4f);
        PlayEveryAnimalMove(*carried);
        for (const std::string& line : log.Lines()) ADD_FAILURE() << line;
    }
}

struct VisitorLook {
    const char* model;
    int people;
};

constexpr VisitorLook VisitorLooks[] = {
    {"visitors/models/SingleA", 1},
    {"visitors/models/SingleB", 1},
    {"visitors/models/Couple", 2},
    {"visitors/models/Family", 3},
};

// Each visitor model: people built like the keeper, each dressed with one accessory from the
// configuration, side by side without overlapping, all moved by the one animation controller
// through walking, idling and both angry moves.
TEST_F(ZooModels, VisitorsAreDressedPeopleThatMoveTogether) {
    using Type = CharacterAnimationController::AnimationType;
    const std::pair<Type, Move> moves[] = {{Type::Walk, Move::Walk},
                                           {Type::Angry1, Move::Angry1},
                                           {Type::Angry2, Move::Angry2},
                                           {Type::Idle, Move::Idle}};
    for (const VisitorLook& look : VisitorLooks) {
        SCOPED_TRACE(look.model);
        Log::Capture log;
        GameObject* model = assets->Instantiate(look.model);
        ASSERT_NE(model, nullptr);
        auto* controller = model->GetComponent<CharacterAnimationController>();
        ASSERT_NE(controller, nullptr) << "the visitor's animation controller is the model's";
        std::vector<ProceduralAnimator*> people;
        model->GetComponentsInChildren(people);
        ASSERT_EQ(people.size(), static_cast<size_t>(look.people));

        std::vector<Box> boxes;
        for (ProceduralAnimator* person : people) {
            SCOPED_TRACE(person->GetGameObject()->Name());
            for (int b = 0; b < ProceduralAnimator::BoneCount - 1; ++b)
                EXPECT_NE(person->BoneTransform(static_cast<Bone>(b)), nullptr) << "bone " << b;
            size_t accessories = 0;
            for (const char* place : {"Body/Head/HatPlaceholder", "Body/Head/GlassesPlaceholder",
                                      "Body/BagPlaceholder"}) {
                Transform* placeholder = person->GetTransform()->Find(place);
                ASSERT_NE(placeholder, nullptr) << place;
                accessories += placeholder->Children().size();
            }
            EXPECT_EQ(accessories, 1u) << "one hat, pair of glasses or bag each";
            const Box box = bounds.Of(person->GetGameObject(), false);
            EXPECT_NEAR(box.min.y, 0.0f, 0.02f);
            // Grown-ups about as tall as the keeper; the family's child comes up to their chests.
            EXPECT_GE(box.max.y, 1.1f);
            EXPECT_LE(box.max.y, 2.5f);
            boxes.push_back(box);
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const bool apart =
                    boxes[i].max.x <= boxes[j].min.x || boxes[j].max.x <= boxes[i].min.x ||
                    boxes[i].max.z <= boxes[j].min.z || boxes[j].max.z <= boxes[i].min.z;
                EXPECT_TRUE(apart) << "people " << i << " and " << j << " stand in each other";
            }

        for (const auto& [type, move] : moves) {
            SCOPED_TRACE(static_cast<int>(type));
            controller->PlayAnimation(type);
            float lowest = 1e9f;
            // Long enough for a one-shot to play out before the next request.
            for (int frame = 0; frame < 80; ++frame) {
                for (ProceduralAnimator* person : people) person->Tick(Step);
                if (frame == 0) {
                    for (ProceduralAnimator* person : people)
                        EXPECT_EQ(person->CurrentMove(), move);
                }
                if (frame % 5 == 0) lowest = std::min(lowest, bounds.Of(model).min.y);
            }
            EXPECT_GE(lowest, LowestAllowed);
        }
        for (const std::string& line : log.Lines()) ADD_FAILURE() << line;
    }
}

}  // namespace
