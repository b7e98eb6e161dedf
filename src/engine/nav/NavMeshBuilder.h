#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavTypes.h"

class dtNavMesh;

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// The eight world corners of a box, indexed as NavVolume::WorldCorners gives them.
using NavBoxCorners = std::array<glm::vec3, 8>;

// Voxelises floor boxes, cuts obstacle footprints out and returns a single-tile Detour mesh.
// Kept apart from NavSurface so the Recast pipeline can be built and measured without a scene.
class NavMeshBuilder {
public:
    struct Result {
        NavMeshPtr Mesh;
        int PolygonCount = 0;
        std::string Error;  // set when Mesh is null
    };
    static Result Build(const NavBuildSettings& settings, const std::vector<NavBoxCorners>& floors,
                        const std::vector<NavBoxCorners>& obstacles);

    // The most worker threads any bake of this process may use, whatever its settings ask
    // (0: no limit). Tools that bake thousands of small surfaces, one after another, set 1: a
    // thread pool per bake would cost them more than it saves.
    static void SetThreadLimit(int threads);

    // A plan larger than this many cells (a square kilometre at the default cell size) is
    // refused rather than baked for minutes.
    static constexpr long long MaxCells = 4096LL * 4096LL;
};
