/*
 * Runs the endless spawn-and-wait loop behind the delivery truck as a routine.
 */
#include "game/flow/DeliveryTruckSchedule.h"

#include "engine/routine/RoutineRunner.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/GameplayManager.h"

void DeliveryTruckSchedule::Start() {
    if (routine.IsRunning()) return;
    routine = Routines::Start(&registry, Run());
}

Routine DeliveryTruckSchedule::Run() {
    for (;;) {
        registry.SpawnDeliveryTruck();
        // Fetched anew each round, so a changed interval applies from the next wait. Without a
        // config, a default-built one supplies the interval.
        const GameplayConfig* config = registry.Config();
        co_await WaitForSeconds(config ? config->FoodDeliveryInterval
                                       : GameplayConfig().FoodDeliveryInterval);
    }
}
