/*
 * Runs the event wiring of a shop panel: RegisterEvent hooks up the tabs, the items and the money
 * stream, and UnregisterEvent takes them off again. Money arrives by two subscriptions, a direct
 * one for the label and a throttled one for refreshing the items. Derived panels supply the
 * refresh, the item listening and the tab handling.
 */
#include "game/ui/ShopPopupPanel.h"

#include "game/foundation/MoneyUtils.h"
#include "game/persistence/GameplayData.h"
#include "game/world/GameplayInterfaces.h"

void ShopPopupPanel::OnAppear(float dismissTimer) {
    UIPopupPanel::OnAppear(dismissTimer);
    // Only the first appearance chooses a tab, so later ones keep the tab that was open.
    const bool first = !shop->appeared;
    shop->appeared = true;
    TabGroup* tabs = tabGroup.Get();
    if (first && tabs && tabs->TabCount() > 0)
        tabs->SelectTab(0);
    else
        RefreshAll();
}

void ShopPopupPanel::OnDestroy() {
    UnregisterEvent();
    UIPopupPanel::OnDestroy();
}

void ShopPopupPanel::ShowMoney(Text& label, int money) {
    MoneyUtils::FormatMoneyInto(label, money, 2);
}

void ShopPopupPanel::Listen(Component* owner, UIEvent<>& event, std::function<void()> action) {
    shop->listeners.push_back({owner, &event, event.AddListener(std::move(action))});
}

void ShopPopupPanel::RegisterEvent() {
    // Drops an earlier registration first; otherwise registering twice would handle each event
    // twice.
    UnregisterEvent();
    Ref<ShopPopupPanel> self = this;
    if (TabGroup* tabs = tabGroup.Get())
        shop->tabListener = tabs->TabSelected.AddListener([self](int index) {
            if (ShopPopupPanel* panel = self.Get()) panel->OnTabSelected(index);
        });
    ListenToItems();
    IGameplayManager* manager = IGameplayManager::Instance();
    Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr;
    if (!data) return;
    // The money stream replays its current value: the counter is right at once.
    shop->eventSubscriptions.Add(data->MoneyObservable().Subscribe([self](int money) {
        ShopPopupPanel* panel = self.Get();
        if (Text* label = panel ? panel->moneyLabel.Get() : nullptr)
            panel->ShowMoney(*label, money);
    }));
    shop->eventSubscriptions.Add(
        data->MoneyObservable().Throttle(MoneySettleSeconds, true).Subscribe([self](int) {
            if (ShopPopupPanel* panel = self.Get()) panel->RefreshAll();
        }));
}

void ShopPopupPanel::UnregisterEvent() {
    shop->eventSubscriptions.Clear();
    if (TabGroup* tabs = tabGroup.Get()) tabs->TabSelected.RemoveListener(shop->tabListener);
    shop->tabListener = 0;
    // The event is a raw pointer that belongs to the owner, so it is touched only while the owner
    // still exists.
    for (const Listener& listener : shop->listeners)
        if (listener.owner.Get()) listener.event->RemoveListener(listener.id);
    shop->listeners.clear();
}
