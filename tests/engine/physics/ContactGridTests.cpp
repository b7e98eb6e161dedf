// Contacts and mover queries go through a grid of cells over the ground; these are the cases a
// grid gets wrong: volumes over many cells or too large for any, volumes crossing cells or moved
// by a parent, volumes changed while filed, and the order of the calls.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpatialGrid.h"
#include "engine/runtime/Application.h"

namespace {

using Lines = std::vector<std::string>;

constexpr float Cell = SpatialGrid::CellSize;

// Writes "label:Enter:<other's object>".
class Listener : public Component {
public:
    Listener(Lines* lines, std::string label) : lines(lines), label(std::move(label)) {}
    void OnTriggerEnter(Collider* other) override { Write("Enter", other); }
    void OnTriggerExit(Collider* other) override { Write("Exit", other); }

private:
    void Write(const char* what, Collider* other) {
        lines->push_back(label + ":" + what + ":" + other->GetGameObject()->Name());
    }
    Lines* lines;
    std::string label;
};

class ContactGrid : public ::testing::Test {
protected:
    Lines heard;  // outlives the application, whose teardown may still report
    Application app;

    BoxCollider* Region(const std::string& name, glm::vec3 position, glm::vec3 size,
                        Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform()->SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->IsTrigger = true;
        box->Size = size;
        o->AddComponent<Listener>(&heard, name);
        return box;
    }
    GameObject* Walker(const std::string& name, glm::vec3 position, float radius = 0.5f) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform()->SetPosition(position);
        o->AddComponent<Rigidbody>();
        o->AddComponent<SphereCollider>()->Radius = radius;
        o->AddComponent<Listener>(&heard, name);
        return o;
    }
    Lines FrameAndTake() {
        app.Frame();
        return std::exchange(heard, {});
    }
};

TEST_F(ContactGrid, ARegionOverManyCellsIsEnteredOnceAndLeftOnce) {
    Region("corridor", {0, 0, 0}, {15 * Cell, 2, 2});  // its ends at x = -30 and 30
    GameObject* walker = Walker("walker", {-40, 0, 0});
    Lines all;
    for (float x = -40.0f; x <= 40.0f; x += 1.0f) {
        walker->GetTransform()->SetPosition({x, 0, 0});
        for (const std::string& line : FrameAndTake())
            all.push_back(line + "@" + std::to_string(int(x)));
        ASSERT_LE(PhysicsWorld::Current()->ContactCount(), 1u) << "at x = " << x;
    }
    // Touching counts, so the walker (radius 0.5) is still in at x = 30.
    EXPECT_EQ(all, (Lines{"corridor:Enter:walker@-30", "walker:Enter:corridor@-30",
                          "corridor:Exit:walker@31", "walker:Exit:corridor@31"}));
}

TEST_F(ContactGrid, VolumesTooLargeForCellsMeetSmallOnesAnywhere) {
    // A still region a kilometre across, and a moving one as large, far from the origin.
    Region("plain", {0, 0, 0}, {1000, 2, 1000});
    GameObject* cloud = Walker("cloud", {3000, 0, 3000}, 400.0f);
    cloud->GetComponent<SphereCollider>()->IsTrigger = true;
    GameObject* walker = Walker("walker", {-450, 0, 470});
    Region("pond", {3100, 0, 2900}, {2, 2, 2});
    EXPECT_EQ(FrameAndTake(), (Lines{"plain:Enter:walker", "walker:Enter:plain", "cloud:Enter:pond",
                                     "pond:Enter:cloud"}));
    // The cloud drifts over the walker (a moving pair) and off the pond, onto the plain.
    cloud->GetTransform()->SetPosition({-300, 0, 300});
    EXPECT_EQ(FrameAndTake(),
              (Lines{"cloud:Exit:pond", "pond:Exit:cloud", "plain:Enter:cloud", "cloud:Enter:plain",
                     "cloud:Enter:walker", "walker:Enter:cloud"}));
    walker->GetTransform()->SetPosition({-520, 0, 470});
    EXPECT_EQ(FrameAndTake(), (Lines{"plain:Exit:walker", "walker:Exit:plain"}));
}

