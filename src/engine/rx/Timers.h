#pragma once

#include <cstdint>

#include "engine/rx/Observable.h"

namespace Rx {

// 0, 1, 2, ... every `periodSeconds` of game time (or unscaled time), counted from subscription.
// Never completes; each subscription has its own count.
Observable<int64_t> Interval(double periodSeconds, bool ignoreTimeScale = false);
// 0 once, `dueSeconds` after subscription, then completion.
Observable<int64_t> Timer(double dueSeconds, bool ignoreTimeScale = false);
// 0 after `dueSeconds`, then 1, 2, ... every `periodSeconds`. Never completes.
Observable<int64_t> Timer(double dueSeconds, double periodSeconds, bool ignoreTimeScale = false);

}  // namespace Rx
