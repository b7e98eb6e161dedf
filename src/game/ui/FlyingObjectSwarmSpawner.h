#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class RectTransform;
class Transform;

// A burst of reward objects (coins) that pop out around a point, hang there a moment and fly to
// a target such as the money counter. The objects are made under the spawner and go when they
// land; the callback runs once, when the last of them has arrived.
class FlyingObjectSwarmSpawner final : public Component {
public:
    FlyingObjectSwarmSpawner() = default;
    FlyingObjectSwarmSpawner(const FlyingObjectSwarmSpawner&) = default;

    // Seconds from the spawn until the last object has landed.
    float TotalDuration() const { return spawnDuration + preFlyWaitDuration + flyingDuration; }

    void SpawnSwarm(const GameObject* objectPrefab, int swarmSize,
                    const Transform* startPositionTransform,
                    const Transform* targetPositionTransform, std::function<void()> doneCallback);

    // Where a node of the interface stands: its pivot in root-canvas units.
    static glm::vec2 CanvasPoint(const Transform* node);
    // Moves `rect` (through its anchored position) so that its pivot stands at `canvasPoint`.
    static void PlaceAt(RectTransform& rect, glm::vec2 canvasPoint);

    template <class A>
    void Describe(A& a) {
        a("spawnDuration", spawnDuration);
        a("preFlyWaitDuration", preFlyWaitDuration);
        a("flyingDuration", flyingDuration);
        a("randomSpawnRadius", randomSpawnRadius);
        a("intermediateScale", intermediateScale);
        a("targetScale", targetScale);
    }

private:
    void Launch(GameObject& object, glm::vec2 from, glm::vec2 scatter, glm::vec2 to);

    float spawnDuration = 2.0f;
    float preFlyWaitDuration = 2.0f;
    float flyingDuration = 1.0f;
    float randomSpawnRadius = 30.0f;
    float intermediateScale = 1.5f;
    float targetScale = 0.5f;
};
