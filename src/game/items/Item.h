#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/pool/IPoolable.h"
#include "engine/routine/RoutineHandle.h"
#include "game/config/ConfigEnums.h"
#include "game/items/ItemMoveOption.h"

// A good in the world: food, poo, a bill or a carried animal. Items are scene objects that
// containers only reference; they move through their single flight routine and end through
// DestroyItem, which returns pooled items to the indexed pool. A pooled item leaves the pool at
// its template's scale, whatever an earlier life left it at.
class Item : public Component, public IPoolable {
public:
    using DoneAction = std::function<void()>;

    Item() = default;

    ItemType Type() const { return itemType; }
    void SetType(ItemType value) { itemType = value; }
    bool IsPooled() const { return isPooled; }
    ::Transform* ItemTransform() const;

    void Initialize(bool pooled) { isPooled = pooled; }
    void SetParentTransform(::Transform* parent, bool resetItemTransform);
    void SetVisibility(bool visible);
    // With the vanish animation the item shrinks for half a second first; should it be switched
    // off meanwhile, it still ends (see OnDisable).
    void DestroyItem(bool useVanishAnimation);

    // Each call replaces the running move: the old flight stops and its done action never runs.
    void MoveToFixed(const glm::vec3& targetPosition, const glm::quat& targetRotation,
                     const ItemMoveOption& moveOption, DoneAction doneAction = nullptr);
    void MoveTo(::Transform* targetTransform, const ItemMoveOption& moveOption,
                DoneAction doneAction = nullptr);
    void StopMove();
    bool IsMoving() const { return run->moveRoutine.IsRunning(); }

    void Awake() override;
    void OnDisable() override;
    void OnSpawned() override;
    void OnDespawned() override;

    template <class A>
    void Describe(A& a) {
        a("type", itemType);
    }

protected:
    virtual void DestroyItemCore();

private:
    Routine EndAfterInterruptedVanish();
    void StartMove(Routine routine);
    Routine MoveToFixedRoutine(glm::vec3 targetPosition, glm::quat targetRotation,
                               ItemMoveOption option, DoneAction doneAction, uint32_t generation);
    Routine MoveToRoutine(Ref<::Transform> target, ItemMoveOption option, DoneAction doneAction,
                          uint32_t generation);
    void Land(const ItemMoveOption& option, const DoneAction& doneAction, uint32_t generation);
    void StepPose(const glm::vec3& start, const glm::quat& startRotation, const glm::vec3& target,
                  const glm::quat& targetRotation, float t, const ItemMoveOption& option);

    ItemType itemType = ItemType::Any;
    bool isPooled = false;
    struct Runtime {
        mutable Ref<::Transform> itemTransform;
        RoutineHandle moveRoutine;
        // The local scale the item was made with, which the pool hands it out at again.
        glm::vec3 restScale{1.0f};
        bool vanishing = false;
        RoutineSlot interruptedVanishEnd;
        // Tells a finishing flight whether a newer move took over inside its done action.
        uint32_t moveGeneration = 0;
    };
    PerInstance<Runtime> run;
};
