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

    struct Runtime {
        Rx::Disposable containerInitializedStateSubscription;
        Rx::Disposable stateSubscription;
    };
    PerInstance<Runtime> run;
};

// Floats a marker over a full container at the place the container names (only list containers
// name one).
class ContainerMaxStateReporter : public Component {
public:
    Ref<ItemContainer> observedItemContainer;
    Ref<GameObject> maxIndicatorRoot;

    ContainerMaxStateReporter() = default;

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("observedItemContainer", observedItemContainer);
        a("maxIndicatorRoot", maxIndicatorRoot);
    }

private:
    void OnStateChanged(ContainerState state);

    struct Runtime {
        Rx::Disposable containerInitializedStateSubscription;
        Rx::Disposable stateSubscription;
    };
    PerInstance<Runtime> run;
};
