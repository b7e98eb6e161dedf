#pragma once

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/TabGroup.h"
#include "game/ui/UIPanel.h"

// What the upgrade and staff panels share: the money on show, follows every change; the items
// are refreshed when the money has settled (a second without change, so a stream of coins does
// not rebuild the lists every frame), when an item reports a purchase and when a tab is chosen.
// The first appearance opens the first tab; each later one refreshes what it shows.
class ShopPopupPanel : public UIPopupPanel {
public:
    static constexpr double MoneySettleSeconds = 1.0;

    Text* MoneyLabel() const { return moneyLabel.Get(); }
    TabGroup* Tabs() const { return tabGroup.Get(); }

    void OnAppear(float dismissTimer = 0.0f) override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        UIPopupPanel::Describe(a);
        a("tabGroup", tabGroup);
        a("moneyLabel", moneyLabel);
    }

protected:
    ShopPopupPanel() = default;
    ShopPopupPanel(const ShopPopupPanel&) = default;

    void RegisterEvent() override;
    void UnregisterEvent() override;

    // Everything the panel shows, brought up to date.
    virtual void RefreshAll() = 0;
    virtual void OnTabSelected(int index) = 0;
    // Subscribes to the items' purchase reports through Listen.
    virtual void ListenToItems() = 0;
    // The money counter's text; the money formatter unless a panel prints it otherwise.
    virtual void ShowMoney(Text& label, int money);
    // Until the panel hides; `owner` is the component the event belongs to.
    void Listen(Component* owner, UIEvent<>& event, std::function<void()> action);

private:
    struct Listener {
        Ref<Component> owner;
        UIEvent<>* event = nullptr;
        UIEvent<>::ListenerId id = 0;
    };
    struct Runtime {
        bool appeared = false;
        Rx::CompositeDisposable eventSubscriptions;
        std::vector<Listener> listeners;
        UIEvent<int>::ListenerId tabListener = 0;
    };

    Ref<TabGroup> tabGroup;
    Ref<Text> moneyLabel;
    PerInstance<Runtime> shop;
};
