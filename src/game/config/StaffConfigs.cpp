/*
 * Finds a staff record by kind with a linear scan that skips null entries.
 */
#include "game/config/StaffConfigs.h"

const StaffConfig* StaffConfigGroup::GetItem(StaffType staffType) const {
    for (const auto& config : staffConfigs)
        if (config && config->Type() == staffType) return config.get();
    return nullptr;
}
