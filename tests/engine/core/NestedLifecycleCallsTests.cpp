/*
 * Checks that the engine keeps its state and call order intact when a lifecycle call itself adds,
 * destroys, moves or switches objects. A Probe journals each call and can then run an action set
 * by the test, so a change can be placed in the middle of a teardown or an activation. Tests
 * compare the journal with the exact expected lines, and often run one more frame or count the
 * objects to show that nothing was left behind. Take() empties the journal, so it also serves to
 * drop the lines of the setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"

// Lifecycle calls made from inside other lifecycle calls: the odd orders that game code reaches
// when one component reacts to another being switched off or torn down.
namespace {

using Lines = std::vector<std::string>;

struct Journal {
    Lines lines;
    void Add(const std::string& who, const char* what) { lines.push_back(who + ":" + what); }
    Lines Take() { return std::exchange(lines, {}); }
};

// Records its calls and runs an optional action from one of them.
class Probe : public Component {
public:
    Probe(Journal* j, std::string label) : journal(j), label(std::move(label)) {}
    std::function<void()> onAwake, onEnable, onDisable, onDestroy;
    int updates = 0;
    // A flag instead of an action because it has to work in a copy made by Instantiate. The copy
    // takes over the flag and switches off its own object, whereas a lambda would have captured a
    // pointer to the original.
    bool switchOffInAwake = false;
    void Awake() override {
        Call("Awake", onAwake);
        if (switchOffInAwake) GetGameObject()->SetActive(false);
    }
    void OnEnable() override { Call("OnEnable", onEnable); }
    void Start() override { journal->Add(label, "Start"); }
    void Update() override {
        ++updates;
        journal->Add(label, "Update");
    }
    void OnDisable() override { Call("OnDisable", onDisable); }
    void OnDestroy() override { Call("OnDestroy", onDestroy); }

private:
    void Call(const char* what, std::function<void()>& action) {
        journal->Add(label, what);
        // The action is taken out of its member before it runs, so it fires once, and a nested
        // call of the same kind on this Probe records its line without running it again.
        if (action) std::exchange(action, nullptr)();
    }
    Journal* journal;
    std::string label;
};

class NestedLifecycleCallsTest : public ::testing::Test {
protected:
    Journal journal;
    Application app;
    Probe* Add(GameObject* o, const std::string& label) {
        return o->AddComponent<Probe>(&journal, label);
    }
};

TEST_F(NestedLifecycleCallsTest, ComponentAddedToADyingTreeDuringItsDisableCallsNeverWakes) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    Add(parent, "p");
    Probe* c = Add(child, "c");
    // The parent's components were already switched off when the child's OnDisable runs.
    c->onDisable = [&] { Add(parent, "late"); };
    app.Frame();
    journal.Take();
    Object::Destroy(parent);
    app.Frame();
    // No "late" line at all: a component added to a tree that is being destroyed does not even get
    // Awake.
    EXPECT_EQ(journal.Take(), (Lines{"p:Update", "c:Update", "p:OnDisable", "c:OnDisable",
                                     "p:OnDestroy", "c:OnDestroy"}));
    app.Frame();  // a late component left in the update list would be called here, after its memory
                  // went
    EXPECT_TRUE(journal.Take().empty());
    EXPECT_EQ(app.GetWorld().ObjectCount(), 0u);
}

TEST_F(NestedLifecycleCallsTest,
       SwitchingADyingObjectOffAndOnAgainDuringItsDisableCallsDoesNotRevive) {
    GameObject* o = GameObject::Create("o");
    GameObject* child = GameObject::Create("child", o->GetTransform());
    Add(o, "a");
    Probe* b = Add(o, "b");
    Add(child, "c");
    b->onDisable = [o] {
        o->SetActive(false);
        o->SetActive(true);
    };
    app.Frame();
    journal.Take();
    Object::Destroy(o);
    // Carries out the pending destruction without a frame, so the journal holds no Update lines.
    app.GetWorld().FlushDestroyed();
    // Each component is switched off exactly once. The nested off and on adds no second OnDisable
    // and no OnEnable, and the rest of the teardown goes on in its normal order.
    EXPECT_EQ(journal.Take(), (Lines{"a:OnDisable", "b:OnDisable", "c:OnDisable", "a:OnDestroy",
                                     "b:OnDestroy", "c:OnDestroy"}));
    app.Frame();
    EXPECT_TRUE(journal.Take().empty());
}

TEST_F(NestedLifecycleCallsTest, ObjectsMovedOutOfOrIntoADyingTreeKeepNoLinksToFreedObjects) {
    GameObject* keeper = GameObject::Create("keeper");
    GameObject* doomed = GameObject::Create("doomed");
    GameObject* leaver = GameObject::Create("leaver", doomed->GetTransform());
    GameObject* joiner = GameObject::Create("joiner");
    Ref<GameObject> joinerRef = joiner;
    Probe* d = Add(doomed, "d");
    d->onDisable = [&] {
        // The leaver was part of the tree when destruction began, so it goes with it; the joiner
        // came too late to be torn down and is left on its own.
        leaver->GetTransform()->SetParent(keeper->GetTransform());
        joiner->GetTransform()->SetParent(doomed->GetTransform());
    };
    Object::Destroy(doomed);
    app.GetWorld().FlushDestroyed();
    // The leaver was moved under the keeper and then destroyed with its old tree, so the keeper
    // must have lost it as a child again.
    EXPECT_EQ(keeper->GetTransform()->ChildCount(), 0);
    ASSERT_TRUE(joinerRef);
    // The joiner's new parent is gone, so it has to be a root again, with no pointer to the freed
    // Transform, and still active.
    EXPECT_EQ(joiner->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(joiner->ActiveInHierarchy());
    EXPECT_EQ(joiner->GetTransform()->Position(), glm::vec3(0));
    // The keeper and the joiner are left.
    EXPECT_EQ(app.GetWorld().ObjectCount(), 2u);
}

TEST_F(NestedLifecycleCallsTest, ObjectSwitchedBackOnFromADisableCallKeepsAllItsComponentsRunning) {
    GameObject* o = GameObject::Create("o");
    Probe* a = Add(o, "a");
    Add(o, "b");
    // Runs while SetActive(false) is still going through the components: "a" has been switched off
    // and "b" has not been reached yet.
    a->onDisable = [o] { o->SetActive(true); };
    app.Frame();
    journal.Take();
    o->SetActive(false);
    EXPECT_TRUE(o->ActiveInHierarchy());
    app.Frame();
    // The outer call must not carry on to "b" after the object is on again. So "b" gets no
    // OnDisable and keeps updating, while "a" gets its OnEnable back and no second Start.
    EXPECT_EQ(journal.Take(), (Lines{"a:OnDisable", "a:OnEnable", "a:Update", "b:Update"}));
}

TEST_F(NestedLifecycleCallsTest, AwakeThatSwitchesItsObjectOffHoldsBackTheOtherComponents) {
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    Probe* a = Add(o, "a");
    Add(o, "b");
    a->onAwake = [o] { o->SetActive(false); };
    o->SetActive(true);
    // The object is off again when the Awake of "a" returns, so "a" gets no OnEnable and "b" is
    // not woken.
    EXPECT_EQ(journal.Take(), (Lines{"a:Awake"}));
    o->SetActive(true);
    // The activation resumes where it stopped: "a" is not woken twice and goes straight to
    // OnEnable, while "b" gets its first Awake.
    EXPECT_EQ(journal.Take(), (Lines{"a:OnEnable", "b:Awake", "b:OnEnable"}));
}

TEST_F(NestedLifecycleCallsTest,
       AwakeThatSwitchesAnInstantiatedObjectOffHoldsBackTheOtherComponents) {
    GameObject* original = app.GetWorld().CreateTemplate("t");
    Add(original, "a")->switchOffInAwake = true;
    Add(original, "b");
    GameObject* copy = GameObject::Instantiate(original);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(journal.Take(), (Lines{"a:Awake"}));
}

TEST_F(NestedLifecycleCallsTest, ClearAlsoTearsDownWhatTheTeardownCreated) {
    Probe* s = Add(GameObject::Create("spawner"), "s");
    // The new object is created while the world is being cleared. It wakes and is enabled as
    // usual, so the same Clear() has to come round to it and give it OnDisable and OnDestroy as
    // well.
    s->onDestroy = [this] { Add(GameObject::Create("leftover"), "l"); };
    journal.Take();
    app.GetWorld().Clear();
    EXPECT_EQ(app.GetWorld().ObjectCount(), 0u);
    EXPECT_EQ(journal.Take(), (Lines{"s:OnDisable", "s:OnDestroy", "l:Awake", "l:OnEnable",
                                     "l:OnDisable", "l:OnDestroy"}));
}

}  // namespace
