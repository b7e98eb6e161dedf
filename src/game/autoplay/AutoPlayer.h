#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/input/IInputSource.h"
#include "game/autoplay/Chores.h"
#include "game/autoplay/InterfaceSight.h"

class PlayerController;

// A built-in player for `--autoplay`: it looks at the zoo the way a person looks at the screen
// (ZooSight), picks the next chore (NextChore) and works it with the joystick alone, walking
// around what stands in the way along the walkable ground. It never touches the game otherwise.
//
// Each frame it does one of three cheap things: steer toward the next corner of its way, check
// the condition a stand waits for, or (when a plan has ended) take one look at the scene and
// decide. A walk that makes no headway for a while tries a small detour, then gives the place up
// for a time, so a blocked chore gives way to another. The only chance it uses is its own
// generator, seeded from the run's seed, so a run is the same for the same seed.
class AutoPlayer final : public IInputSource {
public:
    static constexpr float StallSeconds = 2.0f;
    static constexpr float GiveUpSeconds = 20.0f;
    static constexpr int DetoursBeforeGivingUp = 2;
    // How often the player glances for a running thief while it works another chore.
    static constexpr double ThiefGlanceInterval = 0.25;
    // How long a popup is read before its first tap, and the pause between two taps in it.
    static constexpr double PopupReadSeconds = 1.0;
    static constexpr double TapPauseSeconds = 0.5;
    // How long the keeper's upgrade panel is left alone after a look at it.
    static constexpr double PlayerPanelRestSeconds = 45.0;

    explicit AutoPlayer(uint32_t seed);

    void Sample(double gameTime, InputState& state) override;

    // The chore being worked ("" between chores), and how often each was taken up: for logs and
    // tests, which want to know what the player was doing.
    const std::string& CurrentChore() const { return plan.Name; }
    const std::map<std::string, int>& ChoresStarted() const { return started; }
    int WalksGivenUp() const { return walksGivenUp; }

private:
    // The interface is answered before anything else: a popup over the zoo read for a moment,
    // then what it offers taken (or it closed), and what the play screen offers tapped. True
    // while a tap is under way or a popup is open (the stick rests meanwhile).
    bool AnswerInterface(double now, InputState& state);
    void Decide(double now);
    void NextStep(double now);
    void GiveUp(double now);
    void Walk(double now, ChoreStep& step, InputState& state);
    void Stand(double now, ChoreStep& step);
    void PlanWay(const glm::vec3& from, const glm::vec3& goal);
    void Push(const glm::vec3& from, const glm::vec3& to, float slowWithin, InputState& state);
    glm::vec3 KeeperPosition() const;

    std::mt19937 random;
    PlaceMemory memory;
    ChorePlan plan;
    Ref<PlayerController> keeper;
    double nextLook = 0.0;
    double nextThiefGlance = 0.0;
    // The popup being answered: when it was first seen, its last tap, what was done in it; and
    // a tap held down since the last frame.
    InterfaceSight::PopupVisit popupVisit;
    double popupSeenAt = -1.0;
    double lastTapAt = -1.0;
    double nextPlayerPanel = 0.0;
    bool tapHeld = false;
    glm::vec2 tapPoint{0.0f};
    std::map<std::string, int> started;
    int walksGivenUp = 0;

    // The step under way.
    bool stepBegun = false;
    double stepStarted = 0.0;
    float lastProgress = 0.0f;
    double lastProgressTime = 0.0;

    // The way of a walk: corners along the ground, then the goal itself.
    std::vector<glm::vec3> way;
    size_t wayIndex = 0;
    glm::vec3 wayGoal{0.0f};
    double nextWayPlan = 0.0;
    float closest = 0.0f;
    double closestTime = 0.0;
    int detours = 0;
    std::optional<glm::vec3> detour;
    double detourUntil = 0.0;
};
