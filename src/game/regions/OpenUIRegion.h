#pragma once

#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/TbMonobehavior.h"
#include "game/foundation/UniqueGuidRef.h"
#include "game/regions/ActionInteractRegion.h"

class IGameplayManager;

// A spot on the zoo floor that opens a management panel when the keeper completes its hold
// ring. It stays out of sight until its progress level is reached (at once when the level was
// reached before the map loaded). The ring drains after each opening, so the panel does not
// open again while the keeper keeps standing there.
class OpenUIRegion : public TbMonobehavior {
public:
    bool IsOpen() const { return run->open; }
    ActionInteractRegion* ActionRegion() const { return actionInteractRegion.Get(); }

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("progressUnlockIDRef", progressUnlockIDRef);
        a("progressUnlockRoot", progressUnlockRoot);
        a("actionInteractRegion", actionInteractRegion);
    }

protected:
    OpenUIRegion() = default;
    OpenUIRegion(const OpenUIRegion&) = default;

    virtual void ShowPanel(IGameplayManager& manager) = 0;

private:
    void OnOpen();
    void OnHoldCompleted();

    RecordRef<UniqueGuidRef> progressUnlockIDRef;
    Ref<GameObject> progressUnlockRoot;
    Ref<ActionInteractRegion> actionInteractRegion;

    struct Runtime {
        IGameplayManager* gameplayManager = nullptr;
        Rx::Disposable progressUnlockSubscription;
        Rx::Disposable holdSubscription;
        bool open = false;
    };
    PerInstance<Runtime> run;
};

// Opens the keeper's upgrade panel.
class OpenPlayerUIRegion final : public OpenUIRegion {
public:
    OpenPlayerUIRegion() = default;
    OpenPlayerUIRegion(const OpenPlayerUIRegion&) = default;

protected:
    void ShowPanel(IGameplayManager& manager) override;
};

// Opens the staff panel of the zone it stands in.
class OpenStaffUIRegion final : public OpenUIRegion {
public:
    OpenStaffUIRegion() = default;
    OpenStaffUIRegion(const OpenStaffUIRegion&) = default;

protected:
    void ShowPanel(IGameplayManager& manager) override;
};
