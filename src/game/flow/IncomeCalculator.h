#pragma once

#include <cstdint>

struct IdleIncomeConfig;
struct OfflineIncomeConfig;
class GameplayManager;

// The money the zoo makes without the player: offline income (a share of the money held, for
// the time the game was closed), idle income (for the time this zone was left while another
// was played, paid into the checkout's pile) and the ATM's payout. The formulas compute in
// single precision and truncate toward zero, as every money formula of the game does.
class IncomeCalculator {
public:
    // What the ATM pays while the tutorial is still running, whatever the zone.
    static constexpr int TutorialATMMoneyAmount = 50;

    explicit IncomeCalculator(GameplayManager& registry) : registry(registry) {}
    IncomeCalculator(const IncomeCalculator&) = delete;
    IncomeCalculator& operator=(const IncomeCalculator&) = delete;

    // Looked at once per run (the first scene claims the session's mark, whether or not it then
    // pays) and only after the tutorial. Returns the amount the time away earned, 0 for none.
    // The offline income popup pays it when the player claims it; without panels it is only told.
    int CheckOfflineIncome();
    // At every zone start after the tutorial: this zone's idle time is taken and reset, and what
    // it earned (with the zone's multiplier) is laid on the checkout's pile. Returns that amount.
    int CheckIdleIncome();
    int CalculateATMMoneyAmount() const;

    // A share of `money` growing from IncomePercentMinMax.x at OfflineTimeMinMax.x seconds away
    // to .y at OfflineTimeMinMax.y; nothing below the minimum time (a clock set back included).
    static int OfflineIncomeAmount(const OfflineIncomeConfig& config, int64_t secondsAway,
                                   int money);
    // Before the zone's multiplier: nothing below the minimum idle time or without staff, else
    // the amount clamped to IdleIncomeMinMax.
    static int IdleIncomeAmount(const IdleIncomeConfig& config, float idleSeconds, int staffCount,
                                int zooSiteCount);
    static int ATMMoneyAmount(int incomeMultiplier, float enclosureWeight, int baseAmount,
                              int extraPerWeight);

private:
    GameplayManager& registry;
};
