/*
 * Two reporters follow an observed container through its streams. Each hides its graphics in
 * Awake, waits for the container's first initialized signal, and only then subscribes to the fill
 * state. One rewrites a count label on each publication, the other shows or hides a marker as the
 * container becomes full or stops being so. Both subscriptions live in the per-instance data until
 * OnDestroy disposes them.
 */
#include "game/items/ContainerReporters.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigManager.h"

namespace {

// "{0}/{1}" straight into the label's storage: the label changes on every publication.
void WriteQuantity(ITextBuffer& label, int count, int capacity) {
    size_t room = 0;
    char* chars = label.Buffer(room);
    char* end = chars + room;
    auto written = std::to_chars(chars, end, count);
    char* at = written.ptr;
    // Counts 12 and 40 give "12", the slash and "40", length 5. The slash is written only if a
    // character of room is left after the count.
    if (written.ec == std::errc() && at < end) {
        *at++ = '/';
        written = std::to_chars(at, end, capacity);
        // On overflow to_chars returns the end of the buffer and leaves the characters
        // unspecified, so the text is cut back to just after the slash.
        at = written.ec == std::errc() ? written.ptr : at;
    }
    label.SetLength(static_cast<size_t>(at - chars));
}

}  // namespace

void ContainerQuantityReporter::Awake() {
    if (GameObject* root = graphicsRoot.Get()) root->SetActive(false);
    ItemContainer* container = observedItemContainer.Get();
    if (!container) {
        Log::Warning("ContainerQuantityReporter: '" + GetGameObject()->Name() +
                     "' observes no container");
        return;
    }
    // Where drops the false states and First ends the stream after one true, so the setup runs
    // once even if the state is published again.
    run->containerInitializedStateSubscription =
        container->ObservableInitializedState()
            .Where([](bool initialized) { return initialized; })
            .First()
            .Subscribe([self = Ref<ContainerQuantityReporter>(this)] {
                // The callback holds a Ref instead of a bare this, so it does nothing once the
                // reporter is destroyed.
                if (self) self->OnContainerInitialized();
            });
}

void ContainerQuantityReporter::OnContainerInitialized() {
    ItemContainer* container = observedItemContainer.Get();
    if (!container) return;
    std::string_view icon;
    // DirectInstance neither searches nor creates, so a label never brings a config manager into
    // being. If the manager, the gameplay config or the item entry is absent, icon stays empty and
    // the graphics are still switched on.
    if (ConfigManager* config = ConfigManager::DirectInstance()) {
        if (GameplayConfig* gameplay = config->Gameplay()) {
            if (const ItemConfig* item = gameplay->Item.GetItem(container->ItemType))
                icon = item->Icon;
        }
    }
    Initialize(icon);
    run->stateSubscription = container->ObservableState().Subscribe(
        [self = Ref<ContainerQuantityReporter>(this)](ContainerState) {
            ContainerQuantityReporter* reporter = self.Get();
            ItemContainer* observed = reporter ? reporter->observedItemContainer.Get() : nullptr;
            // The numbers are read from the container because the state alone lacks them: going
            // from 3 to 4 of 10 is Normal both times. For the same reason repeated states are not
            // filtered out here.
            if (observed) reporter->UpdateState(observed->Count(), observed->Capacity());
        });
}

void ContainerQuantityReporter::Initialize(std::string_view itemIcon) {
    if (Image* image = itemIconImage.Get()) image->SetSprite(std::string(itemIcon));
    if (GameObject* root = graphicsRoot.Get()) root->SetActive(true);
}

void ContainerQuantityReporter::UpdateState(int count, int capacity) {
    if (Text* label = quantityLabel.Get()) WriteQuantity(*label, count, capacity);
}

void ContainerQuantityReporter::OnDestroy() {
    run->containerInitializedStateSubscription.Dispose();
    run->stateSubscription.Dispose();
}

void ContainerMaxStateReporter::Awake() {
    if (GameObject* root = maxIndicatorRoot.Get()) root->SetActive(false);
    ItemContainer* container = observedItemContainer.Get();
    if (!container) {
        Log::Warning("ContainerMaxStateReporter: '" + GetGameObject()->Name() +
                     "' observes no container");
        return;
    }
    run->containerInitializedStateSubscription =
        container->ObservableInitializedState()
            .Where([](bool initialized) { return initialized; })
            .First()
            .Subscribe([self = Ref<ContainerMaxStateReporter>(this)] {
                ContainerMaxStateReporter* reporter = self.Get();
                ItemContainer* observed =
                    reporter ? reporter->observedItemContainer.Get() : nullptr;
                if (!observed) return;
                // Stored in the reporter's own data, not in the lambda, so that OnDestroy can end
                // it. Repeats are dropped because the marker is placed only when the state
                // changes.
                reporter->run->stateSubscription =
                    observed->ObservableState().DistinctUntilChanged().Subscribe(
                        [self](ContainerState state) {
                            if (self) self->OnStateChanged(state);
                        });
            });
}

void ContainerMaxStateReporter::OnStateChanged(ContainerState state) {
    GameObject* root = maxIndicatorRoot.Get();
    if (!root) return;
    if (state != ContainerState::Full) {
        root->SetActive(false);
        return;
    }
    ItemContainer* container = observedItemContainer.Get();
    glm::vec3 position;
    // The position is filled in only on success; a container that names none leaves the marker
    // hidden.
    if (container && container->GetMaxIndicatorPosition(position)) {
        root->GetTransform()->SetPosition(position);
        root->SetActive(true);
    }
}

void ContainerMaxStateReporter::OnDestroy() {
    run->containerInitializedStateSubscription.Dispose();
    run->stateSubscription.Dispose();
}
