/*
 * Checks which components hear a trigger contact begin or end, in what order, and at what moment.
 * Objects carry listeners that append a line per call to a shared journal; a test moves or
 * switches something, runs a frame, then takes the lines and compares them in full, order
 * included. Enter calls come from the physics step inside a frame, whereas some exits arrive
 * straight from the call that switches a volume off. Taking the journal empties it, so each
 * comparison covers only what was heard since the last one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Application.h"

namespace {

using Lines = std::vector<std::string>;

// Take hands over the lines and leaves an empty list, so setup calls can be discarded by taking
// them and ignoring the result.
struct Journal {
    Lines lines;
    Lines Take() { return std::exchange(lines, {}); }
};

// Writes "label:Enter:<other's tag>/<other's object>" and may act on the call.
class Listener : public Component {
public:
    // The journal is borrowed, not owned, and must outlive the listener.
    Listener(Journal* journal, std::string label) : journal(journal), label(std::move(label)) {}
    // Both hooks start empty and are skipped then; a test sets one to change the scene from inside
    // a contact call.
    std::function<void(Collider*)> OnEnter;
    std::function<void(Collider*)> OnExit;

    // The line is written before the hook runs, so anything the hook sets off is journaled after
    // the call that caused it.
    void OnTriggerEnter(Collider* other) override {
        Write("Enter", other);
        if (OnEnter) OnEnter(other);
    }
    void OnTriggerExit(Collider* other) override {
        Write("Exit", other);
        if (OnExit) OnExit(other);
    }

private:
    // A failed ASSERT returns from this function only: the line is left out, and the caller still
    // goes on to its hook.
    void Write(const char* what, Collider* other) {
        // Reading the other side must be safe in every call, exits of destroyed volumes included.
        ASSERT_TRUE(other->IsAlive());
        journal->lines.push_back(label + ":" + what + ":" + other->Tag() + "/" +
                                 other->GetGameObject()->Name());
    }
    Journal* journal;
    std::string label;
};

class TriggerContacts : public ::testing::Test {
protected:
    Journal journal;  // outlives the application, whose teardown may still report
    Application app;

    // Has no Rigidbody, so it is the still, trigger side of a contact. Regions may overlap each
    // other freely without a contact, because neither one moves.
    GameObject* Region(const std::string& name, glm::vec3 position, glm::vec3 size = {2, 2, 2}) {
        GameObject* o = GameObject::Create(name);
        o->SetTag("InteractRegion");
        o->GetTransform()->SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->IsTrigger = true;
        box->Size = size;
        o->AddComponent<Listener>(&journal, name);
        return o;
    }
    // The moving, solid side: the Rigidbody makes it move and its sphere is no trigger, so it has
    // contacts with regions but none with another walker.
    GameObject* Walker(const std::string& name, glm::vec3 position) {
        GameObject* o = GameObject::Create(name);
        o->SetTag("Player");
        o->GetTransform()->SetPosition(position);
        o->AddComponent<Rigidbody>();
        o->AddComponent<SphereCollider>()->Radius = 0.5f;
        o->AddComponent<Listener>(&journal, name);
        return o;
    }
    // Jumps straight to the place, with y and z set to zero, and runs one frame; nothing between
    // the old and the new position is visited.
    void WalkTo(GameObject* o, float x) {
        o->GetTransform()->SetPosition({x, 0, 0});
        app.Frame();
    }
};

TEST_F(TriggerContacts, WalkingAcrossARegionEntersOnceAndExitsOnce) {
    Region("region", {0, 0, 0});
    GameObject* player = Walker("player", {-5, 0, 0});
    std::vector<std::pair<float, Lines>> heard;
    for (float x = -3.0f; x <= 3.0f; x += 1.0f) {
        WalkTo(player, x);
        Lines lines = journal.Take();
        // Silent frames are left out, so the size check below also proves that nothing is repeated
        // while the walker stays inside.
        if (!lines.empty()) heard.emplace_back(x, lines);
    }
    // The sphere (radius 0.5) first meets the box (half size 1) at x = -1 and leaves after x = 1.
    // The region was made first, so its side hears first.
    ASSERT_EQ(heard.size(), 2u);
    // At x = -2 the sphere reaches only to -1.5, short of the box at -1; at x = 2 it reaches back
    // only to 1.5, past the box's end at 1.
    EXPECT_EQ(heard[0].first, -1.0f);
    EXPECT_EQ(heard[0].second,
              (Lines{"region:Enter:Player/player", "player:Enter:InteractRegion/region"}));
    EXPECT_EQ(heard[1].first, 2.0f);
    EXPECT_EQ(heard[1].second,
              (Lines{"region:Exit:Player/player", "player:Exit:InteractRegion/region"}));
}

struct PairingCase {
    const char* name;
    bool firstMoving, firstTrigger, secondMoving, secondTrigger;
    bool reports;
    friend void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.name; }
};

class ContactPairing : public TriggerContacts, public ::testing::WithParamInterface<PairingCase> {};

// A pair reports when at least one side moves and at least one is a trigger; one side may supply
// both, as a moving trigger against a still solid does. Two still triggers lack the mover, and two
// moving solids lack the trigger.
TEST_P(ContactPairing, NeedsAMovingSideAndATriggerSide) {
    const PairingCase& c = GetParam();
    // Each object gets a listener even in the silent rows, so an unwanted call would show up in
    // the journal. No tag is set, which is why the lines read "Untagged".
    auto make = [&](const char* name, bool moving, bool trigger, float x) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform()->SetPosition({x, 0, 0});
        if (moving) o->AddComponent<Rigidbody>();
        o->AddComponent<SphereCollider>()->IsTrigger = trigger;
        o->AddComponent<Listener>(&journal, name);
    };
    make("a", c.firstMoving, c.firstTrigger, 0.0f);
    make("b", c.secondMoving, c.secondTrigger, 0.5f);
    app.Frame();
    const Lines expected = c.reports ? Lines{"a:Enter:Untagged/b", "b:Enter:Untagged/a"} : Lines{};
    EXPECT_EQ(journal.Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ContactPairing,
    ::testing::Values(PairingCase{"StillTriggers", false, true, false, true, false},
                      PairingCase{"MovingSolidAndStillSolid", true, false, false, false, false},
                      PairingCase{"MovingSolidAndStillTrigger", true, false, false, true, true},
                      PairingCase{"MovingTriggerAndStillSolid", true, true, false, false, true},
                      PairingCase{"TwoMovingTriggers", true, true, true, true, true},
                      PairingCase{"TwoMovingSolids", true, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A volume on a child belongs to the body above it: calls go to the volume's own object first,
// then to the object with the Rigidbody. The root therefore hears the same region twice, once per
// touching volume. Sensor and capsule sit at the same spot, and one is a trigger, yet they make no
// contact because they share a body.
TEST_F(TriggerContacts, TheBodyObjectHearsItsChildVolumesButTheyNeverTouchEachOther) {
    GameObject* player = GameObject::Create("player");
    player->AddComponent<Rigidbody>();
    player->AddComponent<Listener>(&journal, "root");
    GameObject* sensor = GameObject::Create("sensor", player->GetTransform());
    sensor->AddComponent<SphereCollider>()->IsTrigger = true;
    sensor->AddComponent<Listener>(&journal, "sensor");
    // Carries no listener, so the capsule's side of the contact is heard by the root alone.
    GameObject* body = GameObject::Create("body", player->GetTransform());
    body->AddComponent<CapsuleCollider>();
    Region("region", {0.5f, 0, 0});
    app.Frame();
    // Two contacts with the region (sensor and capsule), none between the body's own volumes.
    EXPECT_EQ(PhysicsWorld::Current()->ContactCount(), 2u);
    EXPECT_EQ(journal.Take(),
              (Lines{"sensor:Enter:InteractRegion/region", "root:Enter:InteractRegion/region",
                     "region:Enter:Untagged/sensor", "root:Enter:InteractRegion/region",
                     "region:Enter:Untagged/body"}));
}

// Neither a Rigidbody nor a collider is added here: the mover component alone has to supply both
// the volume and the moving side.
TEST_F(TriggerContacts, AMoverIsAMovingVolumeOfItsOwn) {
    Region("region", {0, 0, 0});
    GameObject* o = GameObject::Create("mover");
    o->GetTransform()->SetPosition({0, -1, 0});
    o->AddComponent<CharacterMover>();
    o->AddComponent<Listener>(&journal, "mover");
    app.Frame();
    EXPECT_EQ(journal.Take(),
              (Lines{"region:Enter:Untagged/mover", "mover:Enter:InteractRegion/region"}));
}

// The earlier created side of a pair hears first, and pairs follow in creation order too. The
// player is made after the first region but before the others, so that region speaks before the
// player while the second and third speak after it. Position plays no part: the third lies at x =
// -0.5, the second at 0.5.
TEST_F(TriggerContacts, SeveralRegionsEnteredInOneFrameAreHeardInCreationOrder) {
    Region("first", {0, 0, 0});
    GameObject* player = Walker("player", {20, 0, 0});
    Region("second", {0.5f, 0, 0});
    Region("third", {-0.5f, 0, 0});
    journal.Take();
    WalkTo(player, 0.0f);
    EXPECT_EQ(journal.Take(),
              (Lines{"first:Enter:Player/player", "player:Enter:InteractRegion/first",
                     "player:Enter:InteractRegion/second", "second:Enter:Player/player",
                     "player:Enter:InteractRegion/third", "third:Enter:Player/player"}));
}

// The two lists separate exits sent from within the switching call from those that wait for the
// next frame. Each row fills only one of them, so an exit that comes early, late or twice fails
// the test.
struct SwitchOffCase {
    const char* name;
    std::function<void(GameObject*)> switchOff;
    std::function<void(GameObject*)> switchOn;  // empty: the region is gone for good
    Lines heard;                                // once switched off, before any further frame
    Lines heardAfterFrame;
    friend void PrintTo(const SwitchOffCase& c, std::ostream* os) { *os << c.name; }
};

class SwitchedOffWhileOccupied : public TriggerContacts,
                                 public ::testing::WithParamInterface<SwitchOffCase> {};

// Which side hears depends on what was switched off. Disabling just the collider leaves the
// region's listener active, so both sides hear the exit; deactivating the object, or destroying it
// or its collider, leaves only the player's side to be told.
TEST_P(SwitchedOffWhileOccupied, EndsTheContactWithAnExitOnTheOtherSide) {
    const SwitchOffCase& c = GetParam();
    GameObject* region = Region("region", {0, 0, 0});
    Walker("player", {0, 0, 0});
    app.Frame();
    // Drops the enter lines of the setup, so that only the exits are compared below.
    journal.Take();

    c.switchOff(region);
    EXPECT_EQ(journal.Take(), c.heard);
    app.Frame();
    EXPECT_EQ(journal.Take(), c.heardAfterFrame);
    EXPECT_EQ(PhysicsWorld::Current()->ContactCount(), 0u);
    if (!c.switchOn) return;

    // Nothing has moved meanwhile, so switching on must start a fresh contact with a full pair of
    // enter calls at the next step.
    c.switchOn(region);
    app.Frame();
    EXPECT_EQ(journal.Take(),
              (Lines{"region:Enter:Player/player", "player:Enter:InteractRegion/region"}));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SwitchedOffWhileOccupied,
    ::testing::Values(
        // Disabled on its own: the region's other components are still there to hear.
        SwitchOffCase{"ColliderDisabled",
                      [](GameObject* r) { r->GetComponent<BoxCollider>()->SetEnabled(false); },
                      [](GameObject* r) { r->GetComponent<BoxCollider>()->SetEnabled(true); },
                      {"region:Exit:Player/player", "player:Exit:InteractRegion/region"},
                      {}},
        SwitchOffCase{"ObjectDeactivated",
                      [](GameObject* r) { r->SetActive(false); },
                      [](GameObject* r) { r->SetActive(true); },
                      {"player:Exit:InteractRegion/region"},
                      {}},
        SwitchOffCase{
            "ParentDeactivated",
            [](GameObject* r) {
                // The new parent stands at the origin, as the region does, and no frame runs
                // before it is deactivated, so the exit can only come from the deactivation
                // reaching down to the child.
                GameObject* parent = GameObject::Create("parent");
                r->GetTransform()->SetParent(parent->GetTransform());
                parent->SetActive(false);
            },
            [](GameObject* r) { r->GetTransform()->Parent()->GetGameObject()->SetActive(true); },
            {"player:Exit:InteractRegion/region"},
            {}},
        // Destruction waits for the end of the frame; the exit comes then, with the region
        // still readable.
        SwitchOffCase{"ObjectDestroyed",
                      [](GameObject* r) { Object::Destroy(r); },
                      nullptr,
                      {},
                      {"player:Exit:InteractRegion/region"}},
        SwitchOffCase{"ColliderDestroyed",
                      [](GameObject* r) { Object::Destroy(r->GetComponent<BoxCollider>()); },
                      nullptr,
                      {},
                      {"player:Exit:InteractRegion/region"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Destruction takes effect within the next frame, where the region hears the exit and the walker's
// own listener stays silent. The second frame shows that the exit is not repeated.
TEST_F(TriggerContacts, ADestroyedWalkerIsNeverCalledAndTheRegionHearsItLeave) {
    Region("region", {0, 0, 0});
    GameObject* player = Walker("player", {0, 0, 0});
    app.Frame();
    journal.Take();
    Object::Destroy(player);
    app.Frame();
    EXPECT_EQ(journal.Take(), (Lines{"region:Exit:Player/player"}));
    app.Frame();
    EXPECT_EQ(journal.Take(), Lines{});
}

// Unlike a disabled collider, a disabled Rigidbody sends no exit at once: the volume is still
// there, and the step only then finds that neither side moves any more. Both objects stay active,
// so both hear the exit.
TEST_F(TriggerContacts, ABodySwitchedOffEndsItsContactsAtTheNextFrame) {
    Region("region", {0, 0, 0});
    GameObject* player = Walker("player", {0, 0, 0});
    app.Frame();
    journal.Take();
    player->GetComponent<Rigidbody>()->SetEnabled(false);
    EXPECT_EQ(journal.Take(), Lines{});
    app.Frame();
    EXPECT_EQ(journal.Take(),
              (Lines{"region:Exit:Player/player", "player:Exit:InteractRegion/region"}));
}

// The player was made first, so its listeners hear the enter before the region does, and the hook
// disables the region while that round is still under way. The resulting exits are held back until
// all three listeners have heard the enter; otherwise the region would be told of an exit before
// its enter.
TEST_F(TriggerContacts, AnEnterCallThatSwitchesTheRegionOffLetsEveryoneHearTheEnterFirst) {
    GameObject* player = Walker("player", {20, 0, 0});
    // A second listener on the same object shows that calls still due on the hook's own side are
    // delivered too.
    auto* second = player->AddComponent<Listener>(&journal, "player2");
    GameObject* region = Region("region", {0, 0, 0});
    player->GetComponent<Listener>()->OnEnter = [region](Collider*) {
        region->GetComponent<BoxCollider>()->SetEnabled(false);
    };
    (void)second;
    WalkTo(player, 0.0f);
    EXPECT_EQ(journal.Take(),
              (Lines{"player:Enter:InteractRegion/region", "player2:Enter:InteractRegion/region",
                     "region:Enter:Player/player", "player:Exit:InteractRegion/region",
                     "player2:Exit:InteractRegion/region", "region:Exit:Player/player"}));
    // The exits already came within the frame of the enter, so the next frame has nothing left to
    // report.
    app.Frame();
    EXPECT_EQ(journal.Take(), Lines{});
}

TEST_F(TriggerContacts, AnExitCallMayDeactivateAnotherOccupiedRegion) {
    GameObject* a = Region("a", {0, 0, 0});
    GameObject* b = Region("b", {0, 0, 0});
    GameObject* player = Walker("player", {0, 0, 0});
    app.Frame();
    journal.Take();
    a->GetComponent<Listener>()->OnExit = [b](Collider*) { b->SetActive(false); };
    WalkTo(player, 30.0f);
    // a's exit call switches b off while the player's exit from b is still to come: the player
    // hears each exit once, in order, and b (inactive by then) hears nothing.
    EXPECT_EQ(journal.Take(), (Lines{"a:Exit:Player/player", "player:Exit:InteractRegion/a",
                                     "player:Exit:InteractRegion/b"}));
    // The player is at x = 30 by now, so b returning to the origin must find no contact left over
    // from before.
    b->SetActive(true);
    app.Frame();
    EXPECT_EQ(journal.Take(), Lines{});
}

// The journal is declared outside the loop, so it outlives each application and still holds
// whatever a teardown might have written when it is checked at the end.
TEST(PhysicsWorldOwnership, EachApplicationHasItsOwnAndANewOneStartsClean) {
    Journal journal;
    // The second round would fail if colliders or contacts of the first were carried over: the
    // count must start at zero again and the enter must be heard anew.
    for (int run = 0; run < 2; ++run) {
        Application app;
        PhysicsWorld* physics = PhysicsWorld::Current();
        ASSERT_NE(physics, nullptr);
        EXPECT_EQ(physics->Colliders().size(), 0u);
        GameObject* region = GameObject::Create("region");
        region->AddComponent<BoxCollider>()->IsTrigger = true;
        GameObject* walker = GameObject::Create("walker");
        walker->AddComponent<Rigidbody>();
        walker->AddComponent<SphereCollider>();
        walker->AddComponent<Listener>(&journal, "walker");
        app.Frame();
        // The region has no listener, so of the two sides only the walker's leaves a line.
        EXPECT_EQ(journal.Take(), (Lines{"walker:Enter:Untagged/region"})) << "run " << run;
        EXPECT_EQ(physics->Colliders().size(), 2u);
        // Once the game quits, tearing the world down tells nobody about contacts ending.
        app.Quit();
    }
    EXPECT_EQ(journal.Take(), Lines{});
    // The last application was destroyed at the end of its loop round, and the current world must
    // go with it and not be left as a dangling pointer.
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
}

}  // namespace
