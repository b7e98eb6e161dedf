#pragma once

// Easing curves for tweens. Unset stands for the library default, OutQuad; a sequence reads Unset
// as Linear so that its nested tweens keep their own timing.
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased progress for `t` in [0, 1] (clamped). Exactly 0 at 0 and 1 at 1 for every curve, so a
// tween always lands on its end value; Back and Elastic overshoot in between.
float Evaluate(Ease ease, float t);
