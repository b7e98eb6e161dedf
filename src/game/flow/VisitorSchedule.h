#pragma once

#include <set>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

class GameObject;
class GameplayManager;

// Brings visitors through the gate: the first one 5 s after the start, then one after each wait
// drawn from the normal pair, or from the peak-hour pair while that boost is on (the pair is
// chosen after each visitor, so a boost starting mid-wait counts from the next wait). Visitors
// look for enclosures themselves; the schedule does not ask whether there is room.
class VisitorSchedule {
public:
    static constexpr float FirstVisitorDelay = 5.0f;

    explicit VisitorSchedule(GameplayManager& registry) : registry(registry) {}
    VisitorSchedule(const VisitorSchedule&) = delete;
    VisitorSchedule& operator=(const VisitorSchedule&) = delete;

    // Once per scene: a second call leaves the running schedule alone.
    void Start();
    bool IsRunning() const { return routine.IsRunning(); }

    // One visitor of a weighted kind at the gate, unrotated; null (with one line per cause) when
    // the draw gives no kind, the kind's template is missing or the scene has no gate.
    GameObject* SpawnVisitor();
    // As many of `visitorCount` as the visitable enclosures have free visit places for, at once.
    // Returns how many came.
    int TrySpawnGroupOfVisitors(int visitorCount);
    // Free visit places over the enclosures that can be visited now.
    int FreeVisitSlotCount() const;

private:
    Routine Run();
    float NextWait() const;
    void WarnOnce(const std::string& cause, const std::string& line);

    GameplayManager& registry;
    RoutineHandle routine;
    std::set<std::string> warned;
};
