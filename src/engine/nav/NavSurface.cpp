/*
 * Keeps a walkable Detour mesh and a dtCrowd that moves the agents registered in run->agents over
 * it. Rebuild makes the mesh and query; the crowd exists only while the surface is enabled, so
 * path queries work without it but agent movement does not. An agent enters through Attach and
 * Join, which give it a crowd slot (crowdIndex, -1 when it has none), and its destination goes
 * through Issue and PlanNow. Each frame Step runs BeforeStep for the agents, updates the crowd
 * once, then runs AfterStep to copy positions back to transforms and detect arrival. The travel
 * state lives on the agent, not in the crowd, so a destination survives rebuilds, warps and a
 * disabled surface.
 */
#include "engine/nav/NavSurface.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavVolumes.h"
#include "engine/runtime/Application.h"

namespace {

// Stands for a remaining distance that is not known yet or has no path, so a comparison such as
// "less than the stopping distance" fails on its own.
constexpr float Infinity = std::numeric_limits<float>::infinity();
// With a stopping distance of zero the crowd's braking only approaches the goal; an agent this
// close counts as there and is put on the point.
constexpr float ArrivalTolerance = 0.05f;
// Moves of the transform smaller than this are rounding, not somebody placing the agent.
constexpr float MovedEpsilon = 1e-3f;
// Bounds the polygon buffers in Raycast and FindPath. A path needing more polygons is cut there
// and reported as partial.
constexpr int MaxPathPolys = 512;
// A crowd agent's corridor holds fewer than 256 polygons (dtCrowd sizes them so); a longer
// plan is cut short and the crowd replans the rest on the way.
constexpr int CorridorPolys = 255;
// Size of the query's search node pool. A search that uses it up ends with the best partial path
// found so far.
constexpr int MaxQueryNodes = 4096;

// How an agent treats the agents around it, chosen each frame from their priorities.
enum Profile {
    // Normal and Yield double as the crowd's avoidance slots, filled in MakeCrowd and selected in
    // ParamsFor. Assert has no slot because it switches avoidance off.
    Normal = 0,  // equal neighbours: the crowd's reciprocal avoidance
    Yield = 1,   // a more important neighbour: steer wide and keep apart
    // Only less important neighbours, or none, or the goal is close: keep the line. Alone, the
    // avoidance would only shy away from walls the path already keeps to, and near a goal at
    // the edge of the surface that shyness stops the agent short of it.
    Assert = 2,
};

// Detour allocates through its own allocator, so these objects must go back through its free
// functions and not through delete.
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// Height is left out because crowd positions and path corners may lie at slightly different
// heights over the same spot, which would keep an agent from ever seeming to arrive.
float Distance2D(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Very large coordinates are cut off at the buffer's end; the text stays terminated.
std::string PointText(const glm::vec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
}

dtObstacleAvoidanceParams AvoidanceParams(int quality, bool yielding) {
    // Sampling patterns of increasing cost: divisions, rings and refinement depth.
    static constexpr unsigned char Patterns[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // Settings outside 0 to 3 use the nearest row: 7 picks the last one, -1 the first.
    const auto& pattern = Patterns[std::clamp(quality, 0, 3)];
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = pattern[0];
    p.adaptiveRings = pattern[1];
    p.adaptiveDepth = pattern[2];
    if (yielding) {
        // The other side will not help, so look further ahead, fear contact more and care
        // less about keeping the wanted velocity.
        p.weightDesVel = 1.0f;
        p.weightSide = 1.5f;
        p.weightToi = 4.0f;
        p.horizTime = 4.0f;
    }
    return p;
}

}  // namespace

struct NavSurface::Runtime {
    // Declared in the order they depend on each other, so they are freed crowd first.
    NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    // Serves the surface's own searches. The crowd keeps separate filters, and its agents use
    // number 0 (see ParamsFor), so a change to area costs here must be made there too or the two
    // will plan different paths.
    dtQueryFilter filter;
};

NavSurface::NavSurface() = default;

NavSurface::NavSurface(const NavSurface& other) = default;

// Agents still attached lose their back pointer here, so none is left pointing at a destroyed
// surface. After OnDisable the list is already empty.
NavSurface::~NavSurface() {
    for (NavAgent* agent : run->agents) {
        agent->run->surface = nullptr;
        agent->run->crowdIndex = -1;
    }
}

NavSurface* NavSurface::Find(const World* world) {
    if (!world) world = World::Current();
    if (!world) return nullptr;
    for (NavSurface* surface : world->FindObjectsOfType<NavSurface>())
        if (surface->IsActiveAndEnabled()) return surface;
    return nullptr;
}

bool NavSurface::IsBuilt() const { return run->runtime && run->runtime->mesh; }

// The hook is added even when nothing is built yet: Step returns early until there is a crowd, so
// a later Rebuild starts movement without further setup.
void NavSurface::OnEnable() {
    if (Application* app = Application::Current()) {
        run->hookOwner = app;
        run->hookId = app->AddHook(
            FrameStage::Simulation, [this] { Step(Time::DeltaTime()); }, HookOrder::Navigation);
    }
    // Has to come before the agents attach, since Attach gives an agent a slot only if the crowd
    // exists.
    if (IsBuilt()) MakeCrowd();
    // Agents enabled before this surface wait for one; they join in scene order.
    for (NavAgent* agent : GetGameObject()->GetWorld()->FindObjectsOfType<NavAgent>())
        if (agent->run->navEnabled && !agent->run->surface) Attach(agent);
}

// Drops the crowd but keeps mesh and query, so enabling again needs no rebuild. Agents are
// unlinked before the list is cleared, which leaves them free to attach to another surface.
void NavSurface::OnDisable() {
    for (NavAgent* agent : run->agents) {
        agent->run->surface = nullptr;
        agent->run->crowdIndex = -1;
        agent->run->velocity = glm::vec3(0.0f);
        // A destination outlives the surface; whichever surface the agent joins next plans it.
        if (agent->run->travel == NavAgent::Travel::Moving)
            agent->run->travel = NavAgent::Travel::Waiting;
    }
    run->agents.clear();
    if (run->runtime) run->runtime->crowd.reset();
    if (run->hookOwner) run->hookOwner->RemoveHook(run->hookId);
    run->hookOwner = nullptr;
}

void NavSurface::OnDestroy() { run->runtime.reset(); }

// Prepares the new mesh and query completely on the side and swaps them in only once nothing can
// fail any more; each early return therefore leaves the old surface and its agents untouched.
bool NavSurface::Rebuild() {
    World* world = GetGameObject() ? GetGameObject()->GetWorld() : nullptr;
    if (!world) {
        Log::Error("NavSurface::Rebuild: the surface is not part of a world");
        return false;
    }
    std::vector<NavBoxCorners> floors, obstacles;
    for (NavFloor* floor : world->FindObjectsOfType<NavFloor>())
        if (floor->Enabled()) floors.push_back(floor->WorldCorners());
    for (NavObstacle* obstacle : world->FindObjectsOfType<NavObstacle>())
        if (obstacle->Enabled()) obstacles.push_back(obstacle->WorldCorners());

    NavMeshBuilder::Result built = NavMeshBuilder::Build(BuildSettings, floors, obstacles);
    if (!built.Mesh) {
        Log::Warning("NavSurface::Rebuild: '" + Name() + "': " + built.Error +
                     "; the previous surface stays");
        return false;
    }
    auto next = std::make_unique<Runtime>();
    next->query.reset(dtAllocNavMeshQuery());
    if (!next->query || dtStatusFailed(next->query->init(built.Mesh.get(), MaxQueryNodes))) {
        Log::Error("NavSurface::Rebuild: no memory for path queries; the previous surface stays");
        return false;
    }
    // The query was initialised with this mesh's raw pointer, so the two must stay together in one
    // Runtime.
    next->mesh = std::move(built.Mesh);

    // Positions come from the old crowd, which walks the old mesh: read them before either goes.
    std::vector<glm::vec3> positions;
    positions.reserve(run->agents.size());
    for (NavAgent* agent : run->agents) {
        // An agent in the crowd is read from its slot because its transform may lie elsewhere when
        // updatePosition is off. One without a slot has only its transform.
        const bool inCrowd = agent->run->crowdIndex >= 0 && run->runtime && run->runtime->crowd;
        positions.push_back(inCrowd
                                ? ToVec(run->runtime->crowd->getAgent(agent->run->crowdIndex)->npos)
                                : agent->GetTransform()->Position());
        // Slot numbers of the old crowd mean nothing in the new one. Join assigns a new number, or
        // leaves -1 if the agent finds no ground on the new mesh.
        agent->run->crowdIndex = -1;
    }
    std::unique_ptr<Runtime> old = std::move(run->runtime);
    run->runtime = std::move(next);
    run->polygonCount = built.PolygonCount;
    // While disabled, only the mesh is stored; OnEnable makes the crowd from it later.
    if (IsActiveAndEnabled()) {
        MakeCrowd();
        // positions[i] belongs to agents[i], which holds because Join does not change the list.
        // Join also plans the destination again for agents that are moving or waiting.
        for (size_t i = 0; i < run->agents.size(); ++i) Join(run->agents[i], positions[i], false);
    }
    old.reset();
    return true;
}

// Needs a runtime with a mesh. Slot numbers from an earlier crowd become invalid, so callers must
// have cleared them first. On failure the crowd stays null, and the methods that use it treat the
// agents as off the surface.
void NavSurface::MakeCrowd() {
    run->runtime->crowd.reset();
    float maxRadius = BuildSettings.AgentRadius;
    // The crowd is sized for its widest agent: with a build radius of 0.5 and attached agents of
    // 0.3 and 0.8 it gets 0.8.
    for (const NavAgent* agent : run->agents) maxRadius = std::max(maxRadius, agent->radius);
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    // dtCrowd derives the cell size of its proximity grid from the radius, so zero must not reach
    // it; likewise it needs room for at least one agent.
    if (!crowd || !crowd->init(std::max(1, MaxAgents), std::max(maxRadius, 0.01f),
                               run->runtime->mesh.get())) {
        Log::Error("NavSurface: no memory for a crowd of " + std::to_string(MaxAgents) + " agents");
        return;
    }
    const dtObstacleAvoidanceParams normal = AvoidanceParams(AvoidanceQuality, false);
    const dtObstacleAvoidanceParams yielding = AvoidanceParams(AvoidanceQuality, true);
    crowd->setObstacleAvoidanceParams(Normal, &normal);
    crowd->setObstacleAvoidanceParams(Yield, &yielding);
    run->runtime->crowd = std::move(crowd);
}

// The agent must not be in the list yet, as duplicates are not checked. Without a crowd it is only
// listed, and a later Rebuild joins it.
void NavSurface::Attach(NavAgent* agent) {
    run->agents.push_back(agent);
    agent->run->surface = this;
    if (run->runtime && run->runtime->crowd) Join(agent, agent->GetTransform()->Position(), false);
}

// Leave goes first because it needs the slot number to free the place in the crowd.
void NavSurface::Detach(NavAgent* agent) {
    Leave(agent);
    std::erase(run->agents, agent);
    agent->run->surface = nullptr;
}

// The extents are half sizes: (2, 2, 2) around (10, 0, 5) searches x 8 to 12, y -2 to 2 and z 3 to
// 7. Returns false for an unbuilt surface, a point that is not finite or an empty box; `nearest`
// has meaning only when the result is true.
bool NavSurface::Nearest(const glm::vec3& point, const glm::vec3& extents, unsigned int& ref,
                         glm::vec3& nearest) const {
    ref = 0;
    if (!run->runtime || !run->runtime->query || !Finite(point)) return false;
    dtPolyRef found = 0;
    float p[3];
    if (dtStatusFailed(run->runtime->query->findNearestPoly(&point.x, &extents.x,
                                                            &run->runtime->filter, &found, p)))
        return false;
    ref = found;
    nearest = ToVec(p);
    return found != 0;
}

// Expects an agent without a slot; one that has a slot must go through Leave first or the old slot
// stays occupied. `position` may differ from the transform, as in Rebuild. If no slot is given,
// travel is left alone, so a pending destination is planned once the agent does get in.
void NavSurface::Join(NavAgent* agent, const glm::vec3& position, bool quiet) {
    if (!run->runtime || !run->runtime->crowd) return;
    Transform* transform = agent->GetTransform();
    unsigned int ref = 0;
    glm::vec3 snapped;
    if (!Nearest(position, QueryExtents, ref, snapped)) {
        if (!quiet && !agent->run->offSurfaceWarned)
            Log::Warning("NavAgent '" + agent->GetGameObject()->Name() + "': no surface near " +
                         PointText(position) + "; it waits off the crowd until it is moved");
        // Limits the warning to one per stay off the surface; a successful join clears the flag.
        agent->run->offSurfaceWarned = true;
        // Recording the current place makes BeforeStep try again only after the transform moves,
        // not each frame.
        agent->run->syncedPosition = transform->Position();
        agent->run->nextPosition = position;
        return;
    }
    // A newcomer has no neighbour list yet, so it starts with Assert; BeforeStep picks the real
    // profile once the crowd has found its neighbours.
    const dtCrowdAgentParams params = ParamsFor(agent, Assert);
    const int index = run->runtime->crowd->addAgent(&snapped.x, &params);
    if (index < 0) {
        Log::Warning("NavAgent '" + agent->GetGameObject()->Name() + "': the crowd is full (" +
                     std::to_string(MaxAgents) + " agents)");
        agent->run->syncedPosition = transform->Position();
        return;
    }
    agent->run->crowdIndex = index;
    agent->run->avoidanceProfile = Assert;
    agent->run->paramsDirty = false;
    agent->run->offSurfaceWarned = false;
    agent->run->nextPosition = snapped;
    agent->run->velocity = glm::vec3(0.0f);
    if (agent->updatePosition) transform->SetPosition(snapped);
    // Read back from the transform instead of copied from `snapped`, so rounding on the way
    // through it is not taken for a move by hand.
    agent->run->syncedPosition = transform->Position();
    // Must follow the assignment of crowdIndex, which Issue uses. Moving covers rebuilds and warps
    // under way, Waiting a destination set while there was no crowd.
    if (agent->run->travel == NavAgent::Travel::Moving ||
        agent->run->travel == NavAgent::Travel::Waiting)
        Issue(agent);
}

// Keeps the travel state, so a Join right after it resumes the same destination. Does nothing to
// the crowd if the agent has no slot.
void NavSurface::Leave(NavAgent* agent) {
    if (agent->run->crowdIndex >= 0 && run->runtime && run->runtime->crowd) {
        run->runtime->crowd->removeAgent(agent->run->crowdIndex);
        // The crowd keeps the slot, and neighbour lists may still name it, until it is reused.
        run->runtime->crowd->getEditableAgent(agent->run->crowdIndex)->params.userData = nullptr;
    }
    agent->run->crowdIndex = -1;
    agent->run->velocity = glm::vec3(0.0f);
}

// Needs a valid slot and a crowd. The destination is replaced by its snapped point, so later
// replans start from a place on the surface. A destination off the surface or refused by the crowd
// ends in Failed.
bool NavSurface::Issue(NavAgent* agent) {
    unsigned int ref = 0;
    glm::vec3 target;
    if (!Nearest(agent->run->destination, QueryExtents, ref, target)) {
        Log::Warning("NavAgent '" + agent->GetGameObject()->Name() + "': its destination " +
                     PointText(agent->run->destination) + " is no longer near the surface");
        agent->run->travel = NavAgent::Travel::Failed;
        return false;
    }
    agent->run->destination = target;
    dtCrowd& crowd = *run->runtime->crowd;
    // Comes before PlanNow because it stores the target the crowd uses for its own replans, and it
    // leaves a request the crowd will serve itself if PlanNow gives up.
    if (!crowd.requestMoveTarget(agent->run->crowdIndex, ref, &target.x)) {
        agent->run->travel = NavAgent::Travel::Failed;
        return false;
    }
    agent->run->travel = NavAgent::Travel::Moving;
    PlanNow(agent, ref, target);
    return true;
}

// Writes a finished plan straight into the crowd agent. Each early return happens before anything
// is written, so the pending request stays valid and the crowd plans it in its usual slices.
void NavSurface::PlanNow(NavAgent* agent, unsigned int targetRef, const glm::vec3& target) {
    // The crowd plans in slices: a short search first, the rest queued, so an agent starts
    // out on a detour and its remaining distance is wrong for a while. Paths here are cheap
    // enough to plan whole at once; the crowd's planner is left for its own replans.
    dtCrowdAgent* ag = run->runtime->crowd->getEditableAgent(agent->run->crowdIndex);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    dtPolyRef path[CorridorPolys];
    int count = 0;
    // The search has to start at the corridor's current first polygon, since setCorridor keeps the
    // agent's position and expects the new path to begin under it.
    const dtPolyRef startRef = ag->corridor.getFirstPoly();
    if (dtStatusFailed(run->runtime->query->findPath(startRef, targetRef, ag->npos, &target.x,
                                                     &run->runtime->filter, path, &count,
                                                     CorridorPolys)) ||
        count == 0 || path[0] != startRef)
        return;
    float end[3] = {target.x, target.y, target.z};
    // True when the goal cannot be reached, for example on a separate island, and also when the
    // path was cut at CorridorPolys.
    const bool partial = path[count - 1] != targetRef;
    // A path that falls short ends at the point of its last polygon nearest to the goal.
    if (partial && dtStatusFailed(run->runtime->query->closestPointOnPoly(path[count - 1],
                                                                          &target.x, end, nullptr)))
        return;
    ag->corridor.setCorridor(end, path, count);
    // The cached walls were gathered for the old corridor; clearing them makes the crowd collect
    // them anew.
    ag->boundary.reset();
    ag->partial = partial;
    // These fields together say "planned, nothing queued". If the state stayed at requesting, the
    // next update would search again and replace this path.
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->targetPathqRef = DT_PATHQ_INVALID;
    // Filled now instead of at the next update, because with no corners RemainingDistanceOf would
    // report the straight line to the goal and ignore the bends.
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, run->runtime->query.get(),
                                            &run->runtime->filter);
}

// Builds the full parameter set, since the crowd replaces all of an agent's parameters at once.
dtCrowdAgentParams NavSurface::ParamsFor(const NavAgent* agent, int profile) {
    dtCrowdAgentParams p{};
    p.radius = agent->radius;
    p.height = agent->height;
    p.maxAcceleration = agent->acceleration;
    // A stopped agent keeps its slot, target and path; it just has no speed to use until it is
    // released.
    p.maxSpeed = agent->stopped ? 0.0f : agent->speed;
    // Ranges grow with the radius but never fall below those for 0.1: a radius of 0.5 gives 4 and
    // 15, a radius of 0.05 gives 0.8 and 3.
    p.collisionQueryRange = std::max(agent->radius, 0.1f) * 8.0f;
    p.pathOptimizationRange = std::max(agent->radius, 0.1f) * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (profile != Assert) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (profile == Yield) {
        p.updateFlags |= DT_CROWD_SEPARATION;
        p.separationWeight = 2.0f;
    }
    // Assert is sent as Normal because the field must name a filled slot, though it has no effect
    // with the avoidance flag off.
    p.obstacleAvoidanceType = static_cast<unsigned char>(profile == Yield ? Yield : Normal);
    p.queryFilterType = 0;
    // Lets ProfileFor get from a neighbour's slot back to its NavAgent. Leave clears it, as the
    // agent may be destroyed afterwards.
    p.userData = const_cast<NavAgent*>(agent);
    return p;
}

// Looks for the landing place before leaving the crowd, so a failed search leaves the agent
// walking where it was. A move under way is planned again from the new place by Join.
bool NavSurface::WarpAgent(NavAgent* agent, const glm::vec3& position) {
    unsigned int ref = 0;
    glm::vec3 snapped;
    if (!run->runtime || !run->runtime->crowd || !Nearest(position, QueryExtents, ref, snapped))
        return false;
    Leave(agent);
    Join(agent, snapped, false);
    return agent->run->crowdIndex >= 0;
}

// Clears only the crowd's side; the travel state is up to the caller. The corners are dropped
// because resetMoveTarget keeps them and arrival checks would read the old path's end.
void NavSurface::ResetAgent(NavAgent* agent) {
    if (agent->run->crowdIndex < 0 || !run->runtime || !run->runtime->crowd) return;
    run->runtime->crowd->resetMoveTarget(agent->run->crowdIndex);
    run->runtime->crowd->getEditableAgent(agent->run->crowdIndex)->ncorners = 0;
}

// Stops at once instead of braking at the agent's acceleration. The target remains, so the next
// update speeds it up again unless its maximum speed is 0.
void NavSurface::HaltAgent(NavAgent* agent) {
    if (agent->run->crowdIndex < 0 || !run->runtime || !run->runtime->crowd) return;
    dtCrowdAgent* ca = run->runtime->crowd->getEditableAgent(agent->run->crowdIndex);
    dtVset(ca->vel, 0.0f, 0.0f, 0.0f);
    dtVset(ca->dvel, 0.0f, 0.0f, 0.0f);
    dtVset(ca->nvel, 0.0f, 0.0f, 0.0f);
}

void NavSurface::ApplyParams(NavAgent* agent, int profile) {
    const dtCrowdAgentParams p = ParamsFor(agent, profile);
    run->runtime->crowd->updateAgentParameters(agent->run->crowdIndex, &p);
    agent->run->avoidanceProfile = profile;
    agent->run->paramsDirty = false;
}

// A lower priority number is more important. For an agent of 50, neighbours 50 and 20 give Yield,
// 50 and 80 give Normal, and 80 alone gives Assert.
int NavSurface::ProfileFor(const NavAgent* agent) const {
    const dtCrowdAgent* self = run->runtime->crowd->getAgent(agent->run->crowdIndex);
    bool moreImportant = false, equal = false;
    for (int i = 0; i < self->nneis; ++i) {
        // The neighbours were found in the last crowd update; one may have left the crowd (and
        // been destroyed) since.
        const dtCrowdAgent* neighbour = run->runtime->crowd->getAgent(self->neis[i].idx);
        const auto* other =
            neighbour->active ? static_cast<const NavAgent*>(neighbour->params.userData) : nullptr;
        if (!other) continue;
        moreImportant = moreImportant || other->avoidancePriority < agent->avoidancePriority;
        equal = equal || other->avoidancePriority == agent->avoidancePriority;
    }
    // Tested before the distance to the goal, so an agent gives way to a more important one even
    // on its last steps.
    if (moreImportant) return Yield;
    // The distance counts only if the last known corner is the path's end. With radius 0.5 and
    // stopping distance 1, the agent holds its line within 2 units of it.
    if (self->ncorners > 0 && (self->cornerFlags[self->ncorners - 1] & DT_STRAIGHTPATH_END) &&
        Distance2D(ToVec(self->npos), ToVec(&self->cornerVerts[(self->ncorners - 1) * 3])) <
            agent->radius * 2.0f + agent->stoppingDistance)
        return Assert;
    return equal ? Normal : Assert;
}

void NavSurface::Step(float deltaTime) {
    // Written as a negated comparison so that NaN is refused along with zero and negative times; a
    // paused game leaves the agents as they are.
    if (!run->runtime || !run->runtime->crowd || !(deltaTime > 0.0f)) return;
    // Two separate loops around the update, so the crowd sees all hand-made moves and profile
    // changes before it moves anyone. Attaching or detaching an agent inside either loop would
    // invalidate the iteration.
    for (NavAgent* agent : run->agents) BeforeStep(agent);
    run->runtime->crowd->update(deltaTime, nullptr);
    for (NavAgent* agent : run->agents) AfterStep(agent, deltaTime);
}

void NavSurface::BeforeStep(NavAgent* agent) {
    const glm::vec3 position = agent->GetTransform()->Position();
    // Compared per axis with the position last written or recorded here: a shift of 0.0005 is
    // ignored, one of 0.002 on any single axis counts.
    const bool moved = glm::any(
        glm::greaterThan(glm::abs(position - agent->run->syncedPosition), glm::vec3(MovedEpsilon)));
    if (agent->run->crowdIndex < 0) {
        // Off the surface: try again once somebody has put it somewhere else.
        if (moved) Join(agent, position, false);
        if (agent->run->crowdIndex < 0) return;
    } else if (agent->updatePosition && moved) {
        // Placed by hand: the crowd has no teleport, so it is taken out and put back.
        if (!WarpAgent(agent, position)) {
            Log::Warning("NavAgent '" + agent->GetGameObject()->Name() + "' was moved to " +
                         PointText(position) + ", away from the surface; it stays where it was");
        }
        if (agent->run->crowdIndex < 0) return;
    }
    // Parameters are sent only when the profile or a setting changed; most frames need neither.
    const int profile = ProfileFor(agent);
    if (profile != agent->run->avoidanceProfile || agent->run->paramsDirty)
        ApplyParams(agent, profile);
}

// Publishes the crowd's result for one agent: first decides whether its move failed or ended, then
// writes position, velocity and heading from the outcome.
void NavSurface::AfterStep(NavAgent* agent, float deltaTime) {
    if (agent->run->crowdIndex < 0) return;
    dtCrowd& crowd = *run->runtime->crowd;
    const dtCrowdAgent* ca = crowd.getAgent(agent->run->crowdIndex);
    glm::vec3 position = ToVec(ca->npos);
    glm::vec3 velocity = ToVec(ca->vel);

    if (agent->run->travel == NavAgent::Travel::Moving) {
        if (ca->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            agent->run->travel = NavAgent::Travel::Failed;
        } else if (ca->targetState == DT_CROWDAGENT_TARGET_VALID || ca->targetReplan) {
            // The crowd never ends a move by itself; the end of the path is its last corner.
            bool atEnd = false;
            glm::vec3 end;
            // The flag appears only once the end lies within the few corners the crowd looks
            // ahead. Before that the distance stays infinite, so a bend in the path cannot pass
            // for the goal.
            if (ca->ncorners > 0 && (ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END)) {
                end = ToVec(&ca->cornerVerts[(ca->ncorners - 1) * 3]);
                atEnd = true;
            } else if (ca->ncorners == 0 && ca->targetState == DT_CROWDAGENT_TARGET_VALID) {
                // Corners closer than a centimetre are pruned: the agent stands on the goal.
                end = ToVec(ca->corridor.getTarget());
                atEnd = true;
            }
            const float left = atEnd ? Distance2D(position, end) : Infinity;
            // With a stopping distance of 0 and 0.03 left, the agent arrives, is put on the end
            // point and reports 0. With a stopping distance of 1 and 0.9 left, it stays where it
            // is and reports 0.9.
            if (left <= std::max(agent->stoppingDistance, ArrivalTolerance)) {
                crowd.resetMoveTarget(agent->run->crowdIndex);
                dtCrowdAgent* editable = crowd.getEditableAgent(agent->run->crowdIndex);
                // The crowd leaves the corners of a finished path in place; a new path must
                // not be judged by them.
                editable->ncorners = 0;
                // Without this the agent would brake gradually and drift away from where it
                // arrived.
                for (float* v : {editable->vel, editable->nvel, editable->dvel})
                    v[0] = v[1] = v[2] = 0.0f;
                agent->run->arrivedDistance = left;
                if (left > agent->stoppingDistance) {
                    // The slot is changed as well as the local copy; otherwise the next update
                    // would continue from the old place and pull the agent back off the point.
                    editable->npos[0] = end.x;
                    editable->npos[1] = end.y;
                    editable->npos[2] = end.z;
                    position = end;
                    agent->run->arrivedDistance = 0.0f;
                }
                velocity = glm::vec3(0.0f);
                agent->run->travel = NavAgent::Travel::Arrived;
            }
        }
    }
    // Stored even when updatePosition is off, so the crowd's position is still available on the
    // agent.
    agent->run->nextPosition = position;
    agent->run->velocity = velocity;

    Transform* transform = agent->GetTransform();
    if (agent->updatePosition) {
        transform->SetPosition(position);
        agent->run->syncedPosition = transform->Position();
    }
    // Below this speed the direction of the velocity is mostly noise and would make a standing
    // agent twitch.
    if (agent->updateRotation && std::hypot(velocity.x, velocity.z) > 0.05f) {
        const glm::vec3 forward = transform->Forward();
        // Heading measured from +z toward +x: facing +z is 0 degrees, facing +x is 90.
        const float current = glm::degrees(std::atan2(forward.x, forward.z));
        const float wanted = glm::degrees(std::atan2(velocity.x, velocity.z));
        // Takes the shorter way round: from 170 to -170 the plain difference is -340, which
        // becomes 20. At 120 degrees per second and a step of 0.05 s, the turn is then limited to
        // 6.
        float delta = std::remainder(wanted - current, 360.0f);
        const float maxTurn = agent->angularSpeed * deltaTime;
        delta = std::clamp(delta, -maxTurn, maxTurn);
        // Sets a pure turn about the vertical axis, so any pitch or roll on the transform is lost
        // while the agent walks.
        transform->SetRotation(
            glm::angleAxis(glm::radians(current + delta), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

// Waiting counts as pending without a crowd. After a successful PlanNow the target is already
// valid, so this is true mainly when planning fell back to the crowd.
bool NavSurface::PendingOf(const NavAgent* agent) const {
    if (agent->run->travel == NavAgent::Travel::Waiting) return true;
    if (agent->run->travel != NavAgent::Travel::Moving || agent->run->crowdIndex < 0 ||
        !run->runtime || !run->runtime->crowd)
        return false;
    const dtCrowdAgent* ca = run->runtime->crowd->getAgent(agent->run->crowdIndex);
    const bool searching = ca->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                           ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           ca->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // A replan keeps walking the old path, which is still a path.
    return searching && !ca->targetReplan;
}

// Stays true during a replan, because PendingOf does not count that as searching.
bool NavSurface::HasPathOf(const NavAgent* agent) const {
    if (agent->run->travel != NavAgent::Travel::Moving || agent->run->crowdIndex < 0 ||
        !run->runtime || !run->runtime->crowd)
        return false;
    const dtCrowdAgent* ca = run->runtime->crowd->getAgent(agent->run->crowdIndex);
    return !PendingOf(agent) && ca->targetState != DT_CROWDAGENT_TARGET_FAILED &&
           ca->targetState != DT_CROWDAGENT_TARGET_NONE;
}

// Measured on the horizontal plane along the path. For a partial path this is the distance to
// where it ends, not to the wanted destination.
float NavSurface::RemainingDistanceOf(const NavAgent* agent) const {
    switch (agent->run->travel) {
        case NavAgent::Travel::None:
            return 0.0f;
        case NavAgent::Travel::Arrived:
            return agent->run->arrivedDistance;
        case NavAgent::Travel::Waiting:
        case NavAgent::Travel::Failed:
            return Infinity;
        case NavAgent::Travel::Moving:
            break;
    }
    if (agent->run->crowdIndex < 0 || !run->runtime || !run->runtime->crowd || PendingOf(agent))
        return Infinity;
    const dtCrowdAgent* ca = run->runtime->crowd->getAgent(agent->run->crowdIndex);
    if (ca->targetState == DT_CROWDAGENT_TARGET_FAILED) return Infinity;
    glm::vec3 from = ToVec(ca->npos);
    if (ca->ncorners == 0) return Distance2D(from, ToVec(ca->corridor.getTarget()));
    float total = 0.0f;
    if (ca->cornerFlags[ca->ncorners - 1] & DT_STRAIGHTPATH_END) {
        // Adds up the legs: from (0, 0) through (3, 0) to (3, 4) gives 3 + 4 = 7.
        for (int i = 0; i < ca->ncorners; ++i) {
            const glm::vec3 corner = ToVec(&ca->cornerVerts[i * 3]);
            total += Distance2D(from, corner);
            from = corner;
        }
        return total;
    }
    // The crowd only looks four corners ahead; the whole corridor gives the rest.
    constexpr int MaxCorners = 256;
    float points[MaxCorners * 3];
    int count = 0;
    // The first point returned is the start itself, so the first leg adds about nothing. If the
    // search fails or has more corners than fit, the final term below covers the rest as a
    // straight line.
    run->runtime->query->findStraightPath(ca->npos, ca->corridor.getTarget(),
                                          ca->corridor.getPath(), ca->corridor.getPathCount(),
                                          points, nullptr, nullptr, &count, MaxCorners);
    for (int i = 0; i < count; ++i) {
        const glm::vec3 corner = ToVec(&points[i * 3]);
        total += Distance2D(from, corner);
        from = corner;
    }
    return total + Distance2D(from, ToVec(ca->corridor.getTarget()));
}

// The hit is reset first, so a false result never carries data from an earlier call.
bool NavSurface::SamplePosition(const glm::vec3& point, float maxDistance, NavHit& hit) const {
    hit = NavHit{};
    if (!(maxDistance >= 0.0f) || !std::isfinite(maxDistance) || !Finite(point)) {
        Log::Warning(
            "NavSurface::SamplePosition: needs a finite point and a distance of 0 or more");
        return false;
    }
    unsigned int ref = 0;
    glm::vec3 nearest;
    if (!Nearest(point, glm::vec3(maxDistance), ref, nearest)) return false;
    const float distance = glm::length(nearest - point);
    // The search used a box, whose corners reach past the sphere: with maxDistance 2, a point
    // offset by 1.5 in x and z is 2.12 away and is refused.
    if (distance > maxDistance) return false;
    hit.Position = nearest;
    hit.Distance = distance;
    hit.Hit = true;
    return true;
}

bool NavSurface::Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) const {
    hit = NavHit{};
    unsigned int startRef = 0;
    glm::vec3 start;
    if (!Nearest(from, QueryExtents, startRef, start)) {
        // Nowhere to start from counts as blocked at once.
        hit.Position = from;
        hit.Hit = true;
        return true;
    }
    // The query sets this to the fraction of the line walked, or a huge value if no wall was met.
    // Starting at 0 makes a failed cast count as blocked.
    float t = 0.0f;
    float normal[3] = {0.0f, 0.0f, 0.0f};
    dtPolyRef path[MaxPathPolys];
    int count = 0;
    run->runtime->query->raycast(startRef, &start.x, &to.x, &run->runtime->filter, &t, normal, path,
                                 &count, MaxPathPolys);
    const bool blocked = t <= 1.0f;
    // Going from x = 0 to x = 10 with t = 0.4 stops at x = 4. The cap at 1 turns the huge "no
    // wall" value into the end of the line.
    glm::vec3 end = start + (to - start) * std::min(t, 1.0f);
    if (count > 0) {
        float y = end.y;
        // The line's height is only interpolated toward `to`, which need not lie on the surface,
        // so it is replaced by the height of the last polygon crossed.
        if (dtStatusSucceed(run->runtime->query->getPolyHeight(path[count - 1], &end.x, &y)))
            end.y = y;
    }
    hit.Position = end;
    hit.Normal = ToVec(normal);
    hit.Distance = glm::length(end - start);
    hit.Hit = blocked;
    return blocked;
}

// Needs only mesh and query, no crowd. On Invalid the corner list is empty. Two points in the same
// polygon give just the two snapped ends.
NavPathStatus NavSurface::FindPath(const glm::vec3& from, const glm::vec3& to,
                                   std::vector<glm::vec3>& corners) const {
    corners.clear();
    unsigned int startRef = 0, endRef = 0;
    glm::vec3 start, end;
    if (!Nearest(from, QueryExtents, startRef, start) || !Nearest(to, QueryExtents, endRef, end))
        return NavPathStatus::Invalid;
    dtPolyRef path[MaxPathPolys];
    int count = 0;
    if (dtStatusFailed(run->runtime->query->findPath(startRef, endRef, &start.x, &end.x,
                                                     &run->runtime->filter, path, &count,
                                                     MaxPathPolys)) ||
        count == 0)
        return NavPathStatus::Invalid;
    // The search succeeds even when it cannot reach the goal and then returns the path that gets
    // closest, so only the last polygon tells the cases apart.
    const bool complete = path[count - 1] == endRef;
    if (!complete) {
        float closest[3];
        // Moves the end onto the last polygon reached, so the corners stop there and do not point
        // across a gap.
        if (dtStatusSucceed(
                run->runtime->query->closestPointOnPoly(path[count - 1], &end.x, closest, nullptr)))
            end = ToVec(closest);
    }
    float points[MaxPathPolys * 3];
    int pointCount = 0;
    run->runtime->query->findStraightPath(&start.x, &end.x, path, count, points, nullptr, nullptr,
                                          &pointCount, MaxPathPolys);
    for (int i = 0; i < pointCount; ++i) corners.push_back(ToVec(&points[i * 3]));
    return complete ? NavPathStatus::Complete : NavPathStatus::Partial;
}

// Also false when the path would need more than MaxPathPolys polygons, since a path that is cut
// short counts as partial.
bool NavSurface::IsReachable(const glm::vec3& from, const glm::vec3& to) const {
    std::vector<glm::vec3> corners;
    return FindPath(from, to, corners) == NavPathStatus::Complete;
}
