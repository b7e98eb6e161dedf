#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "game/world/GameplayInterfaces.h"

class GameObject;
class GameplayManager;
class Site;
class ZooSite;

// Now and then a thief comes for the checkout's money or for an animal. After each wait drawn
// from ThiefSpawnDurationMinMax the schedule tries once; while the guide is showing the player
// something it waits 5 s steps instead, so a theft never starts under a camera focus. The
// attempt itself is skipped while the player already chases a thief or a popup is open.
class ThiefSchedule {
public:
    static constexpr float FocusRetryDelay = 5.0f;

    // What a thief would take: the checkout's money, or an animal of `Target`.
    struct Theft {
        ThiefType Type = ThiefType::Money;
        Site* Target = nullptr;
    };

    explicit ThiefSchedule(GameplayManager& registry) : registry(registry) {}
    ThiefSchedule(const ThiefSchedule&) = delete;
    ThiefSchedule& operator=(const ThiefSchedule&) = delete;

    // Once per scene: a second call leaves the running schedule alone.
    void Start();
    bool IsRunning() const { return routine.IsRunning(); }

    // The registry's CurrentActiveThief becomes the new thief, or empty when nothing can be
    // stolen; nothing happens while a thief is in the zoo or a popup is open.
    void TrySpawnThief();
    // The two kinds in random order (each order equally likely); the first one that finds
    // something to steal. Empty when neither does.
    std::optional<Theft> ChooseTheft() const;
    // Attempts that got past the thief and popup checks.
    int AttemptCount() const { return attempts; }

private:
    Routine Run();
    bool CheckoutHoldsMoney() const;
    // The thief of `theft`'s kind, made from the registry's template and sent to its target;
    // null without a usable template.
    GameObject* SpawnThief(const Theft& theft);
    glm::vec3 StartPoint(const Theft& theft, const ZooSite* zoo) const;

    GameplayManager& registry;
    RoutineHandle routine;
    int attempts = 0;
    bool warnedMissingPrefab[2] = {false, false};
};
