#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/rx/Subject.h"
#include "game/config/BuffConfig.h"
#include "game/world/BuffInterfaces.h"
#include "game/world/GameplayInterfaces.h"

// The zone's timed boosts. Every BuffSpawnInterval seconds it draws one buff type by weight among
// those allowed and not already live and puts an offer icon for it on the play screen; an offer
// nobody takes goes after its ExpireDuration. A taken buff runs for its Duration and is told to
// the registry as applied, then removed. The first buff ever taken (peak hour, offered free) uses
// up the free offer.
class BuffManager final : public Component, public IBuffManager {
public:
    // The first draw waits this long after BeginWork, so an offer never greets a zone as it loads.
    static constexpr float FirstSpawnDelay = 10.0f;
    static constexpr float UpdateInterval = 0.5f;

    using BuffInfo = BuffStateChange;
    static BuffInfo Applied(BuffType type) { return {type, true}; }
    static BuffInfo Removed(BuffType type) { return {type, false}; }

    // One live buff: offered until it expires or is taken, then applied until its time is up.
    class BuffApplicationContext final
        : public IBuffInstance,
          public std::enable_shared_from_this<BuffApplicationContext> {
    public:
        BuffApplicationContext(BuffManager& buffManager, const BuffConfig& buffConfig,
                               IBuffVisual* buffVisual);
        void Start();
        void Apply() override;
        void SetFreeState(bool isFree);
        void Destroy() { SelfDestroy(false); }
        void SelfDestroy(bool rescheduleBuffSpawn);

        BuffType Type() const { return buffConfig.Type; }
        bool IsApplied() const { return applied; }
        IBuffVisual* Visual() const { return buffVisual.Get(); }

    private:
        static Routine ExpireRoutine(std::shared_ptr<BuffApplicationContext> self);
        static Routine ApplicationRoutine(std::shared_ptr<BuffApplicationContext> self);

        BuffManager& buffManager;
        BuffConfig buffConfig;
        Ref<IBuffVisual> buffVisual;
        RoutineHandle expireRoutine;
        RoutineHandle applicationRoutine;
        bool applied = false;
        bool destroyed = false;
    };

    BuffManager() = default;
    BuffManager(const BuffManager&) = default;

    Rx::Observable<BuffStateChange> BuffStateObservable() const override {
        return run->buffInfoSubject.AsObservable();
    }
    Rx::Observable<BuffInfo> BuffInfoObservable() const { return BuffStateObservable(); }
    void Initialize() override;
    void BeginWork() override;

    void SpawnBuff(BuffType type, bool isFree);
    void ApplyBuff(BuffType type);
    void UnapplyBuff(BuffType type);
    // Forgets the type's live buff; nothing else is undone.
    void RemoveBuffInstance(BuffType type, bool rescheduleBuffSpawn);
    void RemoveAll();
    void TrySpawnRandomBuff();
    bool CanSpawnBuffType(const BuffConfig& config, BuffType type) const;

    // The live buff of `type`, or null.
    BuffApplicationContext* LiveBuff(BuffType type) const;
    bool InTutorialMode() const { return run->inTutorialMode; }

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("buffContainer", buffContainer);
    }

private:
    Routine SpawnRoutine();
    // The play screen's container, looked for again once the screen it was on has gone.
    IBuffVisualContainer* Container();

    // Left empty in data: the play screen's container is found at Initialize.
    Ref<IBuffVisualContainer> buffContainer;

    struct Runtime {
        std::map<BuffType, std::shared_ptr<BuffApplicationContext>> buffsLookup;
        Rx::Subject<BuffInfo> buffInfoSubject;
        const BuffConfigGroup* buffConfigGroup = nullptr;
        std::vector<const BuffConfig*> randomBuffSpawnCandidates;
        RoutineHandle spawnRoutine;
        bool inTutorialMode = true;
        bool initialized = false;
    };
    PerInstance<Runtime> run;
};
