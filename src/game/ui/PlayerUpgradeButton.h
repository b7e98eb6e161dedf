#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/AttentionDot.h"

// The play screen's button to the keeper's upgrades; its dot shows while one of them is
// affordable.
class PlayerUpgradeButton final : public Component {
public:
    PlayerUpgradeButton() = default;
    PlayerUpgradeButton(const PlayerUpgradeButton&) = default;

    Button* ClickArea() const;
    AttentionDot* Dot() const { return attentionDot.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("button", button);
        a("attentionDot", attentionDot);
    }

private:
    // The button on this object when not given.
    Ref<Button> button;
    Ref<AttentionDot> attentionDot;
    PerInstance<UIEvent<>::ListenerId> clickListener;
};