TEST_F(ContactGrid, ARegionMovedByItsParentIsMetWhereItNowIs) {
    GameObject* stand = GameObject::Create("stand");
    Region("counter", {0, 0, 0}, {2, 2, 2}, stand->GetTransform());
    Walker("walker", {5 * Cell + 1, 0, -3 * Cell});
    EXPECT_EQ(FrameAndTake(), Lines{});
    stand->GetTransform()->SetPosition({5 * Cell + 1.8f, 0, -3 * Cell});
    EXPECT_EQ(FrameAndTake(), (Lines{"counter:Enter:walker", "walker:Enter:counter"}));
    stand->GetTransform()->SetLocalScale({0.1f, 1, 0.1f});
    EXPECT_EQ(FrameAndTake(), (Lines{"counter:Exit:walker", "walker:Exit:counter"}));
    // Hung under another parent far away (keeping its local pose), then brought back by that
    // parent moving.
    GameObject* cart = GameObject::Create("cart");
    cart->GetTransform()->SetPosition({-100, 0, 0});
    stand->GetTransform()->SetLocalScale({1, 1, 1});
    stand->GetTransform()->SetParent(cart->GetTransform(), false);
    EXPECT_EQ(FrameAndTake(), Lines{});
    cart->GetTransform()->SetPosition({0, 0, 0});
    EXPECT_EQ(FrameAndTake(), (Lines{"counter:Enter:walker", "walker:Enter:counter"}));
}

TEST_F(ContactGrid, AWalkerMovedByItsParentCarriesItsVolumeAcrossCells) {
    GameObject* cart = GameObject::Create("cart");
    cart->AddComponent<Rigidbody>();
    GameObject* seat = GameObject::Create("seat", cart->GetTransform());
    seat->AddComponent<SphereCollider>()->Radius = 0.5f;
    Region("gate", {10 * Cell, 0, 0}, {1, 2, 1});
    Lines all;
    for (float x = 0.0f; x <= 12 * Cell; x += 1.0f) {
        cart->GetTransform()->SetPosition({x, 0, 0});
        for (const std::string& line : FrameAndTake()) all.push_back(line);
    }
    EXPECT_EQ(all, (Lines{"gate:Enter:seat", "gate:Exit:seat"}));
}

TEST_F(ContactGrid, AVolumeHungUnderABodyMovesWithItAndStopsWhenTakenOff) {
    // Two still triggers overlap without a contact until one hangs under a body.
    Region("sign", {0, 0, 0}, {2, 2, 2});
    BoxCollider* flag = Region("flag", {0.5f, 0, 0}, {2, 2, 2});
    GameObject* porter = GameObject::Create("porter");
    porter->GetTransform()->SetPosition({30, 0, 0});
    porter->AddComponent<Rigidbody>();
    EXPECT_EQ(FrameAndTake(), Lines{});
    flag->GetTransform()->SetParent(porter->GetTransform());
    EXPECT_EQ(FrameAndTake(), (Lines{"sign:Enter:flag", "flag:Enter:sign"}));
    flag->GetTransform()->SetParent(nullptr);
    EXPECT_EQ(FrameAndTake(), (Lines{"sign:Exit:flag", "flag:Exit:sign"}));
}

TEST_F(ContactGrid, ARegionSwitchedOffMovedAndSwitchedOnIsMetOnlyWhereItNowIs) {
    BoxCollider* region = Region("stall", {0, 0, 0}, {2, 2, 2});
    Walker("here", {0, 0, 0});
    Walker("there", {6 * Cell, 0, 6 * Cell});
    EXPECT_EQ(FrameAndTake(), (Lines{"stall:Enter:here", "here:Enter:stall"}));
    region->SetEnabled(false);
    EXPECT_EQ(std::exchange(heard, {}), (Lines{"stall:Exit:here", "here:Exit:stall"}));
    region->GetTransform()->SetPosition({6 * Cell, 0, 6 * Cell});
    EXPECT_EQ(FrameAndTake(), Lines{});
    region->SetEnabled(true);
    EXPECT_EQ(FrameAndTake(), (Lines{"stall:Enter:there", "there:Enter:stall"}));
}

