/*
 * Spawns copies of a prefab under the spawner and tweens each one out to a random spot near the
 * start, then on to the target. SpawnSwarm works out the canvas points with CanvasPoint, and
 * Launch turns them into anchored positions of one object, using PlaceAt to find its start. Each
 * object runs two sequences side by side, one for scale and one for position, and is destroyed
 * once both have completed. The done callback runs on a timer of its own, set to the same total
 * length.
 */
#include "game/ui/FlyingObjectSwarmSpawner.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

// Null gives the origin. With a RectTransform the pivot is used: a rect at (100, 50) sized (200,
// 40) with pivot (0.5, 0.5) gives (200, 70). Without one, the centre of the resolved rect stands
// in.
glm::vec2 FlyingObjectSwarmSpawner::CanvasPoint(const Transform* node) {
    if (!node) return glm::vec2(0.0f);
    if (const auto* rect = node->GetGameObject()->GetComponent<RectTransform>()) {
        const UIRect r = rect->CanvasRect();
        return r.Min + rect->Pivot * r.Size();
    }
    UIFrame frame;
    UIRect local;
    Canvas* root = nullptr;
    UILayout::Resolve(node, frame, local, &root);
    return frame.Apply(local).Center();
}

void FlyingObjectSwarmSpawner::PlaceAt(RectTransform& rect, glm::vec2 canvasPoint) {
    // The anchored position is in the parent's units, which may be scaled against the canvas.
    glm::vec2 scale(1.0f);
    if (const Transform* parent = rect.GetTransform()->Parent()) {
        UIFrame frame;
        UIRect local;
        Canvas* root = nullptr;
        UILayout::Resolve(parent, frame, local, &root);
        scale = frame.Scale;
    }
    const glm::vec2 offset = canvasPoint - CanvasPoint(rect.GetTransform());
    // A gap of 10 canvas units under a parent scaled by 2 moves the anchored position by 5. The
    // floor of 1e-6 keeps a parent scaled to zero from causing a division by zero.
    rect.AnchoredPosition += offset / glm::max(glm::abs(scale), glm::vec2(1e-6f));
}

void FlyingObjectSwarmSpawner::SpawnSwarm(const GameObject* objectPrefab, int swarmSize,
                                          const Transform* startPositionTransform,
                                          const Transform* targetPositionTransform,
                                          std::function<void()> doneCallback) {
    // The callback still runs here, at once, so a caller waiting on it is not left hanging.
    if (!objectPrefab || !startPositionTransform || !targetPositionTransform) {
        Log::Warning("FlyingObjectSwarmSpawner: a swarm needs an object, a start and a target");
        if (doneCallback) doneCallback();
        return;
    }
    const glm::vec2 from = CanvasPoint(startPositionTransform);
    const glm::vec2 to = CanvasPoint(targetPositionTransform);
    for (int i = 0; i < swarmSize; ++i) {
        const auto [x, y] = Random::InsideUnitCircle();
        // The offset stays within randomSpawnRadius of the start, 30 units by default.
        const glm::vec2 scatter = from + glm::vec2(x, y) * randomSpawnRadius;
        GameObject* object = GameObject::Instantiate(objectPrefab, GetTransform(), false);
        if (object) Launch(*object, from, scatter, to);
    }
    // Told by the clock rather than by the last landing, so an empty swarm still ends; and not
    // tied to the spawner, since the callback pays a reward that must arrive even if the
    // interface goes first.
    if (doneCallback) Tweens::DelayedCall(TotalDuration(), std::move(doneCallback));
}

void FlyingObjectSwarmSpawner::Launch(GameObject& object, glm::vec2 from, glm::vec2 scatter,
                                      glm::vec2 to) {
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect) {
        Log::Warning("FlyingObjectSwarmSpawner: '" + object.Name() + "' is no interface element");
        Object::Destroy(&object);
        return;
    }
    // The three stops as anchored positions of this one object.
    PlaceAt(*rect, from);
    // Read only after PlaceAt has put the object on the start point; the other two stops are
    // offsets from it.
    const glm::vec2 start = rect->AnchoredPosition;
    const glm::vec2 spread = start + (scatter - from);
    const glm::vec2 land = start + (to - from);
    Ref<RectTransform> target = rect;
    auto get = [target] {
        return target ? glm::vec3(target->AnchoredPosition, 0.0f) : glm::vec3(0.0f);
    };
    auto set = [target](glm::vec3 p) {
        if (RectTransform* t = target.Get()) t->AnchoredPosition = glm::vec2(p);
    };
    Transform* node = object.GetTransform();
    // Shared by both copies of arrived: the first sequence to complete raises it to 1 and returns,
    // the second raises it to 2 and destroys the object. An int captured by value would be counted
    // separately in each copy.
    auto ends = std::make_shared<int>(0);
    Ref<GameObject> self = &object;
    auto arrived = [self, ends] {
        if (++*ends < 2) return;
        if (GameObject* o = self.Get()) Object::Destroy(o);
    };
    // Both sequences use the same three durations, by default 2 + 2 + 1 = 5 seconds, so scale and
    // position stay in step.
    Tweens::NewSequence()
        .Append(Tweens::Scale(node, intermediateScale, spawnDuration))
        .AppendInterval(preFlyWaitDuration)
        .Append(Tweens::Scale(node, targetScale, flyingDuration).SetEase(Ease::InQuint))
        .SetTarget(node)
        .OnComplete(arrived);
    Tweens::NewSequence()
        .Append(
            Tweens::To(get, set, glm::vec3(spread, 0.0f), spawnDuration).SetEase(Ease::OutCubic))
        .AppendInterval(preFlyWaitDuration)
        .Append(Tweens::To(get, set, glm::vec3(land, 0.0f), flyingDuration).SetEase(Ease::InQuint))
        .SetTarget(rect)
        .OnComplete(arrived);
}
