#pragma once

// Everything of the reactive-streams library in one include.
#include "engine/rx/Disposable.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/TimerScheduler.h"
#include "engine/rx/Timers.h"
#include "engine/rx/Unit.h"