struct FieldChangeCase {
    const char* name;
    void (*change)(BoxCollider*);
    Lines heard;
    friend void PrintTo(const FieldChangeCase& c, std::ostream* os) { *os << c.name; }
};

class FieldChangeWhileFiled : public ContactGrid,
                              public ::testing::WithParamInterface<FieldChangeCase> {};

TEST_P(FieldChangeWhileFiled, IsNoticedAtTheNextStep) {
    // The walker stands three cells east of the region's centre and touches it; another
    // stands far beyond.
    BoxCollider* region = Region("region", {0, 0, 0}, {6 * Cell, 2, 2});
    Walker("walker", {3 * Cell + 0.4f, 0, 0});
    Walker("far", {25 * Cell, 0, 0});
    ASSERT_EQ(FrameAndTake(), (Lines{"region:Enter:walker", "walker:Enter:region"}));
    GetParam().change(region);
    EXPECT_EQ(FrameAndTake(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, FieldChangeWhileFiled,
    ::testing::Values(FieldChangeCase{"Shrunk",
                                      [](BoxCollider* b) {
                                          b->Size = {2, 2, 2};
                                      },
                                      {"region:Exit:walker", "walker:Exit:region"}},
                      FieldChangeCase{"CentreMoved",
                                      [](BoxCollider* b) {
                                          b->Center = {-3 * Cell, 0, 0};
                                      },
                                      {"region:Exit:walker", "walker:Exit:region"}},
                      // Solid against a solid walker: no contact.
                      FieldChangeCase{"NoLongerATrigger",
                                      [](BoxCollider* b) { b->IsTrigger = false; },
                                      {"region:Exit:walker", "walker:Exit:region"}},
                      FieldChangeCase{"GrownFarther",
                                      [](BoxCollider* b) {
                                          b->Size = {60 * Cell, 2, 2};
                                      },
                                      {"region:Enter:far", "far:Enter:region"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactGrid, ManyContactsBeginningInOneStepAreHeardInCreationOrder) {
    // Regions made in an order unrelated to where they lie, so cells and creation disagree;
    // two walkers, the second made between the regions.
    Region("c", {9 * Cell, 0, 0}, {2, 2, 2});
    GameObject* first = Walker("first", {100, 0, 100});
    Region("a", {-7 * Cell, 0, 0}, {2, 2, 2});
    GameObject* second = Walker("second", {100, 0, -100});
    Region("b", {0, 0, 5 * Cell}, {2, 2, 2});
    FrameAndTake();
    // `first` spans all three regions at once; `second` only b.
    first->GetTransform()->SetPosition({Cell, 0, 0});
    first->GetComponent<SphereCollider>()->Radius = 9 * Cell;
    second->GetTransform()->SetPosition({0, 0, 5 * Cell});
    EXPECT_EQ(FrameAndTake(),
              (Lines{"c:Enter:first", "first:Enter:c", "first:Enter:a", "a:Enter:first",
                     "first:Enter:b", "b:Enter:first", "second:Enter:b", "b:Enter:second"}));
}

// On an exit call, notes how many contacts the physics has and switches another volume off.
class SwitchOnExit : public Component {
public:
    Collider* Target = nullptr;
    size_t ContactsSeen = 99;
    void OnTriggerExit(Collider*) override {
        ContactsSeen = PhysicsWorld::Current()->ContactCount();
        Target->SetEnabled(false);
    }
};

TEST_F(ContactGrid, AContactAboutToBeginIsDroppedUnheardWhenAnExitCallSwitchesItsSideOff) {
    BoxCollider* left = Region("left", {0, 0, 0}, {2, 2, 2});
    BoxCollider* right = Region("right", {20, 0, 0}, {2, 2, 2});
    GameObject* walker = Walker("walker", {0, 0, 0});
    FrameAndTake();
    auto* switcher = left->GetGameObject()->AddComponent<SwitchOnExit>();
    switcher->Target = right;
    // One step ends the contact with the left region and finds the one with the right, whose
    // enter calls come after the exit calls.
    walker->GetTransform()->SetPosition({20, 0, 0});
    EXPECT_EQ(FrameAndTake(), (Lines{"left:Exit:walker", "walker:Exit:left"}));
    EXPECT_EQ(switcher->ContactsSeen, 0u);
    EXPECT_EQ(PhysicsWorld::Current()->ContactCount(), 0u);
    EXPECT_FALSE(
        PhysicsWorld::Current()->AreTouching(walker->GetComponent<SphereCollider>(), right));
    right->SetEnabled(true);
    EXPECT_EQ(FrameAndTake(), (Lines{"right:Enter:walker", "walker:Enter:right"}));
}

// Random scenes checked against every pair tested by hand, frame after frame.
TEST_F(ContactGrid, ContactsAreExactlyThePairsThatTouch) {
    RandomGenerator random(11);
    std::vector<Collider*> volumes;
    std::vector<GameObject*> walkers;
    auto randomPoint = [&](float half) {
        return glm::vec3(random.Range(-half, half), random.Range(-1.0f, 1.0f),
                         random.Range(-half, half));
    };
    for (int i = 0; i < 80; ++i) {
        GameObject* o = GameObject::Create("still" + std::to_string(i));
        o->GetTransform()->SetPosition(randomPoint(40.0f));
        o->GetTransform()->SetEulerAngles({0, random.Range(0.0f, 180.0f), 0});
        Collider* c;
        if (i % 3 == 0) {
            auto* box = o->AddComponent<BoxCollider>();
            // Now and then one much larger than a cell, or larger than the grid takes.
            const float length =
                i % 9 == 0 ? random.Range(10.0f, 120.0f) : random.Range(0.5f, 6.0f);
            box->Size = {length, random.Range(0.5f, 3.0f), random.Range(0.2f, 4.0f)};
            c = box;
        } else if (i % 3 == 1) {
            auto* sphere = o->AddComponent<SphereCollider>();
            sphere->Radius = random.Range(0.2f, 3.0f);
            c = sphere;
        } else {
            auto* capsule = o->AddComponent<CapsuleCollider>();
            capsule->Radius = random.Range(0.2f, 1.5f);
            capsule->Height = random.Range(0.5f, 5.0f);
            c = capsule;
        }
        c->IsTrigger = i % 2 == 0;
        volumes.push_back(c);
    }
    for (int i = 0; i < 30; ++i) {
        // Some walkers carry their volume on a child, one is huge.
        GameObject* o = GameObject::Create("walker" + std::to_string(i));
        o->GetTransform()->SetPosition(randomPoint(40.0f));
        o->AddComponent<Rigidbody>();
        GameObject* holder = i % 4 == 0 ? GameObject::Create("seat", o->GetTransform()) : o;
        auto* sphere = holder->AddComponent<SphereCollider>();
        sphere->Radius = i == 0 ? 300.0f : random.Range(0.3f, 2.0f);
        sphere->IsTrigger = i % 3 == 0;
        volumes.push_back(sphere);
        walkers.push_back(o);
    }
    auto bodyOf = [](const Collider* c) -> const GameObject* {
        for (const Transform* t = c->GetTransform(); t; t = t->Parent())
            if (t->GetGameObject()->GetComponent<Rigidbody>()) return t->GetGameObject();
        return nullptr;
    };
    PhysicsWorld* physics = PhysicsWorld::Current();
    for (int frame = 0; frame < 150; ++frame) {
        for (GameObject* w : walkers) {
            glm::vec3 p = w->GetTransform()->Position();
            // Mostly strolls across cell edges, now and then a jump across the map.
            p = frame % 37 == 0 ? randomPoint(45.0f) : p + randomPoint(1.5f) * glm::vec3(1, 0, 1);
            w->GetTransform()->SetPosition(p);
        }
        // A still volume moves, one changes size, one is switched off or on.
        volumes[size_t(random.Range(0, 80))]->GetTransform()->SetPosition(randomPoint(40.0f));
        if (auto* sphere = dynamic_cast<SphereCollider*>(volumes[size_t(random.Range(0, 80))]))
            sphere->Radius = random.Range(0.2f, 4.0f);
        Collider* toggled = volumes[size_t(random.Range(0, 80))];
        toggled->SetEnabled(!toggled->Enabled());
        app.Frame();

        size_t expected = 0;
        for (size_t i = 0; i < volumes.size(); ++i)
            for (size_t j = i + 1; j < volumes.size(); ++j) {
                const Collider* a = volumes[i];
                const Collider* b = volumes[j];
                const GameObject* bodyA = bodyOf(a);
                const GameObject* bodyB = bodyOf(b);
                const bool touching = a->Enabled() && b->Enabled() && (bodyA || bodyB) &&
                                      (a->IsTrigger || b->IsTrigger) &&
                                      !(bodyA && bodyA == bodyB) &&
                                      Shapes::Overlap(a->GetWorldShape(), b->GetWorldShape());
                expected += touching ? 1 : 0;
                ASSERT_EQ(physics->AreTouching(a, b), touching)
                    << a->GetGameObject()->Name() << " and " << b->GetGameObject()->Name()
                    << " at frame " << frame;
            }
        ASSERT_EQ(physics->ContactCount(), expected) << "at frame " << frame;
    }
}

class MoverGrid : public ::testing::Test {
protected:
    Application app;
    CharacterMover* mover = nullptr;

    BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                     Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform()->SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->Size = size;
        return box;
    }
    // A floor whose top is at y = 0, centred on the origin.
    void Floor(float size) { Box("floor", {0, -0.5f, 0}, {size, 1, size}); }
    void SetUpMover(glm::vec3 at) {
        mover = GameObject::Create("player")->AddComponent<CharacterMover>();
        mover->GetTransform()->SetPosition(at);
        app.Frame();
    }
    glm::vec3 Position() const { return mover->GetTransform()->Position(); }
};

TEST_F(MoverGrid, AWallMadeOrMovedSinceTheStepBlocksAtOnce) {
    Floor(100);
    SetUpMover({0, 0, 0});
    // Made after the step, the first wall stops the move right away.
    Box("new wall", {0, 1, 3}, {20, 2, 0.2f});
    EXPECT_TRUE(mover->Move({0, 0, 5}));
    EXPECT_LT(Position().z, 3.0f - 0.5f);
    // A wall carried by its parent from far away to the other side, without a step between.
    GameObject* crane = GameObject::Create("crane");
    crane->GetTransform()->SetPosition({30, 0, 30});
    Box("carried wall", {30, 1, 30}, {20, 2, 0.2f}, crane->GetTransform());
    app.Frame();
    crane->GetTransform()->SetPosition({0, 0, -3});
    EXPECT_TRUE(mover->Move({0, 0, -6}));
    EXPECT_GT(Position().z, -3.0f + 0.5f);
}

TEST_F(MoverGrid, AWallOverManyCellsBlocksAlongItsWholeLength) {
    Floor(400);
    SetUpMover({0, 0, 0});
    Box("long wall", {0, 1, 2}, {50 * SpatialGrid::CellSize, 2, 0.2f});
    for (float x : {-90.0f, -41.0f, 0.0f, 13.0f, 95.0f}) {
        mover->GetTransform()->SetPosition({x, 0, 0});
        EXPECT_TRUE(mover->Move({0, 0, 4})) << "at x = " << x;
        EXPECT_NEAR(Position().z, 2.0f - 0.1f - 0.5f - 1e-3f, 2e-4f) << "at x = " << x;
    }
}

TEST_F(MoverGrid, AFloorTooLargeForCellsStillHoldsTheMover) {
    Floor(5000);
    SetUpMover({2490, 0, -2490});
    EXPECT_TRUE(mover->Move({20, 0, 0}));
    EXPECT_NEAR(Position().x, 2500.0f - 1e-3f, 1e-2f);
    EXPECT_TRUE(mover->IsGrounded());
}

}  // namespace
