#include "game/player/WalkgridHelper.h"

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"

bool WalkgridHelper::IsDestinationReached(const NavAgent* agent) {
    if (!agent) {
        Log::Warning("WalkgridHelper: arrival asked of a missing navigation agent");
        return false;
    }
    if (agent->PathPending()) return false;
    return agent->RemainingDistance() <= agent->StoppingDistance();
}
