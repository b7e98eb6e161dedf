/*
 * Lets the player pick a star, then swaps the rating layer for a thank-you layer. OnAppear builds
 * the star list from the container's children and wires each button to SelectStar, which lights
 * the stars and stores ratingValue; Rate reads that value to decide whether to open the store
 * page. OnDisappear unwires everything and empties the list, so the next showing builds it afresh.
 */
#include "game/ui/PopupRating.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "game/services/SoundPlayer.h"
#include "game/ui/GUIManager.h"

PopupRating* PopupRating::Instance() { return instance.Get(); }

PopupRating* PopupRating::Show() {
    auto* popup = GUIManager::PanelOf<PopupRating>(UI_PANEL::PopupRating);
    if (!popup) return nullptr;
    instance = popup;
    popup->OnAppear(0.0f);
    return popup;
}

void PopupRating::OnAppear(float dismissTimer) {
    UIPopupPanel::OnAppear(dismissTimer);
    // OnDisappear resets this flag, so it only stops a repeat call during one showing from adding
    // the stars and listeners twice.
    if (run->shownBefore) return;
    run->shownBefore = true;
    Ref<PopupRating> self = this;
    if (::Transform* container = starContainer.Get()) {
        for (::Transform* child : container->Children()) {
            StarItem item;
            item.StarButton = child->GetGameObject()->GetComponent<Button>();
            // The second child is the image that marks a star as lit. A star without one can still
            // be picked, but IsStarLit reports false for it.
            if (child->Children().size() > 1)
                item.StarImageForeground = child->Children()[1]->GetGameObject();
            // Taken before the push_back, so it equals the position this item is about to have.
            // Each lambda keeps its own copy.
            const int index = static_cast<int>(run->starItems.size());
            if (Button* star = item.StarButton.Get())
                item.Listener = star->OnClick.AddListener([self, index] {
                    if (PopupRating* popup = self.Get()) popup->SelectStar(index);
                });
            run->starItems.push_back(item);
        }
    }
    if (Button* rate = rateButton.Get())
        run->rateListener = rate->OnClick.AddListener([self] {
            if (PopupRating* popup = self.Get()) popup->Rate();
        });
    // Must follow the loop, since StarCount is the size of the list just built. With no stars the
    // index is -1, and SelectStar returns without touching ratingValue.
    SelectStar(StarCount() - 1);
    if (GameObject* layer = rateLayer.Get()) layer->SetActive(true);
    if (GameObject* layer = thanksLayer.Get()) layer->SetActive(false);
}

// The stored value counts from zero. With five stars, index 2 lights stars 0 to 2, darkens 3 and 4
// and sets ratingValue to 2. An index out of range changes nothing.
void PopupRating::SelectStar(int index) {
    if (index < 0 || index >= StarCount()) return;
    for (int j = 0; j < StarCount(); ++j)
        if (GameObject* lit = run->starItems[static_cast<size_t>(j)].StarImageForeground.Get())
            lit->SetActive(j <= index);
    ratingValue = index;
}

bool PopupRating::IsStarLit(int index) const {
    if (index < 0 || index >= StarCount()) return false;
    const GameObject* lit = run->starItems[static_cast<size_t>(index)].StarImageForeground.Get();
    return lit && lit->ActiveSelf();
}

Button* PopupRating::StarButton(int index) const {
    if (index < 0 || index >= StarCount()) return nullptr;
    return run->starItems[static_cast<size_t>(index)].StarButton.Get();
}

bool PopupRating::IsThanking() const {
    const GameObject* layer = thanksLayer.Get();
    return layer && layer->ActiveSelf();
}

void PopupRating::Rate() {
    SoundPlayer::Instance().Shot(TYPE_SOUND::BUTTON);
    // TopRating is 4, the fifth star by zero-based index. A lower rating or an empty address skips
    // the store, and the thanks appear either way.
    if (ratingValue == TopRating && !storePageUrl.empty()) Platform::OpenUrl(storePageUrl);
    if (GameObject* layer = rateLayer.Get()) layer->SetActive(false);
    if (GameObject* layer = thanksLayer.Get()) layer->SetActive(true);
}

void PopupRating::OnDisappear() {
    UIPopupPanel::OnDisappear();
    if (instance.Get() == this) instance = nullptr;
    // The listener ids live in the items, so they have to be used before the list is cleared.
    for (StarItem& item : run->starItems)
        if (Button* star = item.StarButton.Get()) star->OnClick.RemoveListener(item.Listener);
    for (StarItem& item : run->starItems) item.Listener = 0;
    // The stars are wired again on the next showing.
    run->starItems.clear();
    if (Button* rate = rateButton.Get()) rate->OnClick.RemoveListener(run->rateListener);
    run->rateListener = 0;
    run->shownBefore = false;
}

void PopupRating::OnDestroy() {
    UIPopupPanel::OnDestroy();
    if (instance.Get() == this) instance = nullptr;
}
