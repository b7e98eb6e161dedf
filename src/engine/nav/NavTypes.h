#pragma once

#include <glm/glm.hpp>

// How the surface is voxelised and which agent it is carved for. Distances in metres, the slope
// in degrees. Changes take effect at the next rebuild.
struct NavBuildSettings {
    float AgentRadius = 0.5f;
    float AgentHeight = 2.0f;
    float AgentMaxClimb = 0.4f;
    float AgentMaxSlope = 45.0f;
    // Horizontal voxel size: half the agent radius keeps corridors between obstacles faithful
    // to a few centimetres while a 120 m map stays well inside the rebuild budget.
    float CellSize = 0.25f;
    float CellHeight = 0.1f;
    // Islands smaller than this (square metres) are dropped; a scrap of floor between two
    // obstacles is not worth a polygon that agents might get stuck on.
    float MinRegionArea = 2.0f;
    // The surface is built in square tiles of this side (metres), several at once on worker
    // threads; each tile is a pure function of the volumes, so the result never depends on the
    // thread count. 0 threads: as many as the machine offers, up to 8.
    float TileSize = 32.0f;
    int BuildThreads = 0;
};

// What a query found: the point on the surface, its distance from the query point, and for a
// raycast the normal of the edge that stopped it.
struct NavHit {
    glm::vec3 Position{0.0f};
    glm::vec3 Normal{0.0f};
    float Distance = 0.0f;
    bool Hit = false;
};

enum class NavPathStatus {
    Invalid,  // no surface, or one of the ends is not near any polygon
    Partial,  // the path stops at the reachable point closest to the goal
    Complete,
};
