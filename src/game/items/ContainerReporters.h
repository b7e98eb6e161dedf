#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/items/ItemContainer.h"

// Shows a container's fill level as "count/capacity" beside the icon of its item kind, once the
// container has been initialized.
class ContainerQuantityReporter : public Component {
public:
    Ref<ItemContainer> observedItemContainer;
    Ref<GameObject> graphicsRoot;
    Ref<Text> quantityLabel;
    Ref<Image> itemIconImage;

    ContainerQuantityReporter() = default;
    ContainerQuantityReporter(const ContainerQuantityReporter& other)
        : Component(other),
          observedItemContainer(other.observedItemContainer),
          graphicsRoot(other.graphicsRoot),
          quantityLabel(other.quantityLabel),
          itemIconImage(other.itemIconImage) {}

    void Initialize(std::string_view itemIcon);
    void UpdateState(int count, int capacity);

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("observedItemContainer", observedItemContainer);
        a("graphicsRoot", graphicsRoot);
        a("quantityLabel", quantityLabel);
        a("itemIconImage", itemIconImage);
    }

private:
    void OnContainerInitialized();

    PerInstance<Rx::Disposable> containerInitializedStateSubscription;
    PerInstance<Rx::Disposable> stateSubscription;
};

// Floats a marker over a full container at the place the container names (only list containers
// name one).
class ContainerMaxStateReporter : public Component {
public:
    Ref<ItemContainer> observedItemContainer;
    Ref<GameObject> maxIndicatorRoot;

    ContainerMaxStateReporter() = default;
    ContainerMaxStateReporter(const ContainerMaxStateReporter& other)
        : Component(other),
          observedItemContainer(other.observedItemContainer),
          maxIndicatorRoot(other.maxIndicatorRoot) {}

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("observedItemContainer", observedItemContainer);
        a("maxIndicatorRoot", maxIndicatorRoot);
    }

private:
    void OnStateChanged(ContainerState state);

    PerInstance<Rx::Disposable> containerInitializedStateSubscription;
    PerInstance<Rx::Disposable> stateSubscription;
};
