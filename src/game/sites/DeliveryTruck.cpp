/*
 * Drives one truck along the route as a chain of tweens. Awake gathers the references, Start
 * places the truck and hands DeliveryChain to the executor, and the chain yields a turn and a
 * drive per stop, then refills that stop's shelves. The executor's completion destroys the truck;
 * OnDestroy ends whatever is still running.
 */
#include "game/sites/DeliveryTruck.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/sites/DeliveryTruckConfig.h"
#include "game/sites/StorageSite.h"
#include "game/world/GameplayInterfaces.h"

void DeliveryTruck::Awake() {
    run->truckTransform = GetTransform();
    IGameplayManager* manager = IGameplayManager::Instance();
    run->gameplayManager = manager;
    run->truckConfig = manager ? manager->DeliveryTruckConfig() : nullptr;
}

void DeliveryTruck::Start() {
    IGameplayManager* manager = run->gameplayManager.Get();
    // Nothing to deliver to. The whole truck goes, not only its driver: a truck that never drives
    // would stand wherever its template put it for the rest of the visit.
    if (!manager || !manager->HasStorageSite()) {
        Leave();
        return;
    }
    DeliveryTruckConfig* route = run->truckConfig.Get();
    ::Transform* start = route && !route->StopPoints.empty() ? route->StopPoints[0].Get() : nullptr;
    if (!start) {
        Log::Error("DeliveryTruck: '" + GetGameObject()->Name() +
                   "' has no route: the registry's deliveryTruckConfig is missing or has no "
                   "StopPoints[0]");
        Leave();
        return;
    }
    // Stop 0 is used up here, which is why the chain begins at index 1.
    run->truckTransform->SetPositionAndRotation(start->Position(), start->Rotation());
    // The done action goes on before the chain starts: a route without stops still waits.
    run->sequenceExecutor = TweenSequenceExecutor(DeliveryChain());
    Ref<DeliveryTruck> self = this;
    run->sequenceExecutor.OnComplete([self] {
        if (DeliveryTruck* truck = self.Get()) truck->Leave();
    });
    run->sequenceExecutor.StartExecute();
}

TweenGenerator DeliveryTruck::DeliveryChain() {
    for (size_t i = 1;; ++i) {
        // Looked up again at each stop, since frames pass between yields; if the route or the
        // truck is gone, the chain goes straight to the closing wait.
        const DeliveryTruckConfig* route = run->truckConfig.Get();
        ::Transform* truck = run->truckTransform.Get();
        if (!route || !truck || i >= route->StopPoints.size()) break;
        ::Transform* stop = route->StopPoints[i].Get();
        // An empty stop is skipped together with its shelves, yet it keeps its index, so later
        // stops still match their StopPointIndex.
        if (!stop) continue;
        const glm::vec3 to = stop->Position();
        co_yield Tweens::LookAt(truck, to, TurnDegreesPerSecond)
            .SetSpeedBased()
            .SetEase(Ease::Linear);
        // Speed based, so the distance sets the time: 40 units at 8 per second take 5 seconds.
        co_yield Tweens::Move(truck, to, DriveSpeed).SetSpeedBased().SetEase(Ease::InOutSine);
        FillItemSourcesAtStopIndex(static_cast<int>(i));
    }
    // Targeted at this component so that Tweens::Kill(this) in OnDestroy can end it.
    co_yield Tweens::DelayedCall(WaitAfterLastStop, [] {}).SetTarget(this);
}

int DeliveryTruck::FillItemSourcesAtStopIndex(int stopIndex) {
    const DeliveryTruckConfig* route = run->truckConfig.Get();
    if (!route) return 0;
    int added = 0;
    for (StorageSite* shelf : route->GetItemSourcesAtStopPointIndex(stopIndex))
        added += shelf->FillStorage();
    return added;
}

void DeliveryTruck::Leave() { Object::Destroy(GetGameObject()); }

void DeliveryTruck::OnDestroy() {
    // The executor stops first so that it cannot start another step after the running tweens are
    // killed.
    run->sequenceExecutor.Stop();
    if (::Transform* truck = run->truckTransform.Get()) Tweens::Kill(truck);
    Tweens::Kill(this);
}
