/*
 * Drives a real Application one frame at a time and checks which lifecycle calls components
 * receive and in what order. Recorder components write each call as a line into a Journal owned by
 * the fixture; a test builds a small object tree, acts on it, runs Frame() or RunFor(), and
 * compares Take() with the exact lines it expects. Because Take() also empties the journal, a bare
 * Take() drops the lines of the setup so that the next comparison covers just what follows. The
 * later tests use the same setup to check Ref behaviour, Instantiate, searches of the world and
 * component lookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"

namespace {

// Records every lifecycle call as "name:Call" into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* what) { lines.push_back(who + ":" + what); }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Recorder : public Component {
public:
    // The journal may be null here, but the lifecycle overrides use it unchecked, so a Recorder
    // needs a journal before its first call, which on an active object is the Awake made while it
    // is being added.
    explicit Recorder(Journal* j = nullptr, std::string label = "")
        : journal(j), label(std::move(label)) {}
    // A copy made by Instantiate carries over this pointer and the label, so it reports to the
    // same journal under the same name as its original.
    Journal* journal;
    std::string label;
    int updates = 0;
    void Awake() override { journal->Add(label, "Awake"); }
    void OnEnable() override { journal->Add(label, "OnEnable"); }
    void Start() override { journal->Add(label, "Start"); }
    void Update() override {
        ++updates;
        journal->Add(label, "Update");
    }
    void LateUpdate() override { journal->Add(label, "LateUpdate"); }
    void OnDisable() override { journal->Add(label, "OnDisable"); }
    void OnDestroy() override { journal->Add(label, "OnDestroy"); }
    void OnApplicationPause(bool p) override { journal->Add(label, p ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool f) override { journal->Add(label, f ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { journal->Add(label, "Quit"); }
};

using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the application, whose teardown still reports
    Application app;
    Recorder* Add(GameObject* o, const std::string& label) {
        return o->AddComponent<Recorder>(&journal, label);
    }
};

// Awake and OnEnable run inside AddComponent when the object is active, so they are in the journal
// before any frame. Start waits for the first frame, comes just before the first Update and is not
// repeated in the second frame.
TEST_F(LifecycleTest, CreationEnableStartUpdateLateUpdateInFrameOrder) {
    GameObject* o = GameObject::Create("a");
    Add(o, "a");
    EXPECT_EQ(journal.Take(), (Lines{"a:Awake", "a:OnEnable"}));
    app.Frame();
    EXPECT_EQ(journal.Take(), (Lines{"a:Start", "a:Update", "a:LateUpdate"}));
    app.Frame();
    EXPECT_EQ(journal.Take(), (Lines{"a:Update", "a:LateUpdate"}));
}

// Switching a component off and on must not move it to the back of the order: "1" still runs ahead
// of "2" and "3". The expected lines also show that every Update of a frame comes before the first
// LateUpdate.
TEST_F(LifecycleTest, UpdatesRunInCreationOrderEvenAfterReEnabling) {
    GameObject* o = GameObject::Create("o");
    Recorder* first = Add(o, "1");
    Add(o, "2");
    Add(GameObject::Create("p"), "3");
    app.Frame();
    first->SetEnabled(false);
    first->SetEnabled(true);
    // Drops the lines of the first frame and the OnDisable and OnEnable of the toggle.
    journal.Take();
    app.Frame();
    EXPECT_EQ(journal.Take(), (Lines{"1:Update", "2:Update", "3:Update", "1:LateUpdate",
                                     "2:LateUpdate", "3:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakensOnFirstActivation) {
    GameObject* o = GameObject::Create("o");
    // The object has to be off before the component is added, since adding to an active object
    // would run Awake at once.
    o->SetActive(false);
    Add(o, "c");
    app.Frame();
    EXPECT_TRUE(journal.Take().empty());
    o->SetActive(true);
    EXPECT_EQ(journal.Take(), (Lines{"c:Awake", "c:OnEnable"}));
    app.Frame();
    EXPECT_EQ(journal.Take(), (Lines{"c:Start", "c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, SetActivePropagatesThroughTheHierarchy) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    GameObject* grandchild = GameObject::Create("grandchild", child->GetTransform());
    Add(parent, "p");
    Add(child, "c");
    Add(grandchild, "g");
    // The grandchild is off by its own switch, so neither change of the parent alters its state
    // and no "g" line may appear in the two comparisons below.
    grandchild->SetActive(false);
    journal.Take();

    parent->SetActive(false);
    EXPECT_EQ(journal.Take(), (Lines{"p:OnDisable", "c:OnDisable"}));
    // ActiveInHierarchy depends on the ancestors too, while ActiveSelf is the object's own switch.
    // The child keeps its switch on, and that is why it comes back when the parent does.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());

    parent->SetActive(true);
    EXPECT_EQ(journal.Take(), (Lines{"p:OnEnable", "c:OnEnable"}));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    GameObject* o = GameObject::Create("o");
    Recorder* r = Add(o, "r");
    // Disabled before its first frame, the component still has its Start to come. The frame
    // without it must not use that up.
    r->SetEnabled(false);
    journal.Take();
    app.Frame();
    EXPECT_TRUE(journal.Take().empty());
    r->SetEnabled(true);
    app.Frame();
    EXPECT_EQ(journal.Take(), (Lines{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndIncludesChildren) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    Add(parent, "p");
    Add(child, "c");
    app.Frame();
    journal.Take();

    // A raw pointer cannot tell that its object has gone, so the test watches through Ref, which
    // reads empty after the destruction.
    Ref<GameObject> parentRef = parent;
    Ref<Recorder> childRecorder = child->GetComponent<Recorder>();
    Object::Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    EXPECT_TRUE(childRecorder);
    app.Frame();
    // The doomed tree still gets a full last frame. After that OnDisable goes through the whole
    // tree, parent first, before the first OnDestroy, so no component is torn down while another
    // in the tree is still enabled.
    EXPECT_EQ(journal.Take(), (Lines{"p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate",
                                     "p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(parentRef.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* o = GameObject::Create("o");
    Recorder* r = Add(o, "r");
    Ref<Recorder> ref = r;
    Object::Destroy(r);
    Object::Destroy(r);  // twice is harmless
    app.Frame();
    EXPECT_FALSE(ref);
    // The object must also have dropped the component from its own list, or this lookup would
    // return a pointer to a destroyed component.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(o->IsAlive());
}

TEST_F(LifecycleTest, DestroyDuringUpdateOfAnotherComponentIsSafe) {
    struct Killer : Component {
        Ref<GameObject> victim;
        // The first frame destroys the victim, so in the second one Get() returns null and Destroy
        // is called with null. The test therefore also relies on Destroy accepting a null pointer.
        void Update() override { Object::Destroy(victim.Get()); }
    };
    GameObject* victim = GameObject::Create("victim");
    Add(victim, "v");
    auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
    killer->victim = victim;
    app.Frame();
    app.Frame();
    EXPECT_FALSE(killer->victim);
}

TEST_F(LifecycleTest, DestroyFromOnDestroyIsHandledInTheSameFrame) {
    struct Chain : Component {
        Ref<GameObject> next;
        // This request is made while the end of the frame is already carrying out the destruction
        // of the first object. One Frame() must finish both, so requests that arrive during that
        // work have to be picked up before it ends.
        void OnDestroy() override { Object::Destroy(next.Get()); }
    };
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->AddComponent<Chain>()->next = b;
    Ref<GameObject> bRef = b;
    Object::Destroy(a);
    app.Frame();
    EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* o = GameObject::Create("o");
    Ref<GameObject> ref = o;
    Object::Destroy(o, 0.5f);
    // 0.4 s is short of the 0.5 s delay; the further 0.2 s below brings the total to 0.6 s, past
    // it.
    app.RunFor(0.4);
    EXPECT_TRUE(ref);
    app.RunFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        Journal* journal;
        // Update runs again in the second frame and would add another "new" without this flag.
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            GetGameObject()->AddComponent<Recorder>(journal, "new");
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<Spawner>();
    // Must be set before the first frame, whose Update passes the pointer on to the new Recorder.
    s->journal = &journal;
    app.Frame();
    // The component wakes and is enabled inside the running Update, but gets nothing more in that
    // frame, not even the LateUpdate that follows.
    EXPECT_EQ(journal.Take(), (Lines{"new:Awake", "new:OnEnable"}));
    app.Frame();
    EXPECT_EQ(journal.Take(), (Lines{"new:Start", "new:Update", "new:LateUpdate"}));
}

TEST_F(LifecycleTest, PauseFocusAndQuitReachEnabledComponents) {
    GameObject* on = GameObject::Create("on");
    GameObject* off = GameObject::Create("off");
    Add(on, "on");
    Add(off, "off");
    off->SetActive(false);
    journal.Take();
    app.SetPaused(true);
    app.SetPaused(true);  // no change, no call
    app.SetFocused(false);
    app.Quit();
    // A repeated Quit, like the repeated pause, must not add a second line.
    app.Quit();
    EXPECT_EQ(journal.Take(), (Lines{"on:Pause", "on:Blur", "on:Quit"}));
    EXPECT_TRUE(app.IsQuitting());
}

TEST_F(LifecycleTest, SurvivingObjectsOutliveSceneUnload) {
    GameObject* keep = GameObject::Create("keep");
    GameObject* child = GameObject::Create("child", keep->GetTransform());
    Object::DontDestroyOnLoad(child);  // marks its root
    GameObject* scene = GameObject::Create("scene");
    Ref<GameObject> keepRef = keep, sceneRef = scene;
    // Works at once: sceneRef is empty below without a frame having run. The kept object survives
    // although DontDestroyOnLoad was given its child and not the object itself.
    app.GetWorld().DestroySceneObjects();
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(sceneRef);
}

TEST_F(LifecycleTest, FindObjectsSkipInactiveTemplatesAndPending) {
    struct Marker : Component {};
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Marker>();
    a->SetTag("Player");
    GameObject* inactive = GameObject::Create("b");
    inactive->AddComponent<Marker>();
    inactive->SetActive(false);
    // Three objects now carry a Marker: the active one, the inactive one and this template. The
    // plain search finds 1, the search that includes inactive objects finds 2, and neither counts
    // the template.
    app.GetWorld().CreateTemplate("t")->AddComponent<Marker>();
    EXPECT_EQ(app.GetWorld().FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(app.GetWorld().FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    Object::Destroy(a);
    // No frame has run, so the destroyed object is still pending, yet the search already passes
    // over it. The other Marker in the scene is inactive, which leaves nothing to find.
    EXPECT_EQ(app.GetWorld().FindObjectOfType<Marker>(), nullptr);
}

TEST_F(LifecycleTest, TemplatesStayInertAndInstantiateRunsCreationCallsInTreeOrder) {
    GameObject* tpl = app.GetWorld().CreateTemplate("tpl");
    // An object created beneath a template belongs to the template, so its Recorder has to stay as
    // silent as the one on the root.
    GameObject* tplChild = app.GetWorld().CreateGameObject("child", tpl->GetTransform());
    Add(tpl, "root");
    Add(tplChild, "child");
    app.Frame();
    EXPECT_TRUE(journal.Take().empty());

    GameObject* copy = GameObject::Instantiate(tpl);
    // Each object finishes both Awake and OnEnable before its child begins, so a child's Awake can
    // count on an enabled parent.
    EXPECT_EQ(journal.Take(),
              (Lines{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
    ASSERT_NE(copy, tpl);
    EXPECT_FALSE(copy->IsTemplate());
    ASSERT_EQ(copy->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(copy->GetTransform()->GetChild(0)->GetGameObject()->Name(), "child");
}

TEST_F(LifecycleTest, InstantiateRedirectsReferencesInsideTheTree) {
    struct Linker : Component {
        Ref<Transform> inside;
        Ref<GameObject> outside;
        std::vector<Ref<Component>> list;
        int value = 0;
    };
    GameObject* outsider = GameObject::Create("outsider");
    GameObject* tpl = app.GetWorld().CreateTemplate("tpl");
    GameObject* part = app.GetWorld().CreateGameObject("part", tpl->GetTransform());
    auto* link = tpl->AddComponent<Linker>();
    link->inside = part->GetTransform();
    link->outside = outsider;
    // A link from the component to itself, held in a vector, checks that redirection also reaches
    // references inside containers.
    link->list.emplace_back(link);
    link->value = 7;

    // Links to something in the copied tree must lead to its counterpart in the copy, or the copy
    // would act on the template. Links that lead out of the tree, and plain values, stay as they
    // are.
    GameObject* copy = GameObject::Instantiate(tpl);
    auto* copied = copy->GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->value, 7);
    EXPECT_EQ(copied->inside.Get(), copy->GetTransform()->Find("part"));
    EXPECT_EQ(copied->outside.Get(), outsider);
    ASSERT_EQ(copied->list.size(), 1u);
    EXPECT_EQ(copied->list[0].Get(), copied);
}

TEST_F(LifecycleTest, NonCopyableComponentIsReportedAndLeftOut) {
    struct Unique : Component {
        // A unique_ptr member takes away the copy constructor, which makes the whole component
        // impossible to copy.
        std::unique_ptr<int> data = std::make_unique<int>(1);
    };
    GameObject* tpl = app.GetWorld().CreateTemplate("tpl");
    tpl->AddComponent<Unique>();
    // The capture has to exist before Instantiate runs, since the message is logged during that
    // call. The copy is still made, just without this component.
    Log::Capture log;
    GameObject* copy = GameObject::Instantiate(tpl);
    EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
    EXPECT_TRUE(log.Contains("cannot be copied"));
}

TEST_F(LifecycleTest, SafeReferenceToInterfaceReadsEmptyAfterDestroy) {
    struct IThing {
        virtual ~IThing() = default;
        virtual int Id() const = 0;
    };
    struct Thing : Component, IThing {
        int Id() const override { return 3; }
    };
    GameObject* o = GameObject::Create("o");
    // IThing does not derive from Component, so its static type says nothing about the object's
    // lifetime. The Ref must read empty after the destruction all the same.
    Ref<IThing> thing = static_cast<IThing*>(o->AddComponent<Thing>());
    ASSERT_TRUE(thing);
    EXPECT_EQ(thing->Id(), 3);
    Object::Destroy(o);
    app.Frame();
    EXPECT_FALSE(thing);
}

TEST_F(LifecycleTest, GetComponentInChildrenHonoursInactive) {
    struct Marker : Component {};
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->GetTransform());
    auto* m = child->AddComponent<Marker>();
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
    // The search upwards starts at the object itself, so it gives the child's own Transform and
    // not the root's.
    EXPECT_EQ(child->GetComponentInParent<Transform>(), child->GetTransform());
}

}  // namespace

namespace {

class Shape : public Component {};
class Square final : public Shape {};
class Circle final : public Shape {};
// Not a Component, so a lookup by this type can succeed just through a cast from a component that
// also derives from it.
class Tagged {
public:
    virtual ~Tagged() = default;
};
class TaggedCircle final : public Component, public Tagged {};

// Final classes are found by their type record, everything else by cast; both must give the same
// answers, for components made in place and for copies made by Instantiate.
TEST(GetComponent, FindsByExactTypeOrByBaseAlike) {
    Application app;
    GameObject* o = GameObject::Create("Shapes");
    // The order of adding matters: the Square comes first, so it is the answer when the lookup
    // asks for a Shape.
    Square* square = o->AddComponent<Square>();
    Circle* circle = o->AddComponent<Circle>();
    TaggedCircle* tagged = o->AddComponent<TaggedCircle>();
    EXPECT_EQ(o->GetComponent<Circle>(), circle);
    EXPECT_EQ(o->GetComponent<Square>(), square);
    EXPECT_EQ(o->GetComponent<Shape>(), square);  // the first that is one
    EXPECT_EQ(o->GetComponent<Tagged>(), tagged);
    EXPECT_EQ(o->GetComponent<TaggedCircle>(), tagged);
    std::vector<Shape*> shapes;
    o->GetComponents(shapes);
    // The Square and the Circle. TaggedCircle derives straight from Component, so it is no Shape
    // despite its name, and no Circle either.
    EXPECT_EQ(shapes.size(), 2u);
    std::vector<Circle*> circles;
    o->GetComponents(circles);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0], circle);

    GameObject* copy = GameObject::Instantiate(o);
    ASSERT_NE(copy->GetComponent<Circle>(), nullptr);
    // The lookup by exact type has to work on copied components too, and must give the copy's own
    // Circle, attached to the copy, instead of the original's.
    EXPECT_NE(copy->GetComponent<Circle>(), circle);
    EXPECT_EQ(copy->GetComponent<Circle>()->GetGameObject(), copy);
    EXPECT_EQ(copy->GetComponent<Transform>(), copy->GetTransform());
    EXPECT_EQ(GameObject::Create("Empty")->GetComponent<Circle>(), nullptr);
}

}  // namespace
