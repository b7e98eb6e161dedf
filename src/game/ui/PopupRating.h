#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/UIPanel.h"

class Transform;

// Asks once, after the zoo has grown a little, how the player likes the game: all five stars are
// lit at first; a star lights itself and those before it. Five stars open the game's store page;
// any rating thanks the player, and fewer than five go nowhere.
class PopupRating final : public UIPopupPanel {
public:
    static constexpr int TopRating = 4;

    UI_PANEL GetID() const override { return UI_PANEL::PopupRating; }

    // The popup while it is open, or null.
    static PopupRating* Instance();
    static PopupRating* Show();

    // The star at `index` (0 the first) and every one before it lit.
    void SelectStar(int index);
    void Rate();
    int RatingValue() const { return ratingValue; }
    int StarCount() const { return static_cast<int>(run->starItems.size()); }
    bool IsStarLit(int index) const;
    bool IsThanking() const;
    Button* StarButton(int index) const;
    Button* RateButton() const { return rateButton.Get(); }

    void OnAppear(float dismissTimer = 0.0f) override;
    void OnDisappear() override;
    void OnDestroy() override;

    std::string storePageUrl;

    template <class A>
    void Describe(A& a) {
        UIPopupPanel::Describe(a);
        a("starContainer", starContainer);
        a("rateButton", rateButton);
        a("rateLayer", rateLayer);
        a("thanksLayer", thanksLayer);
        a("storePageUrl", storePageUrl);
    }

private:
    struct StarItem {
        Ref<Button> StarButton;
        Ref<GameObject> StarImageForeground;
        UIEvent<>::ListenerId Listener = 0;
    };

    Ref<::Transform> starContainer;
    Ref<Button> rateButton;
    Ref<GameObject> rateLayer;
    Ref<GameObject> thanksLayer;
    int ratingValue = TopRating;

    struct Runtime {
        std::vector<StarItem> starItems;
        UIEvent<>::ListenerId rateListener = 0;
        bool shownBefore = false;
    };
    PerInstance<Runtime> run;
    static inline Ref<PopupRating> instance;
};
