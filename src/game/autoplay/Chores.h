#pragma once

#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/autoplay/ZooSight.h"

// One step of a plan, the way a person thinks of it: walk over there, then stand until
// something has happened or plainly will not.
struct ChoreStep {
    enum class Kind { Walk, Stand };
    Kind Type = Kind::Stand;
    // Walk: where to; asked again as the walk goes, so a target that moves can be followed.
    std::function<glm::vec3()> Goal;
    float Reach = 0.35f;
    // Stand: the aim is reached (a walk ends on arrival).
    std::function<bool()> Done;
    // Stand: a figure that changes while something still happens; standing ends once it has
    // stood still for `Patience` seconds.
    std::function<float()> Progress;
    float Patience = 2.0f;
    // Either kind ends after this long, whatever happens.
    float Limit = 30.0f;
};

// A chore's steps, with the place it is about: a plan that stalls on its way there makes the
// player leave that place alone for a while.
struct ChorePlan {
    std::string Name;
    glm::vec3 Place{0.0f};
    std::deque<ChoreStep> Steps;
    // Seconds to leave the place alone after the plan, however it ended (0: only on a stall).
    float RestAfter = 0.0f;
};

// Places the player has given up on for now.
class PlaceMemory {
public:
    void Avoid(const glm::vec3& place, double until);
    bool Avoided(const glm::vec3& place, double now) const;
    void Forget(double now);

private:
    struct Entry {
        glm::vec3 Place;
        double Until;
    };
    std::vector<Entry> entries;
};

// The chore that drops every other: a thief is running.
inline constexpr const char* CatchThiefChore = "catch thief";

// The chores in the order a sensible player weighs them: run into a thief on its way out;
// follow the guide arrow; buy the
// cheapest offer the money covers; collect the money at the till; take food in hand to a trough
// that eats it; clean an enclosure with poo; fill an empty trough from a shelf or machine that
// has its food; gather raw food for a machine
// whose food some animal eats; get rid of what is in the hands when it is of no use; and when
// there is nothing to do, wait by the till. Returns the first chore that applies.
ChorePlan NextChore(const ZooSight& sight, const PlaceMemory& memory, double now);
