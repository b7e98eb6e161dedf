#pragma once

// Game-wide settings that do not belong to a zone (`ConfigManager.Game`).
struct GameConfig {
    // The comeback reminder fires this many minutes after leaving, plus thirty.
    int MaxOfflineRemindMinute = 720;
    int DefaultInterAdsShowInterval = 30;
};
