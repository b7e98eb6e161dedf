#include "game/ui/GameUIComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/ui/AttentionDot.h"
#include "game/ui/BuffVisualItem.h"
#include "game/ui/GUIManager.h"
#include "game/ui/JoystickTutorialPanel.h"
#include "game/ui/NotificationIcon.h"
#include "game/ui/OnOffToggleButton.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupRating.h"
#include "game/ui/PopupSetting.h"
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

void RegisterGameUIComponents() {
    ComponentRegistry::Register<
        GUIManager, PlayScreen, AttentionDot, JoystickTutorialPanel, PopupRating, PopupSetting,
        NotificationIcon, UILabel, OnOffToggleButton, UIEffectBubbling, UIProgressBar, UILoading,
        UITypeWriter, UIToggle, UIToggleGroup, UITweener, UITweenPlayer, UISprite, UIItem>();
    ComponentRegistry::Register<BuffVisualItem, BuffVisualItemContainer>();
}
