#pragma once

#include <functional>
#include <string_view>

// Grants reward offers. Every offer is granted at once: no advertisement is shown and no ad
// network is contacted. The callback runs before ShowAdsReward returns, so callers must accept
// their reward being applied from inside their own button or trigger handler.
class AdManager {
public:
    static AdManager& Instance();
    // Calls `onRewarded(1)` and returns 1. The placement names the offer for reporting only.
    int ShowAdsReward(const std::function<void(int)>& onRewarded, std::string_view placement,
                      bool isAutoLog = true);
};
