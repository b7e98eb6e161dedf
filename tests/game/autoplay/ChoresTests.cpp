/*
 * Hands hand-built snapshots of a zoo to NextChore and checks the name of the plan it returns and
 * the ground points its walk steps lead to. Each case gets a fresh fixture, edits it and the place
 * memory, and states the one chore it expects. The untouched fixture yields "wait", so whatever a
 * case changes is what brings its chore about. No world or application runs here: the snapshot,
 * the memory and a fixed time are all that NextChore is given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/autoplay/Chores.h"

// Which chore the built-in player takes up for what it sees, and where that chore walks it.
namespace {

using Role = ZooSight::StockRole;

// `at` is a point on the ground: its y becomes the world's z and the height stays 0. A stock that
// feeds no animals and makes nothing can leave the last two arguments out.
ZooSight::Stock StockAt(Role role, ItemType kind, glm::vec2 at, int count, int capacity,
                        int animals = 0, ItemType makes = ItemType::Any) {
    ZooSight::Stock stock;
    stock.Role = role;
    stock.Kind = kind;
    stock.Position = {at.x, 0.0f, at.y};
    stock.Count = count;
    stock.Capacity = capacity;
    stock.Animals = animals;
    stock.Makes = makes;
    return stock;
}

// Sets only position, price and the hold flag; the rest of the offer keeps its defaults.
ZooSight::Offer OfferAt(glm::vec2 at, int price, bool hold = false) {
    ZooSight::Offer offer;
    offer.Position = {at.x, 0.0f, at.y};
    offer.Price = price;
    offer.IsHold = hold;
    return offer;
}

// A small zoo: the keeper at the origin, a till, a bin, one enclosure eating red meat and a shelf
// of it, and a grill that turns chickens into cooked chicken nobody eats yet.
ZooSight Zoo() {
    ZooSight sight;
    sight.HandCapacity = 3;
    // The counts leave nothing to do: the till and the poo are at 0 and the trough is full at 3 of
    // 3. The grill has room for 5, but no trough here takes cooked chicken. Raising or lowering
    // one of these counts changes the starting point of every case below.
    sight.Stocks = {
        StockAt(Role::MoneyPile, ItemType::Money, {8, -11}, 0, 50),
        StockAt(Role::Trash, ItemType::Any, {-6, -12}, 0, 99),
        StockAt(Role::Trough, ItemType::RedMeat, {15, 5}, 3, 3, 1),
        StockAt(Role::Poo, ItemType::Poo, {15, 11}, 0, 10),
        StockAt(Role::Supply, ItemType::RedMeat, {-6, -6}, 4, 10),
        StockAt(Role::Intake, ItemType::ChickenMeat, {5, 3}, 0, 5, 0, ItemType::CookedChicken),
    };
    return sight;
}

// The fixture's first stock of `role` (it has one of each).
ZooSight::Stock& Of(ZooSight& sight, Role role) {
    // The reference points into the vector, so a push_back on Stocks may leave it dangling; fetch
    // it again after adding a stock. With a second stock of the same role appended, the fixture's
    // own is still the one found.
    for (ZooSight::Stock& stock : sight.Stocks)
        if (stock.Role == role) return stock;
    // A non-fatal failure is used because gtest's fatal ones only work in functions returning
    // void; the front element merely gives the reference something to refer to.
    ADD_FAILURE() << "no such stock in the fixture";
    return sight.Stocks.front();
}

struct ChoreCase {
    // Becomes the gtest name of the case, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(ZooSight&, PlaceMemory&)> setUp;
    std::string chore;
    // Where the plan's walks go, in order.
    std::vector<glm::vec2> walks;
};

class Chores : public ::testing::TestWithParam<ChoreCase> {};

TEST_P(Chores, TakesUpTheFirstChoreThatAppliesAndWalksWhereItNeeds) {
    const ChoreCase& c = GetParam();
    ZooSight sight = Zoo();
    PlaceMemory memory;
    c.setUp(sight, memory);
    // The time 100.0 is what the deadlines given to Avoid are measured against: 120 and 101 are
    // still ahead, 99 has passed.
    const ChorePlan plan = NextChore(sight, memory, 100.0);
    EXPECT_EQ(plan.Name, c.chore);
    std::vector<glm::vec2> walks;
    // Steps of other kinds are skipped, so a case fixes the route but not what is done at each
    // stop.
    for (const ChoreStep& step : plan.Steps)
        if (step.Type == ChoreStep::Kind::Walk) {
            const glm::vec3 goal = step.Goal();
            // The height is dropped: an arrow at (3, 2, 4) is expected as the walk (3, 4).
            walks.emplace_back(goal.x, goal.z);
        }
    // Fatal, because the loop below indexes both lists by the same counter.
    ASSERT_EQ(walks.size(), c.walks.size()) << plan.Name;
    for (size_t i = 0; i < walks.size(); ++i) {
        EXPECT_FLOAT_EQ(walks[i].x, c.walks[i].x) << "walk " << i;
        EXPECT_FLOAT_EQ(walks[i].y, c.walks[i].y) << "walk " << i;
    }
}

// These repeat the x and z given in Zoo, so moving a stock there means moving it here as well.
const glm::vec2 Till{8, -11}, Bin{-6, -12}, Trough{15, 5}, Poo{15, 11}, Shelf{-6, -6}, Grill{5, 3};

INSTANTIATE_TEST_SUITE_P(
    Priorities, Chores,
    ::testing::Values(
        ChoreCase{"NothingToDoWaitsByTheTill", [](ZooSight&, PlaceMemory&) {}, "wait", {Till}},
        ChoreCase{"TheArrowComesFirst",
                  [](ZooSight& s, PlaceMemory&) {
                      s.Arrow = glm::vec3(3, 2, 4);
                      // An affordable offer and a filled till compete with the arrow, so the case
                      // proves its rank and not just that it is followed.
                      s.Money = 1000;
                      s.Offers = {OfferAt({1, 1}, 10)};
                      Of(s, Role::MoneyPile).Count = 5;
                  },
                  "follow the arrow",
                  {{3, 4}}},
        ChoreCase{"AnArrowGivenUpOnGivesWayToTheRest",
                  [](ZooSight& s, PlaceMemory& m) {
                      s.Arrow = glm::vec3(3, 2, 4);
                      // The place is avoided until 120 and the plan is asked for at 100, so the
                      // arrow is still there but passed over.
                      m.Avoid(*s.Arrow, 120.0);
                      Of(s, Role::MoneyPile).Count = 5;
                  },
                  "collect money",
                  {Till}},
        ChoreCase{
            "TheCheapestOfferTheMoneyCovers",
            [](ZooSight& s, PlaceMemory&) {
                s.Money = 400;
                // With 400 in hand, 300 and 150 are within reach and 900 is not. The 150 wins
                // although the 300 lies much nearer the origin.
                s.Offers = {OfferAt({1, 1}, 300), OfferAt({20, 20}, 150), OfferAt({3, 3}, 900)};
            },
            "buy",
            {{20, 20}}},
        ChoreCase{"OffersBeyondTheMoneyAreLeftForTheTill",
                  [](ZooSight& s, PlaceMemory&) {
                      s.Money = 100;
                      s.Offers = {OfferAt({1, 1}, 300)};
                      Of(s, Role::MoneyPile).Count = 3;
                  },
                  "collect money",
                  {Till}},
        ChoreCase{"AHoldRingCostsNothing",
                  [](ZooSight& s, PlaceMemory&) {
                      s.Offers = {OfferAt({4, -6}, 0, true), OfferAt({1, 1}, 50)};
                  },
                  "take an offer",
                  {{4, -6}}},
        ChoreCase{"PooIsTakenToTheBin",
                  [](ZooSight& s, PlaceMemory&) {
                      Of(s, Role::Poo).Count = 2;
                      // The shelf holds red meat, so feeding is possible too; cleaning has to
                      // outrank it.
                      Of(s, Role::Trough).Count = 0;
                  },
                  "clean",
                  {Poo, Bin}},
        ChoreCase{"HandsFullOfSomethingElseAreEmptiedBeforeThePoo",
                  [](ZooSight& s, PlaceMemory&) {
                      Of(s, Role::Poo).Count = 2;
                      // Grass can't stay in the hands while poo is picked up, hence a first trip
                      // to the bin and a second one with the poo.
                      s.Held = ItemType::Grass;
                      s.HeldCount = 2;
                  },
                  "clean",
                  {Bin, Poo, Bin}},
        ChoreCase{"FoodInHandGoesToItsTroughBeforeThePoo",
                  [](ZooSight& s, PlaceMemory&) {
                      Of(s, Role::Poo).Count = 2;
                      // One of three leaves room for the two in hand, so the plan goes straight to
                      // the trough without a stop at the shelf.
                      Of(s, Role::Trough).Count = 1;
                      s.Held = ItemType::RedMeat;
                      s.HeldCount = 2;
                  },
                  "feed",
                  {Trough}},
        ChoreCase{"AnEmptyTroughIsFilledFromTheShelf",
                  [](ZooSight& s, PlaceMemory&) { Of(s, Role::Trough).Count = 0; },
                  "feed",
                  {Shelf, Trough}},
        ChoreCase{"ATroughWithoutAnimalsIsLeftEmpty",
                  [](ZooSight& s, PlaceMemory&) {
                      Of(s, Role::Trough).Count = 0;
                      Of(s, Role::Trough).Animals = 0;
                  },
                  "wait",
                  {Till}},
        ChoreCase{"AnEmptyShelfFeedsNobody",
                  [](ZooSight& s, PlaceMemory&) {
                      Of(s, Role::Trough).Count = 0;
                      Of(s, Role::Supply).Count = 0;
                  },
                  "wait",
                  {Till}},
        ChoreCase{
            "RawFoodIsGatheredForAMachineWhoseFoodIsEaten",
            [](ZooSight& s, PlaceMemory&) {
                // This trough is what makes the grill's product wanted. No cooked chicken is in
                // stock to fill it, so the plan carries raw chicken to the grill and doesn't visit
                // the trough.
                s.Stocks.push_back(
                    StockAt(Role::Trough, ItemType::CookedChicken, {-15, 5}, 1, 3, 2));
                s.Stocks.push_back(StockAt(Role::Supply, ItemType::ChickenMeat, {-9, 5}, 2, 8));
            },
            "gather",
            {{-9, 5}, Grill}},
        ChoreCase{
            "AMachineWhoseFoodNobodyEatsIsLeftAlone",
            [](ZooSight& s, PlaceMemory&) {
                // The same raw chicken as in the case above, but without a trough for the cooked
                // kind.
                s.Stocks.push_back(StockAt(Role::Supply, ItemType::ChickenMeat, {-9, 5}, 2, 8));
            },
            "wait",
            {Till}},
        ChoreCase{"WhatFeedsNobodyIsThrownAway",
                  [](ZooSight& s, PlaceMemory&) {
                      s.Held = ItemType::CookedChicken;
                      s.HeldCount = 1;
                  },
                  "throw away",
                  {Bin}},
        ChoreCase{"APlaceGivenUpOnIsPassedOver",
                  [](ZooSight& s, PlaceMemory& m) {
                      Of(s, Role::MoneyPile).Count = 3;
                      // One past the current time is enough to rule the till out, which would
                      // otherwise come before feeding.
                      m.Avoid(Of(s, Role::MoneyPile).Position, 101.0);
                      m.Avoid(Of(s, Role::Trough).Position, 99.0);  // already over
                      Of(s, Role::Trough).Count = 0;
                  },
                  "feed",
                  {Shelf, Trough}}),
    [](const ::testing::TestParamInfo<ChoreCase>& info) { return info.param.name; });

}  // namespace
