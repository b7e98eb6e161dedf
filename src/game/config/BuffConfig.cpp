/*
 * Looks up a boost record by kind with a linear scan.
 */
#include "game/config/BuffConfig.h"

const BuffConfig* BuffConfigGroup::GetItem(BuffType type) const {
    for (const auto& config : BuffConfigs)
        if (config.Type == type) return &config;
    return nullptr;
}
