#include "game/autoplay/AutoPlayer.h"

#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSurface.h"
#include "game/persistence/GameplayData.h"
#include "game/player/PlayerController.h"
#include "game/world/GameplayInterfaces.h"

namespace {

// How often the player looks again while no scene with a keeper runs.
constexpr double IdleLookInterval = 0.5;
// A walk that has got this much closer has made headway.
constexpr float Headway = 0.3f;
// Corners of the way count as passed this close.
constexpr float CornerReach = 0.4f;
// The thumb eases off this close to the goal, so the keeper does not overshoot a small region.
constexpr float SlowWithin = 0.6f;
constexpr float SlowestPush = 0.35f;
// A goal that moves (something wandering about) is planned for again this often.
constexpr double MovingGoalReplan = 0.5;
constexpr float DetourLength = 2.5f;
constexpr float CloseEnough = 1.0f;
constexpr double DetourSeconds = 0.6;

float Flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

AutoPlayer::AutoPlayer(uint32_t seed) : random(seed) {}

glm::vec3 AutoPlayer::KeeperPosition() const {
    const PlayerController* player = keeper.Get();
    return player ? player->GetTransform()->Position() : glm::vec3(0.0f);
}

bool AutoPlayer::AnswerInterface(double now, InputState& state) {
    if (tapHeld) {
        // The finger comes up where it went down, a frame later: a tap.
        tapHeld = false;
        state.HasPointer = true;
        state.PointerPosition = tapPoint;
        state.PointerReleased = true;
        return true;
    }
    // While the guide leads, its next step wants the money: the keeper's upgrades wait.
    const IGameplayManager* manager = IGameplayManager::Instance();
    const bool guided = !manager || !manager->Data() || !manager->Data()->TutorialFinished;
    const std::optional<InterfaceSight::Tap> tap =
        InterfaceSight::Next(popupVisit, !guided && now >= nextPlayerPanel);
    if (!tap) {
        popupSeenAt = -1.0;
        return false;
    }
    if (tap->InPopup || tap->Kind == InterfaceSight::TapKind::Wait) {
        if (popupSeenAt < 0.0) popupSeenAt = now;
        if (tap->Kind == InterfaceSight::TapKind::Wait || now - popupSeenAt < PopupReadSeconds ||
            now - lastTapAt < TapPauseSeconds)
            return true;
    }
    if (tap->Kind == InterfaceSight::TapKind::OpenPlayerPanel)
        nextPlayerPanel = now + PlayerPanelRestSeconds;
    if (tap->Kind == InterfaceSight::TapKind::ClosePopup) popupSeenAt = -1.0;
    InterfaceSight::Tapped(popupVisit, *tap);
    lastTapAt = now;
    tapHeld = true;
    tapPoint = tap->Point;
    state.HasPointer = true;
    state.PointerPosition = tapPoint;
    state.PointerPressed = true;
    state.PointerHeld = true;
    return true;
}

void AutoPlayer::Sample(double gameTime, InputState& state) {
    if (AnswerInterface(gameTime, state)) return;
    // A thief on its way out drops whatever else is under way.
    if (gameTime >= nextThiefGlance) {
        nextThiefGlance = gameTime + ThiefGlanceInterval;
        const World* world = World::Current();
        if (world && keeper.Get() && plan.Name != CatchThiefChore &&
            ZooSight::SpotRunningThief(*world)) {
            plan = {};
            Decide(gameTime);
        }
    }
    if (plan.Steps.empty() || !keeper.Get()) {
        if (gameTime < nextLook) return;
        Decide(gameTime);
        if (plan.Steps.empty()) return;
    }
    ChoreStep& step = plan.Steps.front();
    if (!stepBegun) {
        stepBegun = true;
        stepStarted = gameTime;
        lastProgressTime = gameTime;
        lastProgress = step.Progress ? step.Progress() : 0.0f;
        closest = std::numeric_limits<float>::max();
        closestTime = gameTime;
        detours = 0;
        detour.reset();
        way.clear();
        nextWayPlan = gameTime;
    }
    if (step.Type == ChoreStep::Kind::Stand) {
        Stand(gameTime, step);
        return;
    }
    // The stick is the game's to take away (it hides or drops it, or moves the keeper itself).
    // Meanwhile the thumb comes off, as it must for a dropped stick to work again, and the walk
    // begins afresh afterwards rather than counting the wait as being stuck.
    const InputSystem* input = InputSystem::Current();
    const PlayerController* player = keeper.Get();
    if ((input && (!input->IsJoystickVisible() || input->IsJoystickReleased())) ||
        (player && player->IsGameControlled)) {
        stepBegun = false;
        return;
    }
    Walk(gameTime, step, state);
}

void AutoPlayer::Decide(double now) {
    const World* world = World::Current();
    if (!world) {
        nextLook = now + IdleLookInterval;
        return;
    }
    const ZooSight sight = ZooSight::Look(*world);
    // Another scene (another zone): the places given up on were somewhere else.
    if (sight.Keeper.Get() != keeper.Get()) memory = {};
    keeper = sight.Keeper;
    if (!keeper.Get()) {
        plan = {};
        nextLook = now + IdleLookInterval;
        return;
    }
    memory.Forget(now);
    plan = NextChore(sight, memory, now);
    ++started[plan.Name];
    stepBegun = false;
}

void AutoPlayer::NextStep(double now) {
    plan.Steps.pop_front();
    stepBegun = false;
    if (!plan.Steps.empty()) return;
    if (plan.RestAfter > 0.0f) memory.Avoid(plan.Place, now + plan.RestAfter);
    plan.Name.clear();
    nextLook = now;
}

void AutoPlayer::GiveUp(double now) {
    ++walksGivenUp;
    memory.Avoid(plan.Place, now + GiveUpSeconds);
    plan.Steps.clear();
    plan.Name.clear();
    stepBegun = false;
    nextLook = now;
}

void AutoPlayer::Stand(double now, ChoreStep& step) {
    if (step.Done && step.Done()) {
        NextStep(now);
        return;
    }
    const float progress = step.Progress ? step.Progress() : 0.0f;
    if (progress != lastProgress) {
        lastProgress = progress;
        lastProgressTime = now;
    }
    if (now - lastProgressTime >= step.Patience || now - stepStarted >= step.Limit) NextStep(now);
}

void AutoPlayer::Walk(double now, ChoreStep& step, InputState& state) {
    const glm::vec3 at = KeeperPosition();
    const glm::vec3 goal = step.Goal ? step.Goal() : at;
    const float distance = Flat(at, goal);
    if (distance <= step.Reach || (step.Done && step.Done())) {
        NextStep(now);
        return;
    }
    if (now - stepStarted >= step.Limit) {
        GiveUp(now);
        return;
    }
    if (distance < closest - Headway) {
        closest = distance;
        closestTime = now;
    } else if (now - closestTime >= StallSeconds) {
        // Held up right by the goal (its middle lies off the walkable ground): as near as it gets.
        if (distance <= CloseEnough) {
            NextStep(now);
            return;
        }
        // Caught on something the way does not know about: a step aside, then a fresh way.
        if (detours >= DetoursBeforeGivingUp) {
            GiveUp(now);
            return;
        }
        ++detours;
        std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
        const float angle = turn(random);
        detour = at + DetourLength * glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
        detourUntil = now + DetourSeconds;
        closest = std::numeric_limits<float>::max();
        closestTime = now;
        way.clear();
    }
    if (detour) {
        if (now < detourUntil) {
            Push(at, *detour, 0.0f, state);
            return;
        }
        detour.reset();
    }
    if (way.empty() || Flat(goal, wayGoal) > CornerReach ||
        (now >= nextWayPlan && Flat(goal, wayGoal) > 0.05f)) {
        PlanWay(at, goal);
        nextWayPlan = now + MovingGoalReplan;
    }
    while (wayIndex + 1 < way.size() && Flat(at, way[wayIndex]) < CornerReach) ++wayIndex;
    const bool last = wayIndex + 1 == way.size();
    Push(at, way[wayIndex], last ? SlowWithin : 0.0f, state);
}

void AutoPlayer::PlanWay(const glm::vec3& from, const glm::vec3& goal) {
    way.clear();
    wayIndex = 0;
    wayGoal = goal;
    if (const NavSurface* ground = NavSurface::Find(); ground && ground->IsBuilt()) {
        std::vector<glm::vec3> corners;
        if (ground->FindPath(from, goal, corners) != NavPathStatus::Invalid)
            for (size_t i = 1; i < corners.size(); ++i) way.push_back(corners[i]);
    }
    // The ground's way ends where the walkable surface does; the last stretch is walked straight.
    if (way.empty() || Flat(way.back(), goal) > 0.05f) way.push_back(goal);
}

void AutoPlayer::Push(const glm::vec3& from, const glm::vec3& to, float slowWithin,
                      InputState& state) {
    glm::vec2 wanted(to.x - from.x, to.z - from.z);
    const float length = glm::length(wanted);
    if (length < 1e-4f) return;
    wanted /= length;
    // The stick is read through the keeper's movement matrix (the camera's view of the ground);
    // pushing it by the inverse gives exactly the wanted direction on the ground.
    float h = wanted.x, v = wanted.y;
    if (const PlayerController* player = keeper.Get()) {
        const glm::mat4& m = player->SkewedMovementMatrix();
        const float a = m[0][0], b = m[2][0], c = m[0][2], d = m[2][2];
        const float det = a * d - b * c;
        if (std::abs(det) > 1e-6f) {
            h = (d * wanted.x - b * wanted.y) / det;
            v = (-c * wanted.x + a * wanted.y) / det;
        }
    }
    const float stick = std::sqrt(h * h + v * v);
    if (stick < 1e-6f) return;
    float push = 1.0f;
    if (slowWithin > 0.0f && length < slowWithin) push = std::max(SlowestPush, length / slowWithin);
    state.Horizontal = h / stick * push;
    state.Vertical = v / stick * push;
    state.StickEngaged = true;
}
