// The --input-script reader: any text is a script or one "FILE:LINE: ..." error, and a script
// read gives keys in time order with both values in [-1, 1] at every moment.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/input/ScriptedInputSource.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = ScriptedInputSource::FromText(FuzzSupport::Text(data, size), "script", error);
    if (!script) {
        if (error.rfind("script:", 0) != 0) __builtin_trap();
        return 0;
    }
    const auto& keys = script->Keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& k = keys[i];
        if (!(std::abs(k.Horizontal) <= 1.0f && std::abs(k.Vertical) <= 1.0f)) __builtin_trap();
        if (!std::isfinite(k.Time) || k.Time < 0.0 || (i > 0 && k.Time < keys[i - 1].Time))
            __builtin_trap();
        InputState state;
        script->Sample(k.Time, state);
        if (state.Horizontal != k.Horizontal &&
            (i + 1 == keys.size() || keys[i + 1].Time > k.Time + 1e-3))
            __builtin_trap();
    }
    return 0;
}
