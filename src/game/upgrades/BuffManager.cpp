/*
 * Offers timed buffs and runs the ones that are taken. BeginWork starts a routine that waits, then
 * draws a type by weight at each interval; SpawnBuff wraps the result in a context stored by type
 * in buffsLookup. The context's expire routine ends it unless Apply comes first and swaps in the
 * application routine, which publishes the buff and updates its visual until time is up. Expiry,
 * completion and RemoveAll all end in SelfDestroy, which publishes the removal of an applied buff
 * and clears the lookup entry.
 */
#include "game/upgrades/BuffManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineRunner.h"
#include "game/config/GameplayConfig.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"

namespace {

Faunel::Data::GameplayData* ZoneData() {
    IGameplayManager* registry = IGameplayManager::Instance();
    return registry ? registry->Data() : nullptr;
}

}  // namespace

// The config is copied, so a live context does not depend on the entry it was made from. The
// manager is held by reference and must outlive the context's work.
BuffManager::BuffApplicationContext::BuffApplicationContext(BuffManager& manager,
                                                            const BuffConfig& config,
                                                            IBuffVisual* visual)
    : buffManager(manager), buffConfig(config), buffVisual(visual) {}

// Uses shared_from_this, so the context must already be owned by a shared_ptr; calling this from
// the constructor would fail.
void BuffManager::BuffApplicationContext::Start() {
    expireRoutine.Stop();
    expireRoutine = RoutineScheduler::Run(&buffManager, ExpireRoutine(shared_from_this()));
}

// The routines hold their context, so a context that ends itself from inside one is still there
// until the routine has returned.
Routine BuffManager::BuffApplicationContext::ExpireRoutine(
    std::shared_ptr<BuffApplicationContext> self) {
    co_await WaitForSeconds(self->buffConfig.ExpireDuration);
    self->SelfDestroy(true);
}

void BuffManager::BuffApplicationContext::Apply() {
    if (destroyed) return;
    // Stopped first, so the offer's expiry cannot end a buff that has been taken.
    expireRoutine.Stop();
    applicationRoutine.Stop();
    applicationRoutine =
        RoutineScheduler::Run(&buffManager, ApplicationRoutine(shared_from_this()));
}

Routine BuffManager::BuffApplicationContext::ApplicationRoutine(
    std::shared_ptr<BuffApplicationContext> self) {
    // The end is fixed once and each pass measures against the clock, so late wake-ups do not add
    // up. With a Duration of 1.2 the visual is told about 1.2, 0.7 and 0.2, and the pass at about
    // 1.5 seconds ends the buff.
    const double endTime = Time::Seconds() + self->buffConfig.Duration;
    // Set before the buff is published, so a subscriber that ends it during that call still causes
    // the matching removal.
    self->applied = true;
    self->buffManager.ApplyBuff(self->buffConfig.Type);
    if (IBuffVisual* visual = self->buffVisual.Get()) visual->OnStartApply();
    for (;;) {
        const double remaining = endTime - Time::Seconds();
        if (remaining <= 0.0) {
            self->SelfDestroy(true);
            co_return;
        }
        if (IBuffVisual* visual = self->buffVisual.Get())
            visual->OnUpdate(static_cast<float>(remaining));
        co_await WaitForSeconds(UpdateInterval);
    }
}

void BuffManager::BuffApplicationContext::SetFreeState(bool isFree) {
    if (IBuffVisual* visual = buffVisual.Get()) visual->SetFreeState(isFree);
}

void BuffManager::BuffApplicationContext::SelfDestroy(bool rescheduleBuffSpawn) {
    if (destroyed) return;
    // Raised before any call out, so a visual or subscriber that comes back here returns at once
    // and the removal is published only once.
    destroyed = true;
    // Kept alive until the end of this call: the lookup below may hold its last owner.
    std::shared_ptr<BuffApplicationContext> keep = shared_from_this();
    // An offer that was never taken published nothing, so it has nothing to withdraw.
    if (applied) buffManager.UnapplyBuff(buffConfig.Type);
    expireRoutine.Stop();
    applicationRoutine.Stop();
    if (IBuffVisual* visual = buffVisual.Get()) visual->Remove();
    // A context the manager already let go of leaves its type's newer buff alone.
    if (buffManager.LiveBuff(buffConfig.Type) == this)
        buffManager.RemoveBuffInstance(buffConfig.Type, rescheduleBuffSpawn);
}

void BuffManager::Initialize() {
    IGameplayManager* registry = IGameplayManager::Instance();
    const GameplayConfig* config = registry ? registry->Config() : nullptr;
    run->buffConfigGroup = config ? &config->Buff : nullptr;
    if (!run->buffConfigGroup)
        Log::Warning("BuffManager: no gameplay configuration is loaded; no buff is offered");
    Faunel::Data::GameplayData* data = registry ? registry->Data() : nullptr;
    // Missing data counts as an unfinished tutorial.
    run->inTutorialMode = !(data && data->TutorialFinished);
    run->initialized = true;
    // Looks the container up early; if there is none yet, SpawnBuff tries again.
    Container();
}

void BuffManager::BeginWork() {
    if (!run->initialized) Initialize();
    // Calling BeginWork again restarts the first delay instead of leaving two draw loops running.
    run->spawnRoutine.Stop();
    run->spawnRoutine = RoutineScheduler::Run(this, SpawnRoutine());
}

