#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Text.h"
#include "game/items/ContainerReporters.h"
#include "game/items/GridItemContainers.h"
#include "game/items/Item.h"

namespace {

// A busy zoo frame: 2,000 items in the air at once (hops onto moving hands and fixed piles), and
// 50 containers whose content changes every frame, each watched by a quantity label. The budget
// is 1 ms for the whole frame.
void BM_FlightsAndPublishingContainers(benchmark::State& state) {
    Application app;
    const int flights = static_cast<int>(state.range(0));
    const int containers = static_cast<int>(state.range(1));

    // Long flights, so none lands while the benchmark runs.
    ItemMoveOption option = ItemMoveOption::Default();
    option.Duration = 1.0e6f;
    std::vector<Transform*> hands;
    for (int i = 0; i < 50; ++i) hands.push_back(GameObject::Create("Hand")->GetTransform());
    for (int i = 0; i < flights; ++i) {
        GameObject* o = GameObject::Create("Item");
        o->GetTransform()->SetPosition(
            {static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)});
        Item* item = o->AddComponent<Item>();
        if (i % 2 == 0) {
            item->MoveTo(hands[static_cast<size_t>(i % 50)], option);
        } else {
            item->MoveToFixed({0.0f, 1.0f, 0.0f}, glm::quat(1, 0, 0, 0), option);
        }
    }

    std::vector<GridItemContainer*> piles;
    for (int i = 0; i < containers; ++i) {
        GameObject* o = GameObject::Create("Pile");
        o->SetActive(false);
        auto* pile = o->AddComponent<GridItemContainer>();
        pile->SetCapacityValue(100);
        pile->Layout().baseColumnAndRowCount = {3, 2};
        pile->Layout().visualItemCapacity = 60;
        GameObject* label = GameObject::Create("Label");
        auto* reporter = o->AddComponent<ContainerQuantityReporter>();
        reporter->observedItemContainer = pile;
        reporter->graphicsRoot = label;
        reporter->quantityLabel = label->AddComponent<Text>();
        o->SetActive(true);
        pile->Initialize(ContainerType::Source, ItemType::Grass);
        piles.push_back(pile);
    }

    int capacity = 100;
    for (auto _ : state) {
        // Every pile changes this frame, so every pile publishes next frame.
        capacity = capacity == 100 ? 101 : 100;
        for (GridItemContainer* pile : piles) pile->SetCapacity(capacity, true);
        app.Frame();
    }
    state.counters["flights"] = flights;
    state.counters["containers"] = containers;
    state.SetItemsProcessed(state.iterations() * flights);
}
BENCHMARK(BM_FlightsAndPublishingContainers)->Args({2000, 50})->Unit(benchmark::kMicrosecond);

}  // namespace
