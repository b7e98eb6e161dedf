#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/world/BuffInterfaces.h"

// One buff's icon on the play screen. Offered, it shows the idle face with the buff's duration
// and shakes now and then to be noticed; a tap takes the buff (through a reward offer unless it
// is free). Taken, it shows the applied face with the time left.
class BuffVisualItem final : public Component, public IBuffVisual {
public:
    static constexpr float ShakeDuration = 0.8f;
    static constexpr float ShakeStrength = 10.0f;
    static constexpr int ShakeVibrato = 10;
    static constexpr float ShakeRandomness = 90.0f;

    BuffVisualItem() = default;
    BuffVisualItem(const BuffVisualItem&) = default;

    // "0m 30s", "2 mins", "1 min": whole minutes read as such, anything else as minutes and
    // seconds.
    static std::string HumanizeDuration(float seconds);
    // "mm:ss" of the minutes and seconds components; whole hours are not shown.
    static std::string CountdownText(float seconds);

    void Initialize(const BuffConfig& buffConfig, bool isFree);
    BuffType Type() const { return run->buffType; }
    bool IsFree() const { return run->isFree; }
    bool IsApplied() const { return run->applied; }
    bool IsRemoved() const { return run->removed; }
    Button* UseButton() const { return useButton.Get(); }
    Text* DurationText() const { return durationText.Get(); }
    Text* RemainingTimeLabel() const { return remainingTimeLabel.Get(); }

    void SetFreeState(bool isFree) override;
    void OnStartApply() override;
    void OnUpdate(float remainingTime) override;
    void Remove() override;
    void RegisterBuffInstance(std::weak_ptr<IBuffInstance> buffInstance) override;

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("idleLayer", idleLayer);
        a("appliedLayer", appliedLayer);
        a("adsIcon", adsIcon);
        a("redDotIcon", redDotIcon);
        a("durationText", durationText);
        a("remainingTimeLabel", remainingTimeLabel);
        a("useButton", useButton);
        a("idleShakeInterval", idleShakeInterval);
    }

private:
    void OnUseClicked();
    void SetAppliedLayer(bool applied);
    Routine IdleShake();

    Ref<GameObject> idleLayer;
    Ref<GameObject> appliedLayer;
    Ref<GameObject> adsIcon;
    Ref<GameObject> redDotIcon;
    Ref<Text> durationText;
    Ref<Text> remainingTimeLabel;
    Ref<Button> useButton;
    float idleShakeInterval = 10.0f;

    struct Runtime {
        std::weak_ptr<IBuffInstance> buffInstance;
        BuffType buffType = BuffType::VisitorPeakHour;
        bool isFree = false;
        bool applied = false;
        bool removed = false;
        glm::vec2 idleRestPosition{0.0f};
        RoutineHandle shakeRoutine;
        UIEvent<>::ListenerId useListener = 0;
    };
    PerInstance<Runtime> run;
};

// The play screen's row of buff icons: one slot and one icon template per buff type, indexed by
// the type.
class BuffVisualItemContainer final : public Component, public IBuffVisualContainer {
public:
    BuffVisualItemContainer() = default;
    BuffVisualItemContainer(const BuffVisualItemContainer&) = default;

    IBuffVisual* SpawnBuff(const BuffConfig& config, bool isFree) override;
    // The icon in the type's slot, or null.
    BuffVisualItem* ItemOf(BuffType type) const;

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        a("buffItemSlots", buffItemSlots);
        a("buffVisualItemPrefabs", buffVisualItemPrefabs);
    }

private:
    ::Transform* SlotOf(BuffType type) const;
    static void EmptySlot(::Transform* slot);

    std::vector<Ref<::Transform>> buffItemSlots;
    std::vector<TemplateRef> buffVisualItemPrefabs;
};
