#include "game/player/WalkgridHelper.h"

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"

bool WalkgridHelper::IsDestinationReached(const NavAgent* agent) {
    if (!agent) {
        Log::Warning("WalkgridHelper: arrival asked of a missing navigation agent");
        return false;
    }
    // With nothing to walk to there is nothing reached: an agent whose destination was refused
    // or dropped must not pass for one that arrived.
    if (!agent->HasDestination() || agent->PathPending()) return false;
    return agent->RemainingDistance() <= agent->StoppingDistance();
}
