/*
 * Times writing and reading a large saved game as JSON text. A document is built by hand as a JSON
 * tree, dumped to text and read into a GameplayData; the write benchmark serializes that object
 * over and over. The three read benchmarks first write the object back to text and then time a
 * direct read, a field-by-field read and a bare parse of it. Since all three work on the same
 * text, their times can be set against each other. Building the document stays outside every timed
 * loop.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "game/persistence/GameplayData.h"

using Faunel::Data::GameplayData;

namespace {

Json::Value Unlock(bool unlocked, int price) {
    return Json::Value{{"Unlocked", unlocked}, {"UnlockPrice", price}};
}

Json::Value Upgrade(int level, int price) {
    return Json::Value{{"CurrentUpgradeLevel", level}, {"NextUpgradePrice", price}};
}

// The index varies the fields so that records differ: site 3 is locked at price 300 with its
// animation not yet shown, while site 4 is unlocked at 400 with it shown.
Json::Value Site(int i) {
    return Json::Value{{"ProgressUnlockAnimationShowed", i % 2 == 0},
                       {"SiteUnlockState", Unlock(i % 3 != 0, 100 * i)}};
}

// A zoo well into the game: 60 site records across the maps (20 enclosures, 16 plots of every
// kind, 10 shelves, 6 machines, 4 staff rooms, 4 wrappers), every upgrade bought part way.
std::string SixtySiteDocument() {
    Json::Value doc = Json::Value::object();
    doc["_version"] = 1;
    doc["Money"] = 1234567;
    // The counter runs on through all the loops below, so no identifier appears in two lookups:
    // enclosures take 100000 to 100019, plots 100020 to 100035, and the last wrapper gets 100059.
    int id = 100000;
    for (int i = 0; i < 20; ++i, ++id) {
        Json::Value zoo = Site(i);
        zoo["AnimalCount"] = i % 4;
        zoo["AllAnimalUnlockedOnce"] = i % 5 == 0;
        zoo["CurrentAnimalUnlockState"] = Unlock(false, 250 * i);
        zoo["FoodContainerSlotCount"] = 1 + i % 3;
        doc["zooSiteDataLookup"][std::to_string(id)] = zoo;
    }
    // The null entry makes every fourth plot a plain one, with no _JType and neither the interval
    // nor the slot fields.
    static const char* const kinds[] = {"Grass", "Chicken", "Seaweed", nullptr};
    for (int i = 0; i < 16; ++i, ++id) {
        Json::Value plot = Site(i);
        const char* kind = kinds[i % 4];
        if (kind) plot["_JType"] = kind;
        if (kind && std::string(kind) == "Chicken") {
            plot["ProductionIntervalUpgradeState"] = Upgrade(i % 5, 300 * i);
        } else if (kind) {
            // Plot 6, for example, is a Seaweed one with no slots yet and the next slot priced at
            // 540.
            plot["SlotCount"] = i % 6;
            plot["CurrentSlotUnlockState"] = Unlock(false, 90 * i);
        }
        doc["productionSiteDataLookup"][std::to_string(id)] = plot;
    }
    for (int i = 0; i < 10; ++i, ++id) doc["storageSiteDataLookup"][std::to_string(id)] = Site(i);
    for (int i = 0; i < 6; ++i, ++id)
        doc["transformationSiteDataLookup"][std::to_string(id)] = Site(i);
    for (int i = 0; i < 4; ++i, ++id) {
        Json::Value room = Site(i);
        room["StaffCount"] = i;
        // Falls from 3 to 0 as the staff count rises from 0 to 3.
        room["CurrentAdsWatchCountToHire"] = 3 - i;
        doc["staffSiteDataLookup"][std::to_string(id)] = room;
    }
    for (int i = 0; i < 4; ++i, ++id)
        doc["unlockableWrapperSiteDataLookup"][std::to_string(id)] = Site(i);
    doc["fishingSiteDataLookup"] = Json::Value::object();
    // One pair of upgrade states serves the player and all three staff groups.
    const Json::Value upgrades{{"HandCapacityUpgradeState", Upgrade(3, 900)},
                               {"MovementSpeedUpgradeState", Upgrade(2, 700)}};
    doc["playerData"] = upgrades;
    doc["staffGroupDataList"] = Json::Value::array({upgrades, upgrades, upgrades});
    doc["UnlockProgressLevel"] = 41;
    doc["zoneUnlockStateBitSet"] = Json::Value{{"set", 3}};
    doc["zoneIdleTimes"] = Json::Value::array({0.0, 1834.25, 0.0});
    doc["TutorialFinished"] = true;
    doc["GiftCountdownTimer"] = 312;
    doc["GiftClaimedCount"] = 17;
    doc["BuffFreeOfferUsed"] = true;
    doc["HandTutorialShowed"] = true;
    return doc.dump();
}

std::unique_ptr<GameplayData> LoadedDocument(const std::string& text) {
    auto data = std::make_unique<GameplayData>();
    std::string error;
    // A failed read is only logged. The object is returned as the read left it, so callers get a
    // non-null pointer either way.
    if (!Json::Read(text, *data, error)) Log::Error("bench document unreadable: " + error);
    return data;
}

void BM_WriteGameplayData(benchmark::State& state) {
    const auto data = LoadedDocument(SixtySiteDocument());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = Json::Write(*data);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteGameplayData)->Unit(benchmark::kMicrosecond);

// As a load does it: a freshly constructed object filled from the stored text.
void BM_ReadGameplayData(benchmark::State& state) {
    // Passing through the object first means the timed text is what Json::Write produces, not the
    // handmade document.
    const std::string text = Json::Write(*LoadedDocument(SixtySiteDocument()));
    for (auto _ : state) {
        auto data = std::make_unique<GameplayData>();
        std::string error;
        const bool ok = Json::Read(text, *data, error);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(data.get());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadGameplayData)->Unit(benchmark::kMicrosecond);

// As Database::LoadGameplayData does it: field by field, mending what it cannot use.
void BM_ReadGameplayDataFieldByField(benchmark::State& state) {
    const std::string text = Json::Write(*LoadedDocument(SixtySiteDocument()));
    for (auto _ : state) {
        auto data = std::make_unique<GameplayData>();
        // Declared inside the loop so that issues from one pass do not pile up in the next; its
        // construction is part of the measured time.
        std::vector<Json::Issue> issues;
        std::string error;
        const bool ok = Json::ReadFieldByField(text, *data, issues, error);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(data.get());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadGameplayDataFieldByField)->Unit(benchmark::kMicrosecond);

// The text-to-tree step alone, to tell the reader's own cost from the binding to the records.
void BM_ParseGameplayDataTextOnly(benchmark::State& state) {
    const std::string text = Json::Write(*LoadedDocument(SixtySiteDocument()));
    for (auto _ : state) {
        // The tree is also destroyed within the iteration, so the figure includes freeing it as
        // well as building it.
        Json::Value tree;
        std::string error;
        benchmark::DoNotOptimize(Json::Parse(text, tree, error));
    }
}
BENCHMARK(BM_ParseGameplayDataTextOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