Routine BuffManager::SpawnRoutine() {
    co_await WaitForSeconds(FirstSpawnDelay);
    for (;;) {
        TrySpawnRandomBuff();
        const BuffConfigGroup* group = run->buffConfigGroup;
        co_await WaitForSeconds(group ? group->BuffSpawnInterval : 0.0f);
    }
}

IBuffVisualContainer* BuffManager::Container() {
    if (!buffContainer)
        if (World* world = World::Current())
            buffContainer = world->FindObjectOfType<IBuffVisualContainer>();
    return buffContainer.Get();
}

bool BuffManager::CanSpawnBuffType(const BuffConfig& config, BuffType type) const {
    const Faunel::Data::GameplayData* data = ZoneData();
    const int level = data ? data->UnlockProgressLevel : 0;
    // Checked ahead of the tutorial rule, so the required level holds there too. Without data the
    // level counts as 0.
    if (level < config.RequiredUnlockProgressLevel) return false;
    if (run->inTutorialMode) return type == BuffType::VisitorPeakHour;
    switch (type) {
        case BuffType::VisitorPeakHour:
        case BuffType::XIncome:
            return true;
        case BuffType::StaffSpeedup: {
            // A staff boost is offered only when there is staff to speed up.
            const IGameplayManager* registry = IGameplayManager::Instance();
            return registry && registry->GetStaffCount() > 0;
        }
    }
    return false;
}

void BuffManager::TrySpawnRandomBuff() {
    const BuffConfigGroup* group = run->buffConfigGroup;
    if (!group) return;
    auto& candidates = run->randomBuffSpawnCandidates;
    // The vector is kept between draws to reuse its storage. Its pointers reach into the group's
    // BuffConfigs and are read only during this call.
    candidates.clear();
    for (const BuffConfig& config : group->BuffConfigs)
        if (!run->buffsLookup.count(config.Type) && CanSpawnBuffType(config, config.Type))
            candidates.push_back(&config);
    if (candidates.empty()) return;

    float sum = 0.0f;
    for (const BuffConfig* config : candidates) sum += config->SpawnProbability;
    // Each weight takes a slice of the range from 0 to sum. With weights 3, 1 and 1, a draw of 3.5
    // misses the first slice, becomes 0.5 and falls in the second. Weights need not add up to 1.
    float r = Random::Range(0.0f, sum);
    const BuffConfig* chosen = nullptr;
    for (const BuffConfig* config : candidates) {
        if (r < config->SpawnProbability) {
            chosen = config;
            break;
        }
        r -= config->SpawnProbability;
    }
    // Only peak hour is ever offered free; it also stands in when the draw falls off the end.
    if (chosen && chosen->Type != BuffType::VisitorPeakHour) {
        SpawnBuff(chosen->Type, false);
    } else {
        // Missing data counts as a free offer not yet used.
        const Faunel::Data::GameplayData* data = ZoneData();
        SpawnBuff(BuffType::VisitorPeakHour, !(data && data->BuffFreeOfferUsed));
    }
    // Reached only after a draw with candidates, so an empty draw leaves tutorial mode on for the
    // next one.
    run->inTutorialMode = false;
}

void BuffManager::SpawnBuff(BuffType type, bool isFree) {
    // Overwriting the entry would drop the context that is already live, so a second offer of its
    // type is ignored.
    if (run->buffsLookup.count(type)) return;
    const BuffConfig* config = run->buffConfigGroup ? run->buffConfigGroup->GetItem(type) : nullptr;
    if (!config) {
        Log::Warning("BuffManager: no buff configuration of type " +
                     std::string(EnumToString(type)) + "; not offered");
        return;
    }
    IBuffVisualContainer* container = Container();
    // Without a container the context runs with a null visual, and its timers still end it.
    IBuffVisual* visual = container ? container->SpawnBuff(*config, isFree) : nullptr;
    auto context = std::make_shared<BuffApplicationContext>(*this, *config, visual);
    if (visual) visual->RegisterBuffInstance(context);
    // Stored before Start, so that SelfDestroy finds the context through LiveBuff and can clear
    // its entry.
    run->buffsLookup[type] = context;
    context->Start();
}

void BuffManager::ApplyBuff(BuffType type) {
    RunTally::Add("buffsTaken");
    run->buffInfoSubject.OnNext(Applied(type));
    Faunel::Data::GameplayData* data = ZoneData();
    // Taking any type uses up the free offer, so the offers still showing lose their free look as
    // well.
    if (data && !data->BuffFreeOfferUsed) {
        data->MarkBuffFreeOfferUsed();
        for (auto& [liveType, context] : run->buffsLookup) context->SetFreeState(false);
    }
}

void BuffManager::UnapplyBuff(BuffType type) { run->buffInfoSubject.OnNext(Removed(type)); }

void BuffManager::RemoveBuffInstance(BuffType type, bool /*rescheduleBuffSpawn*/) {
    run->buffsLookup.erase(type);
}

void BuffManager::RemoveAll() {
    // Iterates over a copy because Destroy erases from buffsLookup, which would invalidate the
    // iterator of a loop over the map itself.
    auto live = run->buffsLookup;
    for (auto& [type, context] : live) context->Destroy();
}

BuffManager::BuffApplicationContext* BuffManager::LiveBuff(BuffType type) const {
    auto found = run->buffsLookup.find(type);
    return found == run->buffsLookup.end() ? nullptr : found->second.get();
}

void BuffManager::OnDestroy() {
    // Ends the contexts while the subject and the lookup still exist, so applied buffs get their
    // removal published.
    RemoveAll();
    run->spawnRoutine.Stop();
}
