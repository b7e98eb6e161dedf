#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NavFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using Lines = std::vector<std::string>;

// Writes "label:Enter:<other's object>".
class Witness : public Component {
public:
    Witness(Lines* lines, std::string label) : lines(lines), label(std::move(label)) {}
    void OnTriggerEnter(Collider* other) override { Write("Enter", other); }
    void OnTriggerExit(Collider* other) override { Write("Exit", other); }

private:
    void Write(const char* what, Collider* other) {
        lines->push_back(label + ":" + what + ":" + other->GetGameObject()->Name());
    }
    Lines* lines;
    std::string label;
};

class NavAgentContacts : public NavTest::Scene {
protected:
    Lines heard;

    // A figure with a trigger around it and no Rigidbody, as guards and thieves are made.
    NavAgent* Figure(const std::string& name, const glm::vec3& at) {
        NavAgent* agent = Agent(at, name);
        auto* sense = agent->GetGameObject()->AddComponent<SphereCollider>();
        sense->IsTrigger = true;
        sense->Center = {0.0f, 1.0f, 0.0f};
        sense->Radius = 1.5f;
        agent->GetGameObject()->AddComponent<Witness>(&heard, name);
        return agent;
    }
};

TEST_F(NavAgentContacts, TwoAgentsWalkingIntoEachOtherMeetAndPartWithoutARigidbody) {
    Ground(30.0f, 10.0f);
    ASSERT_TRUE(surface->Rebuild());
    NavAgent* guard = Figure("guard", {-8.0f, 0.0f, 0.0f});
    NavAgent* thief = Figure("thief", {8.0f, 0.0f, 0.0f});
    ASSERT_EQ(guard->GetGameObject()->GetComponent<Rigidbody>(), nullptr);
    ASSERT_EQ(thief->GetGameObject()->GetComponent<Rigidbody>(), nullptr);
    ASSERT_TRUE(guard->SetDestination({8.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(thief->SetDestination({-8.0f, 0.0f, 0.0f}));

    // The frames on which calls were heard, with what was heard.
    std::vector<std::pair<int, Lines>> calls;
    int frame = 0;
    RunUntil([&] { return Reached(guard) && Reached(thief); }, 600,
             [&] {
                 ++frame;
                 if (!heard.empty()) calls.emplace_back(frame, std::exchange(heard, {}));
             });
    ASSERT_EQ(calls.size(), 2u);
    // The guard was made first, so its side hears first.
    EXPECT_EQ(calls[0].second, (Lines{"guard:Enter:thief", "thief:Enter:guard"}));
    EXPECT_EQ(calls[1].second, (Lines{"guard:Exit:thief", "thief:Exit:guard"}));
    // 16 m apart and closing at 7 m/s, the senses (3 m across) meet after about 1.9 s and
    // part about 0.9 s later.
    EXPECT_NEAR(calls[0].first / 60.0f, 1.9f, 0.5f);
    EXPECT_NEAR((calls[1].first - calls[0].first) / 60.0f, 0.9f, 0.5f);
    EXPECT_GT(Distance2D(PositionOf(guard), PositionOf(thief)), 3.0f);
}

}  // namespace
