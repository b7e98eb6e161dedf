#pragma once

class NavAgent;

struct WalkgridHelper {
    // False without a destination and while the agent's path is still being planned, however
    // close the figure stands; otherwise whether the walking distance left is within the
    // agent's stopping distance (never, when no path could be planned).
    static bool IsDestinationReached(const NavAgent* agent);
};
