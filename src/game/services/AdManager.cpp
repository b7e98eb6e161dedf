/*
 * Grants each reward offer synchronously, returning 1 even when the callback is empty.
 */
#include "game/services/AdManager.h"

AdManager& AdManager::Instance() {
    static AdManager instance;
    return instance;
}

int AdManager::ShowAdsReward(const std::function<void(int)>& onRewarded, std::string_view, bool) {
    if (onRewarded) onRewarded(1);
    return 1;
}
