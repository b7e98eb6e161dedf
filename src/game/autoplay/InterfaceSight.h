#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <set>

class UIPanel;

// What the interface asks of a player at one moment, and where to tap for it: the popup on top
// (claim what it gives, buy what the panel offers and the money covers, else close it) or, with
// no popup open, the play screen (a buff on offer, the keeper's upgrades when their dot shows, the
// gift when it is ready). Read from the shown widgets alone; looking changes nothing.
namespace InterfaceSight {

enum class TapKind {
    // A popup at work (coins in flight, a pay-out counting down): nothing to tap, wait.
    Wait,
    ClosePopup,
    ClaimGift,
    ClaimOfflineIncome,
    Buy,
    OpenTab,
    TakeBuff,
    OpenPlayerPanel,
    OpenGift,
};

struct Tap {
    TapKind Kind = TapKind::Wait;
    glm::vec2 Point{0.0f};  // a screen point
    bool InPopup = false;   // read the popup a moment before tapping
    int Tab = -1;           // for OpenTab
};

// What one visit to a popup has done so far: a panel gets a few purchases and a look at each
// of its tabs before it is closed.
struct PopupVisit {
    static constexpr int MaxPurchases = 3;
    const UIPanel* Popup = nullptr;
    int Purchases = 0;
    std::set<int> TabsSeen;
};

// The tap the interface calls for now; none while it asks for nothing. `visit` is reset when
// another popup is on top. `playerPanelDue` is whether the keeper's panel may be opened again.
std::optional<Tap> Next(PopupVisit& visit, bool playerPanelDue);

// Notes a tap made in `visit` (a purchase counted, a tab seen).
void Tapped(PopupVisit& visit, const Tap& tap);

}  // namespace InterfaceSight
