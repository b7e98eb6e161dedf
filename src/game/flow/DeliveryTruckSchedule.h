#pragma once

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

class GameplayManager;

// Sends the delivery truck along the zone's route every FoodDeliveryInterval, the first one as
// soon as the schedule starts; a round with no working food source sends none.
class DeliveryTruckSchedule {
public:
    explicit DeliveryTruckSchedule(GameplayManager& registry) : registry(registry) {}
    DeliveryTruckSchedule(const DeliveryTruckSchedule&) = delete;
    DeliveryTruckSchedule& operator=(const DeliveryTruckSchedule&) = delete;

    // Once per scene: a second call leaves the running schedule alone.
    void Start();
    bool IsRunning() const { return routine.IsRunning(); }

private:
    Routine Run();

    GameplayManager& registry;
    RoutineHandle routine;
};
