/*
 * Hands the game's interface components to ComponentRegistry in five calls, roughly one for each
 * area of the interface. The classes are passed as template arguments, so each must be declared by
 * one of the includes above. Nothing is created here; the call only makes the types known, and so
 * belongs before the loading of any template or scene that names them.
 */
#include "game/ui/GameUIComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/ui/AttentionDot.h"
#include "game/ui/BuffVisualItem.h"
#include "game/ui/FlyingObjectSwarmSpawner.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GiftIcon.h"
#include "game/ui/JoystickTutorialPanel.h"
#include "game/ui/NotificationIcon.h"
#include "game/ui/NotificationOverlay.h"
#include "game/ui/OnOffToggleButton.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PlayerUpgradeButton.h"
#include "game/ui/PopupGift.h"
#include "game/ui/PopupMap.h"
#include "game/ui/PopupOfflineIncome.h"
#include "game/ui/PopupPlayerManage.h"
#include "game/ui/PopupRating.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/PopupStaffManage.h"
#include "game/ui/PopupUpgrade.h"
#include "game/ui/RewardAnnouncementContainer.h"
#include "game/ui/RewardAnnouncementPanel.h"
#include "game/ui/ShopButton.h"
#include "game/ui/StaffHireItem.h"
#include "game/ui/TabGroup.h"
#include "game/ui/UIEffectBubbling.h"
#include "game/ui/UIItem.h"
#include "game/ui/UILabel.h"
#include "game/ui/UILoading.h"
#include "game/ui/UIProgressBar.h"
#include "game/ui/UISprite.h"
#include "game/ui/UIToggle.h"
#include "game/ui/UITweenPlayer.h"
#include "game/ui/UITweener.h"
#include "game/ui/UITypeWriter.h"
#include "game/ui/UpgradeItem.h"
#include "game/ui/ZoneSelectContainer.h"

// A new component needs its header included above and its class added to one of these lists.
void RegisterGameUIComponents() {
    // UIToggleGroup has no include of its own name above, and the same goes for TabButton and
    // BuffVisualItemContainer further down.
    ComponentRegistry::Register<
        GUIManager, PlayScreen, AttentionDot, JoystickTutorialPanel, PopupRating, PopupSetting,
        NotificationIcon, UILabel, OnOffToggleButton, UIEffectBubbling, UIProgressBar, UILoading,
        UITypeWriter, UIToggle, UIToggleGroup, UITweener, UITweenPlayer, UISprite, UIItem>();
    ComponentRegistry::Register<PopupMap, ZoneSelectContainer>();
    ComponentRegistry::Register<GiftIcon, PopupGift, PopupOfflineIncome, NotificationOverlay,
                                RewardAnnouncementContainer, RewardAnnouncementPanel,
                                FlyingObjectSwarmSpawner>();
    // The upgrade items are separate classes, one for each pairing of player or staff with hand
    // cap or move speed, so a template can name exactly the one it wants.
    ComponentRegistry::Register<ShopButton, TabGroup, TabButton, PlayerHandCapUpgradeItem,
                                PlayerMoveSpeedUpgradeItem, StaffHandCapUpgradeItem,
                                StaffMoveSpeedUpgradeItem, StaffHireItem, PopupPlayerManage,
                                PopupStaffManage, PopupUpgrade, PlayerUpgradeButton>();
    ComponentRegistry::Register<BuffVisualItem, BuffVisualItemContainer>();
}
