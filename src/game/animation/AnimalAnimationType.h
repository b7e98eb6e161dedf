#pragma once

#include <array>
#include <cstdint>

#include "game/animation/IAnimationPlayer.h"

// The moves an animal's animation graph knows, asked for by trigger. Animals in enclosures and the
// chickens of a chicken run share the vocabulary and the trigger ids.
enum class AnimalAnimationType : int32_t {
    IdleA = 0,
    IdleB = 1,
    IdleC = 2,
    Walk = 3,
    Eat = 4,
    Spin = 5,
};

inline constexpr int AnimalAnimationTypeCount = 6;

inline constexpr std::array<int32_t, AnimalAnimationTypeCount> AnimalAnimationTriggerIds{
    IAnimationPlayer::ParameterId("Idle A"), IAnimationPlayer::ParameterId("Idle B"),
    IAnimationPlayer::ParameterId("Idle C"), IAnimationPlayer::ParameterId("Walk"),
    IAnimationPlayer::ParameterId("Eat"),    IAnimationPlayer::ParameterId("Spin")};

constexpr int32_t AnimalAnimationTriggerId(AnimalAnimationType type) {
    return AnimalAnimationTriggerIds[static_cast<size_t>(type)];
}
