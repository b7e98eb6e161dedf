#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The gift on the play screen: it counts down to the next free gift, opens the gift popup by
// itself when the gift is ready (if nothing more pressing is going on), and opens it on a tap at
// any time, to show how long is left.
class GiftIcon final : public Component {
public:
    GiftIcon() = default;
    GiftIcon(const GiftIcon&) = default;

    // "MM:SS" of the minutes and seconds of the time; whole hours are left out (3725 s reads
    // "02:05").
    static std::string CountdownText(int seconds);

    // Follows this countdown from now on, dropping the one before.
    void Initialize(const Rx::Observable<int>& giftTimer);
    void OnClick();
    Button* IconButton() const { return iconButton.Get(); }
    Text* CountdownLabel() const { return countdownLabel.Get(); }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("countdownLabel", countdownLabel);
        a("iconButton", iconButton);
        a("giftIconRectTransform", giftIconRectTransform);
    }

private:
    Ref<Text> countdownLabel;
    Ref<Button> iconButton;
    Ref<RectTransform> giftIconRectTransform;
    PerInstance<Rx::Disposable> timerSubscription;
};
