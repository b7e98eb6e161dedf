/*
 * A component that limits its object's lifetime: a stored start time is checked on update, and
 * typeDestroy picks how the object goes.
 */
#pragma once

#include <cstdint>

#include "engine/json/JsonTraits.h"
#include "game/foundation/TbMonobehavior.h"
#include "game/items/PoolHelper.h"

enum class TYPE_DESTROY : int32_t { DISABLE = 0, DESPAWN = 1, DESTROY = 2 };

template <>
struct Json::EnumNames<TYPE_DESTROY> {
    static constexpr Json::EnumEntry<TYPE_DESTROY> Entries[] = {{TYPE_DESTROY::DISABLE, "DISABLE"},
                                                                {TYPE_DESTROY::DESPAWN, "DESPAWN"},
                                                                {TYPE_DESTROY::DESTROY, "DESTROY"}};
};

// Removes a short-lived effect object a set time after it was switched on or spawned.
class AutoDestroy : public TbMonobehavior {
public:
    // In seconds, counted from the latest enable or spawn.
    float timeOut = 0.5f;
    TYPE_DESTROY typeDestroy = TYPE_DESTROY::DISABLE;
    // Matters only for DESPAWN, where Action passes it to the pool helper.
    PoolName Pool = PoolName::Item;

    AutoDestroy() = default;
    AutoDestroy(const AutoDestroy&) = default;

    // Acts at once without checking the timer.
    void Action();

    void OnEnable() override;
    void OnSpawned() override;
    void Update() override;

    template <class A>
    void Describe(A& a) {
        a("timeOut", timeOut);
        a("typeDestroy", typeDestroy);
        a("Pool", Pool);
    }

private:
    // Runtime state, left out of Describe.
    double timeStart = 0.0;
};
