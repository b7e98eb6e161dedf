#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/NavTypes.h"

class NavAgent;
class Application;
struct dtCrowdAgentParams;

// The walkable surface of a scene and the crowd of agents on it. Built on request from the
// enabled NavFloor and NavObstacle volumes of active objects in its world; every frame (step 4)
// it moves its agents. Agents of the world join the first enabled surface they find.
class NavSurface final : public Component {
public:
    // Out of line, where the built surface is complete.
    NavSurface();
    NavSurface(const NavSurface& other);
    ~NavSurface() override;

    NavBuildSettings BuildSettings;
    // How many agents the crowd holds; read when the crowd is made (build or enable).
    int MaxAgents = 256;
    // 0 (cheapest) to 3 (smoothest): how many velocities an agent tries when avoiding others.
    int AvoidanceQuality = 1;
    // The box around a point searched for the nearest polygon by destinations, warps and
    // agents joining the crowd.
    glm::vec3 QueryExtents{2.0f, 2.0f, 2.0f};

    template <class A>
    void Describe(A& a) {
        a("MaxAgents", MaxAgents);
        a("AvoidanceQuality", AvoidanceQuality);
        a("QueryExtents", QueryExtents);
    }

    // The first enabled surface of the world (the current one when null).
    static NavSurface* Find(const class World* world = nullptr);

    // Builds the surface anew from the current volumes. Every agent stays: it rejoins at its
    // position snapped to the new surface and its destination is planned again. On failure the
    // previous surface stays in use and false is returned.
    bool Rebuild();
    bool IsBuilt() const;
    int PolygonCount() const { return run->polygonCount; }

    // The surface point nearest to `point` within `maxDistance` (a sphere).
    bool SamplePosition(const glm::vec3& point, float maxDistance, NavHit& hit) const;
    // Walks a straight line along the surface from the surface point under `from` toward
    // `to`. True when an edge stops it before `to`; `hit` is where it stopped either way.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavHit& hit) const;
    // The corner points of the shortest path, `from` first, both ends snapped to the surface.
    NavPathStatus FindPath(const glm::vec3& from, const glm::vec3& to,
                           std::vector<glm::vec3>& corners) const;
    // Whether a complete path joins the surface points nearest to the two points.
    bool IsReachable(const glm::vec3& from, const glm::vec3& to) const;

    // One crowd update of `deltaTime` seconds; the frame hook calls it with the scaled delta.
    void Step(float deltaTime);
    int AgentCount() const { return static_cast<int>(run->agents.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavAgent;
    struct Runtime;

    void Attach(NavAgent* agent);
    void Detach(NavAgent* agent);
    void MakeCrowd();
    void Join(NavAgent* agent, const glm::vec3& position, bool quiet);
    void Leave(NavAgent* agent);
    bool Issue(NavAgent* agent);
    void PlanNow(NavAgent* agent, unsigned int targetRef, const glm::vec3& target);
    bool WarpAgent(NavAgent* agent, const glm::vec3& position);
    void ResetAgent(NavAgent* agent);
    void HaltAgent(NavAgent* agent);
    bool Nearest(const glm::vec3& point, const glm::vec3& extents, unsigned int& ref,
                 glm::vec3& nearest) const;
    static dtCrowdAgentParams ParamsFor(const NavAgent* agent, int profile);
    void ApplyParams(NavAgent* agent, int profile);
    int ProfileFor(const NavAgent* agent) const;
    void BeforeStep(NavAgent* agent);
    void AfterStep(NavAgent* agent, float deltaTime);
    float RemainingDistanceOf(const NavAgent* agent) const;
    bool PendingOf(const NavAgent* agent) const;
    bool HasPathOf(const NavAgent* agent) const;

    // A copy takes the settings only: it is unbuilt, without agents and off the frame.
    struct RunState {
        std::unique_ptr<Runtime> runtime;
        std::vector<NavAgent*> agents;
        int polygonCount = 0;
        Application* hookOwner = nullptr;
        int hookId = 0;
    };
    PerInstance<RunState> run;
};
