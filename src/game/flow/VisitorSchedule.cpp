/*
 * Runs a routine that brings one visitor at a time, and also serves callers who want a group at
 * once. Both ways go through SpawnVisitor, which draws a kind, finds the gate and instantiates the
 * template; a missing piece costs that one visitor while the routine carries on.
 */
#include "game/flow/VisitorSchedule.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/routine/RoutineRunner.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/GameplayManager.h"
#include "game/foundation/RunTally.h"
#include "game/sites/Site.h"
#include "game/sites/SiteKinds.h"

void VisitorSchedule::Start() {
    if (routine.IsRunning()) return;
    routine = Routines::Start(&registry, Run());
}

Routine VisitorSchedule::Run() {
    co_await WaitForSeconds(FirstVisitorDelay);
    for (;;) {
        SpawnVisitor();
        co_await WaitForSeconds(NextWait());
    }
}

float VisitorSchedule::NextWait() const {
    const GameplayConfig* config = registry.Config();
    // Without a config the wait is not drawn: it is the lower end of the default pair.
    if (!config) return GameplayConfig().VisitorSpawnDurationMinMax.x;
    const glm::vec2 pair = registry.BuffPeakHourState() ? config->Buff.VisitorSpawnDurationMinMax
                                                        : config->VisitorSpawnDurationMinMax;
    return Random::Range(pair.x, pair.y);
}

GameObject* VisitorSchedule::SpawnVisitor() {
    const GameplayConfig* config = registry.Config();
    // No config gives no visitor and, unlike the failures below, no log line.
    if (!config) return nullptr;
    const VisitorConfig* kind = config->Visitor.GetRandomWeightedItem();
    if (!kind) {
        WarnOnce("",
                 "VisitorSchedule: the weighted draw gave no visitor kind (are the "
                 "visitorConfigs' SpawnProbability all 0?); no visitor came");
        return nullptr;
    }
    ::Transform* gate = registry.GatePoint();
    if (!gate) {
        WarnOnce("gatePoint", "VisitorSchedule: GameplayManager '" +
                                  registry.GetGameObject()->Name() +
                                  "' has no gatePoint; no visitor came");
        return nullptr;
    }
    AssetDatabase* assets = AssetDatabase::Current();
    // This text is the reason logged when there is no database to ask.
    std::string problem = "no asset database is loaded";
    GameObject* original = assets ? assets->GetTemplate(kind->ObjectPrefab, problem) : nullptr;
    if (!original) {
        // Keyed by the template, so one broken kind does not silence the warning for another.
        WarnOnce(kind->ObjectPrefab, "VisitorSchedule: the visitor template '" +
                                         kind->ObjectPrefab + "' cannot be made (" + problem +
                                         "); no visitor of that kind comes");
        return nullptr;
    }
    GameObject* visitor =
        GameObject::Instantiate(original, gate->Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (visitor) RunTally::Add("visitorsSpawned");
    return visitor;
}

int VisitorSchedule::FreeVisitSlotCount() const {
    int free = 0;
    for (Site* site : registry.Sites())
        if (SiteKindOf(site->SiteType()).Has(SiteRole::Enclosure) && site->CanBeVisited())
            free += std::max(site->GetAvailableVisitSlotCount(), 0);
    // A negative count adds nothing, so one enclosure cannot eat up another's free places.
    return free;
}

int VisitorSchedule::TrySpawnGroupOfVisitors(int visitorCount) {
    // The places are counted once, before anyone comes: 5 asked with 3 free makes 3 tries. A zero
    // or negative request makes none, and a failed try is not made up for.
    const int wanted = std::min(visitorCount, FreeVisitSlotCount());
    int came = 0;
    for (int i = 0; i < wanted; ++i)
        if (SpawnVisitor()) ++came;
    return came;
}

void VisitorSchedule::WarnOnce(const std::string& cause, const std::string& line) {
    if (warned.insert(cause).second) Log::Warning(line);
}
