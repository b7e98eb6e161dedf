/*
 * Enabling and pool spawning both restart the timer; Update compares the elapsed seconds with it
 * and hands over to Action.
 */
#include "game/items/AutoDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void AutoDestroy::OnEnable() { timeStart = Time::Seconds(); }

void AutoDestroy::OnSpawned() { timeStart = Time::Seconds(); }

void AutoDestroy::Update() {
    // With a start at 10.0 and timeOut 0.5, 10.5 still waits and 10.6 acts.
    if (Time::Seconds() - timeStart > timeOut) Action();
}

void AutoDestroy::Action() {
    switch (typeDestroy) {
        case TYPE_DESTROY::DISABLE:
            GetGameObject()->SetActive(false);
            break;
        case TYPE_DESTROY::DESPAWN:
            PoolHelper::Despawn(GetGameObject(), Pool, false);
            break;
        case TYPE_DESTROY::DESTROY:
            Object::Destroy(GetGameObject());
            break;
    }
}
