#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/items/PickupableItem.h"

// A plant that grows in a plot slot and is picked up as an item: small while it grows, full size
// once it can be taken, and squashed into its carried shape in the carrier's hands. It is created
// not pickupable, showing its plant look.
class PolymorphPlant : public Component {
public:
    enum class State : int32_t { Little = 0, FullyGrown = 1, Item = 2 };
    static constexpr float GrowDuration = 0.4f;

    ::PickupableItem* PickupableItem() const { return pickupableItem.Get(); }
    State CurrentState() const { return *state; }
    // A growing tween still running is cut short first.
    void ChangeState(State next);

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("graphicsTransform", graphicsTransform);
        a("plantRoot", plantRoot);
        a("itemRoot", itemRoot);
        a("littleStateScale", littleStateScale);
        a("fullyGrownStateScale", fullyGrownStateScale);
        a("itemStateScale", itemStateScale);
        a("pickupableItem", pickupableItem);
    }

protected:
    PolymorphPlant() = default;
    PolymorphPlant(const PolymorphPlant&) = default;

    // Whether the carried look is a different object from the growing one.
    virtual bool SwitchesRoots() const = 0;

private:
    void ShowRoots(bool plant);

    Ref<::Transform> graphicsTransform;
    Ref<GameObject> plantRoot;
    Ref<GameObject> itemRoot;
    glm::vec3 littleStateScale{0.6f, 0.6f, 0.6f};
    glm::vec3 fullyGrownStateScale{1.0f, 1.0f, 1.0f};
    glm::vec3 itemStateScale{1.0f, 0.6f, 1.0f};
    Ref<::PickupableItem> pickupableItem;
    PerInstance<State> state;
};

// Grass keeps one look from seedling to sheaf; only its scale changes.
class PolymorphGrass final : public PolymorphPlant {
public:
    PolymorphGrass() = default;
    PolymorphGrass(const PolymorphGrass&) = default;

protected:
    bool SwitchesRoots() const override { return false; }
};

// Seaweed is a frond in the water and a bundle in the hands.
class PolymorphSeaweed final : public PolymorphPlant {
public:
    PolymorphSeaweed() = default;
    PolymorphSeaweed(const PolymorphSeaweed&) = default;

protected:
    bool SwitchesRoots() const override { return true; }
};
