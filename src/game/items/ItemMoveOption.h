#pragma once

// How an item flies to its next place. Copied on every call, so callers may reuse one.
struct ItemMoveOption {
    static constexpr float DefaultDuration = 0.5f;
    static constexpr float DefaultJumpHeight = 1.25f;

    float Duration = 0.0f;
    float Delay = 0.0f;
    bool Jump = false;
    // Used when Jump is set; 0 or less means DefaultJumpHeight.
    float JumpHeight = 0.0f;
    // Fixed-pose flights only: the item keeps moving with its parent while it flies.
    bool DontReparent = false;
    // The item ends its life (DestroyItemCore) right after landing, after the done action.
    bool DestroyAfterMove = false;

    static constexpr ItemMoveOption Default() {
        ItemMoveOption option;
        option.Duration = DefaultDuration;
        option.Jump = true;
        option.JumpHeight = DefaultJumpHeight;
        return option;
    }
    // Snaps the item onto its target on the first step of its move.
    static constexpr ItemMoveOption Instant() { return ItemMoveOption{}; }
};
