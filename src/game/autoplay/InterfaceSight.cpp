/*
 * Turns the shown widgets into at most one suggested tap. Next looks for a popup on top and passes
 * it to AnswerPopup, which picks an answer by the popup's class; with no popup shown,
 * LookAtPlayScreen goes through the screen's own buttons. Each candidate goes through TapOn, so a
 * button that is hidden or disabled is passed over and the next choice gets its turn. The caller
 * owns the PopupVisit and reports each tap it makes through Tapped, which is what makes the
 * purchase limit work across calls.
 */
#include "game/autoplay/InterfaceSight.h"

#include <cctype>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigEnums.h"
#include "game/persistence/GameplayData.h"
#include "game/ui/BuffVisualItem.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GiftIcon.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PlayerUpgradeButton.h"
#include "game/ui/PopupGift.h"
#include "game/ui/PopupOfflineIncome.h"
#include "game/ui/ShopButton.h"
#include "game/ui/ShopPopupPanel.h"
#include "game/ui/TabGroup.h"
#include "game/ui/UIPanel.h"
#include "game/world/GameplayInterfaces.h"

namespace InterfaceSight {
namespace {

bool Shown(const Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }

// The middle of the button's screen rectangle, or nothing when the button is null, hidden, not
// interactable or has no RectTransform. Callers can therefore pass a null button without checking
// it first.
std::optional<glm::vec2> PointOf(const Button* button) {
    if (!Shown(button) || !button->Interactable) return std::nullopt;
    const RectTransform* rect = button->GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    return rect->ScreenRect().Center();
}

std::optional<Tap> TapOn(const Button* button, TapKind kind, bool inPopup) {
    const std::optional<glm::vec2> point = PointOf(button);
    if (!point) return std::nullopt;
    return Tap{kind, *point, inPopup};
}

// Tries the close buttons in order and takes the first that can be tapped. The loop ends at the
// first null, so a hidden button does not stop the search but a gap in the list does.
std::optional<Tap> Close(const UIPopupPanel& popup) {
    for (size_t i = 0; const Button* button = popup.CloseButton(i); ++i)
        if (std::optional<Tap> tap = TapOn(button, TapKind::ClosePopup, true)) return tap;
    return std::nullopt;
}

// A price as the money formatter writes it ("450", "1.2K", "3.5M"); read as a person reads it,
// close enough to tell the cheaper of two offers.
double ReadPrice(const Text* label) {
    // A missing or unreadable label counts as the highest price there is, so such an offer loses
    // to one with a readable price.
    if (!label) return std::numeric_limits<double>::max();
    const std::string text(label->GetText());
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return std::numeric_limits<double>::max();
    // strtod stops at the first character it cannot use, so "1.2K" gives 1.2 with `end` on the K,
    // and the result is 1200. For "450" `end` is on the terminating zero, which falls to the
    // default. The cast matters because toupper is undefined for negative char values.
    switch (std::toupper(static_cast<unsigned char>(*end))) {
        case 'K':
            value *= 1e3;
            break;
        case 'M':
            value *= 1e6;
            break;
        case 'B':
            value *= 1e9;
            break;
        default:
            break;
    }
    return value;
}

// Buys first, then looks through the tabs, then closes. Reaching the purchase limit only skips the
// buying; tabs not yet seen are still opened before the panel is closed.
std::optional<Tap> AnswerShop(const ShopPopupPanel& panel, PopupVisit& visit) {
    if (visit.Purchases < PopupVisit::MaxPurchases) {
        std::vector<ShopButton*> buttons;
        panel.GetGameObject()->GetComponentsInChildren(buttons);
        const ShopButton* cheapest = nullptr;
        double lowest = std::numeric_limits<double>::max();
        for (const ShopButton* button : buttons) {
            if (!Shown(button) || button->ButtonType() != ShopButton::ShopButtonType::BuyWithMoney)
                continue;
            // Only a button that can be tapped now competes, so a cheaper but disabled offer
            // cannot hide one that is within reach.
            if (!PointOf(button->ClickArea())) continue;
            const double price = ReadPrice(button->PriceText());
            // The first candidate is taken whatever its price. Otherwise one with an unreadable
            // label, priced at the maximum, could never be chosen even when it is the only offer.
            if (!cheapest || price < lowest) {
                cheapest = button;
                lowest = price;
            }
        }
        if (cheapest) return TapOn(cheapest->ClickArea(), TapKind::Buy, true);
    }
    if (const TabGroup* tabs = panel.Tabs()) {
        // The tab already open counts as seen, so it is not tapped again.
        visit.TabsSeen.insert(tabs->SelectedIndex());
        for (size_t i = 0; i < tabs->TabCount(); ++i) {
            if (visit.TabsSeen.count(int(i))) continue;
            const TabButton* tab = tabs->Tab(i);
            if (std::optional<Tap> tap =
                    TapOn(tab ? tab->ClickArea() : nullptr, TapKind::OpenTab, true)) {
                // The index travels with the tap so that Tapped can mark the tab as seen.
                tap->Tab = int(i);
                return tap;
            }
        }
    }
    return Close(panel);
}

std::optional<Tap> AnswerPopup(const UIPopupPanel& popup, PopupVisit& visit) {
    if (const auto* gift = dynamic_cast<const PopupGift*>(&popup)) {
        // The bigger reward, as anyone would take it; the plain claim when that one is not up.
        if (gift->HasReward()) {
            if (std::optional<Tap> tap = TapOn(gift->ClaimExtraButton(), TapKind::ClaimGift, true))
                return tap;
            if (std::optional<Tap> tap = TapOn(gift->ClaimNormalButton(), TapKind::ClaimGift, true))
                return tap;
            // A default Tap means Wait. The reward is still there, so the popup is not closed
            // while neither claim button can be tapped.
            return Tap{};
        }
        // Claimed: the coins are on their way and the popup closes when they land.
        const IGameplayManager* manager = IGameplayManager::Instance();
        if (manager && manager->Data() && manager->Data()->GiftClaimed) return Tap{};
        return Close(popup);
    }
    if (const auto* offline = dynamic_cast<const PopupOfflineIncome*>(&popup)) {
        if (offline->Claimed()) return Tap{};
        if (std::optional<Tap> tap =
                TapOn(offline->ClaimExtraButton(), TapKind::ClaimOfflineIncome, true))
            return tap;
        if (std::optional<Tap> tap =
                TapOn(offline->ClaimNormalButton(), TapKind::ClaimOfflineIncome, true))
            return tap;
        return Tap{};
    }
    if (const auto* shop = dynamic_cast<const ShopPopupPanel*>(&popup))
        return AnswerShop(*shop, visit);
    return Close(popup);
}

// The order is the priority: buffs in the listed order, then the gift, then the upgrade panel. One
// tap is returned per call, so a lower entry waits until those above it have nothing to tap.
std::optional<Tap> LookAtPlayScreen(bool playerPanelDue) {
    const PlayScreen* screen = PlayScreen::Instance();
    if (!Shown(screen)) return std::nullopt;
    const GameObject* root = screen->GetGameObject();
    if (const auto* buffs = root->GetComponentInChildren<BuffVisualItemContainer>()) {
        for (BuffType type :
             {BuffType::VisitorPeakHour, BuffType::XIncome, BuffType::StaffSpeedup}) {
            const BuffVisualItem* item = buffs->ItemOf(type);
            if (!Shown(item) || item->IsApplied() || item->IsRemoved()) continue;
            if (std::optional<Tap> tap = TapOn(item->UseButton(), TapKind::TakeBuff, false))
                return tap;
        }
    }
    // Readiness is read from the countdown text itself, so this check depends on the label showing
    // exactly "00:00".
    if (const auto* gift = root->GetComponentInChildren<GiftIcon>())
        if (const Text* label = gift->CountdownLabel(); label && label->GetText() == "00:00")
            if (std::optional<Tap> tap = TapOn(gift->IconButton(), TapKind::OpenGift, false))
                return tap;
    if (playerPanelDue)
        if (const auto* upgrade = root->GetComponentInChildren<PlayerUpgradeButton>())
            if (const AttentionDot* dot = upgrade->Dot(); dot && dot->IsShown())
                return TapOn(upgrade->ClickArea(), TapKind::OpenPlayerPanel, false);
    return std::nullopt;
}

}  // namespace

std::optional<Tap> Next(PopupVisit& visit, bool playerPanelDue) {
    const GUIManager* gui = GUIManager::DirectInstance();
    if (!gui) return std::nullopt;
    const auto* popup = dynamic_cast<const UIPopupPanel*>(gui->GetTopPopup());
    if (popup && Shown(popup)) {
        // Purchases and seen tabs belong to one popup; a different one on top starts with a full
        // allowance.
        if (visit.Popup != popup) visit = {popup, 0, {}};
        // A popup without a close button at hand is left alone, as a person would wait.
        std::optional<Tap> tap = AnswerPopup(*popup, visit);
        // No answer for an open popup becomes Wait, which keeps "busy with a popup" apart from the
        // empty result that means nothing is asked.
        return tap ? tap : Tap{};
    }
    // Clearing the visit here lets the same popup object start afresh when it is opened again
    // later.
    visit = {};
    return LookAtPlayScreen(playerPanelDue);
}

// Call this once the tap has really been made. Next does not count purchases itself, so without
// this call the limit in AnswerShop would never be reached.
void Tapped(PopupVisit& visit, const Tap& tap) {
    if (tap.Kind == TapKind::Buy) ++visit.Purchases;
    if (tap.Kind == TapKind::OpenTab) visit.TabsSeen.insert(tap.Tab);
}

}  // namespace InterfaceSight
