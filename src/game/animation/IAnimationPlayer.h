#pragma once

#include <cstdint>
#include <string_view>

// The animation player of a figure as the game drives it: named bool, float and trigger
// parameters of its animation graph, and the weights of its layers. Parameters are addressed by
// id, worked out once from the name with ParameterId.
class IAnimationPlayer {
public:
    virtual ~IAnimationPlayer() = default;

    // FNV-1a of the name: stable across runs, so ids may be stored in authored data too.
    static constexpr int32_t ParameterId(std::string_view name) {
        uint32_t hash = 2166136261u;
        for (char c : name) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 16777619u;
        }
        return static_cast<int32_t>(hash);
    }

    virtual void SetBool(int32_t id, bool value) = 0;
    virtual void SetFloat(int32_t id, float value) = 0;
    virtual void SetTrigger(int32_t id) = 0;
    virtual void ResetTrigger(int32_t id) = 0;
    virtual void SetLayerWeight(int layerIndex, float weight) = 0;
};
