/*
 * Bakes floor and obstacle boxes into a tiled Detour navigation mesh by way of Recast. Build
 * checks the settings, gathers upward floor faces and obstacle footprints into one shared input,
 * derives the grid and splits it into tiles. Worker threads run BuildTile for each tile, reading
 * that input and writing only their own output slot. The calling thread then adds the packed tiles
 * to the mesh one by one. An error in one tile fails the whole bake, while a tile with nothing to
 * walk on is simply left out.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

// Defined here because the header only forward-declares dtNavMesh. Detour allocates the mesh
// itself, so it has to be freed by Detour as well.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Polygons whose flags are all zero are skipped by every default query filter.
constexpr unsigned short WalkableFlag = 1;

// Tiles are built on worker threads, where the engine log must not be touched: the first error
// is kept and reported by the calling thread.
class BuildContext final : public rcContext {
public:
    // Passing true switches logging on, without which doLog would not be called; the timers are
    // not needed.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string error;

protected:
    void doLog(const rcLogCategory category, const char* message, const int) override {
        if (category == RC_LOG_ERROR && error.empty()) error = message;
    }
};

// Recast objects come from its rcAlloc functions and must go back through the matching rcFree
// function, not through delete. These deleters let BuildTile return early at any step without
// leaking.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The box faces as corner indices, each winding counter-clockwise seen from outside; Recast's
// normal is cross(b - a, c - a), which then points out of the box.
constexpr int Faces[6][4] = {
    {0, 4, 6, 2},  // -x
    {1, 3, 7, 5},  // +x
    {0, 1, 5, 4},  // -y
    {2, 6, 7, 3},  // +y
    {0, 2, 3, 1},  // -z
    {4, 5, 7, 6},  // +z
};

// Starts inside out, so the first Add sets both ends and a rectangle without points overlaps
// nothing.
struct Rect {
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    void Add(float x, float z) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    // Takes Recast's three-float bounds, where index 0 is x and index 2 is z. Touching edges count
    // as overlap.
    bool Overlaps(const float* bmin, const float* bmax) const {
        return minX <= bmax[0] && maxX >= bmin[0] && minZ <= bmax[2] && maxZ >= bmin[2];
    }
};

struct Obstacle {
    std::vector<float> hull;  // xz footprint as (x, 0, z) triples
    // The lowest and highest world y of the box. BuildTile blocks floors from low minus the agent
    // height up to high: with a box from 1 to 3 and an agent 2 tall, floors between -1 and 3 are
    // cut.
    float low = 0.0f, high = 0.0f;
    Rect bounds;
};

// Everything the tiles read, prepared once and shared read-only between the workers.
struct Input {
    std::vector<float> verts;
    // Three vertex indices per triangle. The areas and triBounds arrays hold one entry per
    // triangle in the same order, so triangle t owns indices t * 3 to t * 3 + 2.
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<Rect> triBounds;
    std::vector<Obstacle> obstacles;
};

// Only faces that look upwards can carry walking; the rest would just add spans.
void AddUpwardFaces(const NavBoxCorners& box, Input& in) {
    // The face table implies that bit 0 of a corner index picks the x side, bit 1 the y side and
    // bit 2 the z side. Corners 0 and 7 are therefore opposite, and their midpoint is the centre.
    const glm::vec3 center = (box[0] + box[7]) * 0.5f;
    for (const auto& face : Faces) {
        glm::vec3 n = glm::cross(box[face[1]] - box[face[0]], box[face[2]] - box[face[0]]);
        // A mirrored transform (negative scale) turns the winding inside out.
        const glm::vec3 faceCenter = (box[face[0]] + box[face[2]]) * 0.5f;
        const bool inward = glm::dot(n, faceCenter - center) < 0.0f;
        if (inward) n = -n;
        // Scaling the threshold by the normal's length makes the test independent of box size. It
        // drops downward and vertical faces, and also collapsed ones, whose normal is zero.
        if (n.y <= 1e-6f * glm::length(n)) continue;
        const int base = static_cast<int>(in.verts.size() / 3);
        Rect bounds;
        for (int k = 0; k < 4; ++k) {
            const glm::vec3& p = box[face[k]];
            in.verts.insert(in.verts.end(), {p.x, p.y, p.z});
            bounds.Add(p.x, p.z);
        }
        // An inward face has the last two indices of each triangle swapped. Recast works out the
        // slope from the winding, so without the swap the floor of a mirrored box would count as
        // facing down.
        if (!inward)
            in.tris.insert(in.tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            in.tris.insert(in.tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        // Pushed twice, once for each triangle of the face, to stay in step with the index list.
        in.triBounds.push_back(bounds);
        in.triBounds.push_back(bounds);
    }
}

// The footprint of a box seen from above: the convex hull of its corners on the xz plane.
std::vector<float> Footprint(const NavBoxCorners& box) {
    // Builds the hull with the monotone chain method: sort the points, walk them left to right for
    // one side, then back for the other. The y of each vec2 holds the world z. An upright box
    // projects to four distinct points, each twice; a repeated point gives a cross product of zero
    // and is popped, which leaves four hull points.
    std::vector<glm::vec2> pts;
    for (const auto& c : box) pts.emplace_back(c.x, c.z);
    std::sort(pts.begin(), pts.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<glm::vec2> hull(pts.size() * 2);
    size_t k = 0;
    for (const auto& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    // Keeps the return walk from popping the first chain, whose last point is where the second one
    // starts.
    const size_t lower = k + 1;
    // Starts at the second to last point, since the last one already ends the first chain.
    for (size_t i = pts.size() - 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // The return walk ends on the starting point again, so that repeat is cut off. A box that is
    // flat in plan leaves at most two points here, which Build then skips.
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> verts;
    for (const auto& p : hull) verts.insert(verts.end(), {p.x, 0.0f, p.y});
    return verts;
}

bool Finite(const NavBoxCorners& box) {
    for (const auto& c : box)
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return false;
    return true;
}

struct TileOutput {
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
    std::string error;
};

// Runs one tile through the Recast steps and packs it for Detour. The config is taken by value
// because the bounds and size are changed for this tile. No data together with an empty error
// means the tile has nothing to walk on, which is not a failure.
TileOutput BuildTile(const Input& in, const NavBuildSettings& s, rcConfig cfg, int tx, int ty) {
    TileOutput out;
    BuildContext ctx;
    auto fail = [&](const char* what) {
        out.error = std::string(what) + (ctx.error.empty() ? "" : ": " + ctx.error);
        return out;
    };
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    // The second tile index counts along z, although Detour calls it y.
    float tileMin[3] = {cfg.bmin[0] + tx * tileWorld, cfg.bmin[1], cfg.bmin[2] + ty * tileWorld};
    float tileMax[3] = {tileMin[0] + tileWorld, cfg.bmax[1], tileMin[2] + tileWorld};
    // The border lets the erosion and the regions see past the tile edge, so neighbouring
    // tiles agree on where their shared edge is walkable.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    rcVcopy(cfg.bmin, tileMin);
    rcVcopy(cfg.bmax, tileMax);
    // Only x and z grow; the vertical range is the same for all tiles.
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;
    // With 64 cells per tile and a border of 5, for example, the grid is 74 cells each way.
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Tests against the widened bounds, so floors that reach only into the border are taken in as
    // well.
    for (size_t t = 0; t < in.triBounds.size(); ++t)
        if (in.triBounds[t].Overlaps(cfg.bmin, cfg.bmax)) {
            tris.insert(tris.end(), in.tris.begin() + static_cast<std::ptrdiff_t>(t * 3),
                        in.tris.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
            areas.push_back(in.areas[t]);
        }
    if (tris.empty()) return out;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("out of memory for the heightfield");
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), static_cast<int>(in.verts.size() / 3),
                              tris.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                              cfg.walkableClimb))
        return fail("rasterising the floors failed");
    // The order matters: the first filter can make spans walkable again, and the next two then
    // take away those at ledges or without enough headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("building the compact heightfield failed");
    // The compact heightfield replaces it, so its memory is released before the remaining steps
    // allocate theirs.
    solid.reset();

    // Obstacles are carved before the erosion so the agent radius keeps agents off them too.
    // A floor is blocked where an agent standing on it would reach into the box.
    for (const Obstacle& o : in.obstacles)
        if (o.bounds.Overlaps(cfg.bmin, cfg.bmax))
            rcMarkConvexPolyArea(&ctx, o.hull.data(), static_cast<int>(o.hull.size() / 3),
                                 o.low - s.AgentHeight, o.high, RC_NULL_AREA, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding failed");
    // The regions are grown from the distance field, so it has to be built first, and after the
    // erosion has settled what is walkable.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("building the regions failed");

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("building the contours failed");
    // Erosion or obstacles can remove all the floor in a tile; that leaves it empty rather than
    // failed.
    if (cset->nconts == 0) return out;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("building the polygons failed");
    if (pmesh->npolys == 0) return out;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return fail("building the height detail failed");
    // Recast lifts the height detail one cell above the polygons; put it back on the floor.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? WalkableFlag : 0;

    // Zeroed, so fields not set below, such as the off-mesh connections, count as absent. The
    // arrays are only borrowed: dtCreateNavMeshData copies them into one new block, and the Recast
    // meshes are freed on return.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the fields of the same name in the config, which
    // count cells.
    params.walkableHeight = s.AgentHeight;
    params.walkableRadius = s.AgentRadius;
    params.walkableClimb = s.AgentMaxClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they describe the tile proper.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the block belongs to whoever receives the output, until the navigation mesh takes
    // it over or dtFree releases it.
    if (!dtCreateNavMeshData(&params, &out.data, &out.size))
        return fail("packing the tile failed (too many vertices?)");
    out.polygons = pmesh->npolys;
    return out;
}

// Hands out indices from a shared counter, so a thread that finishes a cheap tile simply takes the
// next one. The calling thread works too, which is why the pool starts one thread fewer than asked
// for.
void RunTiles(int count, int threads, const std::function<void(int)>& build) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) build(i);
    };
    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones running and this one share the rest.
    }
    work();
    // The workers refer to locals of this function and its caller, so all of them must finish
    // before it returns.
    for (auto& t : pool) t.join();
}

std::atomic<int> threadLimit{0};

}  // namespace

void NavMeshBuilder::SetThreadLimit(int threads) {
    // Negative values become 0, which means no limit.
    threadLimit.store(std::max(threads, 0), std::memory_order_relaxed);
}

NavMeshBuilder::Result NavMeshBuilder::Build(const NavBuildSettings& s,
                                             const std::vector<NavBoxCorners>& floors,
                                             const std::vector<NavBoxCorners>& obstacles) {
    Result result;
    // Written as negated comparisons so that NaN is refused too: every comparison with NaN is
    // false.
    if (!(s.CellSize > 0.0f) || !(s.CellHeight > 0.0f) || !(s.AgentHeight > 0.0f) ||
        !(s.AgentRadius >= 0.0f) || !(s.AgentMaxClimb >= 0.0f) ||
        !(s.TileSize >= s.CellSize * 16)) {
        result.Error =
            "cell sizes and agent height must be positive, radius and climb not negative, "
            "and a tile at least 16 cells wide";
        return result;
    }

    Input in;
    float bmin[3] = {INFINITY, INFINITY, INFINITY};
    float bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const auto& box : floors) {
        if (!Finite(box)) continue;
        AddUpwardFaces(box, in);
        // Takes in all eight corners, not just those of the upward faces, so the bounds enclose
        // the whole box.
        for (const auto& c : box)
            for (int a = 0; a < 3; ++a) {
                bmin[a] = std::min(bmin[a], c[a]);
                bmax[a] = std::max(bmax[a], c[a]);
            }
    }
    if (in.tris.empty()) {
        result.Error = "no floor with an upward face";
        return result;
    }
    {
        BuildContext ctx;
        // Recast only marks the triangles that are flat enough and leaves the others as they are,
        // so they must start out as not walkable.
        in.areas.assign(in.triBounds.size(), RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx, s.AgentMaxSlope, in.verts.data(),
                                static_cast<int>(in.verts.size() / 3), in.tris.data(),
                                static_cast<int>(in.areas.size()), in.areas.data());
    }
    for (const auto& box : obstacles) {
        if (!Finite(box)) continue;
        Obstacle o;
        o.hull = Footprint(box);
        if (o.hull.size() < 9) continue;  // a box flat in plan view has no footprint
        o.low = INFINITY;
        o.high = -INFINITY;
        for (const auto& c : box) {
            o.low = std::min(o.low, c.y);
            o.high = std::max(o.high, c.y);
            o.bounds.Add(c.x, c.z);
        }
        in.obstacles.push_back(std::move(o));
    }

    rcConfig cfg{};
    cfg.cs = s.CellSize;
    cfg.ch = s.CellHeight;
    cfg.walkableSlopeAngle = s.AgentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding never lets an agent through
    // where it would not fit. At a cell height of 0.3, a height of 2 becomes 7 cells and a climb
    // of 0.4 becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.AgentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / cfg.cs));
    // Lengths are divided by the cell size and areas by its square. At a cell size of 0.25, the
    // edge limit of 12 becomes 48 cells and the merge area of 20 becomes 320.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(s.MinRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
    // Six is the most vertices Detour accepts per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = static_cast<int>(s.TileSize / cfg.cs);
    // Covers the erosion radius with three cells to spare, so the edge of the widened grid does
    // not eat into the tile itself.
    cfg.borderSize = cfg.walkableRadius + 3;
    // Room above the highest floor so its clearance is measured against open air.
    bmax[1] += s.AgentHeight;
    // Floors at whole cell heights should land on exactly that height: the base sits on the
    // cell grid, nudged up a hair so rounding never pushes a floor into the cell above.
    bmin[1] = (std::floor(bmin[1] / cfg.ch) - 1.0f) * cfg.ch + cfg.ch * 0.01f;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);

    // Worked out in double before the integer grid size is computed, so a huge span is refused
    // here instead of overflowing an int.
    const double spanX = static_cast<double>(bmax[0]) - bmin[0];
    const double spanZ = static_cast<double>(bmax[2]) - bmin[2];
    if ((spanX / cfg.cs + 1.0) * (spanZ / cfg.cs + 1.0) > static_cast<double>(MaxCells)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the floors span %.0f m by %.0f m, more than the %lld cells a surface may "
                      "have at a cell size of %g m",
                      spanX, spanZ, MaxCells, static_cast<double>(cfg.cs));
        result.Error = text;
        return result;
    }
    int gridWidth = 0, gridHeight = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridWidth, &gridHeight);
    // Rounds up so that a partly filled last tile still counts: 130 cells at 64 per tile give 3
    // tiles.
    const int tilesX = (gridWidth + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesZ = (gridHeight + cfg.tileSize - 1) / cfg.tileSize;
    const int tileCount = tilesX * tilesZ;
    int tileBits = 0;
    while ((1 << tileBits) < tileCount) ++tileBits;
    // Detour's 32-bit polygon references leave 22 bits for tile and polygon together, since it
    // insists on at least 10 for the salt. At 14 tile bits, 8 remain, or 256 polygons per tile.
    if (tileBits > 14) {
        result.Error =
            "the floors need " + std::to_string(tileCount) + " tiles; raise the tile size";
        return result;
    }

    // Sized before the workers start, so each can write its own element without a lock and nothing
    // moves meanwhile.
    std::vector<TileOutput> tiles(static_cast<size_t>(tileCount));
    // hardware_concurrency may return 0, which the clamp lifts to 1. The cap of 8 applies only
    // when the settings name no count.
    int threads = s.BuildThreads > 0
                      ? s.BuildThreads
                      : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    if (const int limit = threadLimit.load(std::memory_order_relaxed); limit > 0)
        threads = std::min(threads, limit);
    threads = std::min(threads, tileCount);
    // Tiles are numbered row by row: with 3 tiles along x, index 5 is tile 2 in x and 1 in z.
    RunTiles(tileCount, threads, [&](int i) {
        tiles[static_cast<size_t>(i)] = BuildTile(in, s, cfg, i % tilesX, i / tilesX);
    });

    dtNavMeshParams params{};
    // Must be the same corner BuildTile measures its offsets from, or Detour would look up
    // positions in the wrong tile.
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = params.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    params.maxTiles = 1 << tileBits;
    // Nine tiles, for example, need 4 bits, which leaves 18 for polygons: 262144 per tile.
    params.maxPolys = 1 << (22 - tileBits);
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        for (auto& t : tiles) dtFree(t.data);
        result.Error = "initialising the navigation mesh failed";
        return result;
    }
    // Goes on after an error, so that each block ends up either owned by the mesh or freed.
    for (auto& t : tiles) {
        if (!t.error.empty() && result.Error.empty()) result.Error = t.error;
        if (!t.data) continue;
        // With DT_TILE_FREE_DATA the mesh owns the block once addTile succeeds; if it fails, or
        // the tile is too large to try, the block is still ours to free.
        if (t.polygons > params.maxPolys ||
            dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(t.data);
            if (result.Error.empty()) result.Error = "a tile did not fit in the navigation mesh";
            continue;
        }
        result.PolygonCount += t.polygons;
    }
    // Returning without moving the mesh into the result frees it here along with the tiles it
    // took, so a caller never gets a mesh with holes.
    if (!result.Error.empty()) return result;
    if (result.PolygonCount == 0) {
        result.Error = "no walkable polygon is left after cutting out obstacles";
        return result;
    }
    result.Mesh = std::move(mesh);
    return result;
}
