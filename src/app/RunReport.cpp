#include "app/RunReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayManager.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/sites/Site.h"
#include "game/ui/PlayScreen.h"

namespace {
// Bucket i holds the times up to 2^((i + 1) / BucketsPerDoubling) microseconds.
double BucketTop(int bucket) {
    return std::exp2(static_cast<double>(bucket + 1) / FrameStats::BucketsPerDoubling);
}
}  // namespace

void FrameStats::Add(double micros) {
    if (!(micros > 0)) micros = 0;  // a clock that stepped back, or NaN
    int bucket = 0;
    if (micros > 1) {
        const double position = std::ceil(std::log2(micros) * BucketsPerDoubling) - 1;
        bucket = static_cast<int>(std::clamp(position, 0.0, static_cast<double>(Buckets - 1)));
    }
    ++counts[static_cast<size_t>(bucket)];
    ++count;
    sum += micros;
    largest = std::max(largest, micros);
}

nlohmann::json FrameStats::ToJson() const {
    if (count == 0) return {{"mean", 0}, {"p99", 0}, {"max", 0}};
    // The frame at this rank (from zero) among all frames in order.
    const uint64_t rank =
        std::min(count - 1, static_cast<uint64_t>(static_cast<double>(count) * 0.99));
    uint64_t below = 0;
    double p99 = largest;
    for (int bucket = 0; bucket < Buckets; ++bucket) {
        below += counts[static_cast<size_t>(bucket)];
        if (below > rank) {
            // The last bucket has no top: what is in it is known only by the largest.
            if (bucket < Buckets - 1) p99 = std::min(BucketTop(bucket), largest);
            break;
        }
    }
    return {{"mean", sum / static_cast<double>(count)}, {"p99", p99}, {"max", largest}};
}

namespace {

void AddGameplay(nlohmann::json& report) {
    const GameplayManager* gameplay = GameplayManager::Instance();
    if (!gameplay || !gameplay->Data()) return;
    const auto& data = *gameplay->Data();
    report["money"] = data.Money;
    report["progressLevel"] = data.UnlockProgressLevel;
    report["tutorialFinished"] = data.TutorialFinished;
    const std::vector<Site*> sites = gameplay->Sites();
    report["sitesRegistered"] = sites.size();
    report["enclosures"] = std::count_if(
        sites.begin(), sites.end(), [](const Site* s) { return s->SiteType() == SiteType::Zoo; });
    int animals = 0;
    for (const auto& [id, zoo] : data.ZooSiteDataLookup())
        if (zoo && zoo->SiteUnlockState.Unlocked) animals += zoo->AnimalCount;
    report["animals"] = animals;
    int zones = 0;
    for (int zone = 0; zone < 32; ++zone) zones += data.IsZoneUnlocked(zone) ? 1 : 0;
    report["zonesUnlocked"] = zones;
}

// The counts the game kept as things happened (the visitor counts always there, 0 in a run without
// visitors), every unlock in order with its game second, and the longest stretch of the run in
// which nothing was bought or collected.
void AddTally(nlohmann::json& report, double seconds) {
    for (const char* key : {"visitorsSpawned", "visitorsPaid", "moneyPaidAtCheckout"})
        report[key] = RunTally::Get(key);
    for (const auto& [key, count] : RunTally::All()) report[key] = count;
    nlohmann::json unlocks = nlohmann::json::array();
    for (const RunTally::Unlock& unlock : RunTally::Unlocks())
        unlocks.push_back({{"id", unlock.Id}, {"second", unlock.Second}});
    report["unlocks"] = std::move(unlocks);
    report["longestIdleSeconds"] = RunTally::LongestIdleSeconds(seconds);
}

// What the last frame showed, in screen points (pixels from the bottom-left): where the player
// stood and what the money counter said, so a screenshot can be checked against the game.
void AddScreen(nlohmann::json& report) {
    const Camera* camera = Camera::Main();
    if (GameObject* player = GameObject::FindWithTag("Player"); player && camera) {
        const glm::vec3 viewport =
            camera->WorldToViewportPoint(player->GetTransform()->Position() + glm::vec3(0, 1, 0));
        const glm::vec2 screen = glm::vec2(viewport) * UIScreen::Size();
        report["playerScreen"] = {screen.x, screen.y};
    }
    if (const PlayScreen* play = PlayScreen::Instance())
        if (const Text* label = play->MoneyLabel()) {
            report["moneyLabel"] = std::string(label->GetText());
            const UIRect rect = label->GetRectTransform()->ScreenRect();
            report["moneyLabelRect"] = {rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y};
        }
}

}  // namespace

namespace RunReport {

nlohmann::json Build(double seconds, int64_t frames, const FrameStats& stats, bool windowed) {
    nlohmann::json report = {
        {"seconds", seconds}, {"frames", frames}, {"frameMicros", stats.ToJson()}};
    if (const GameManager* game = GameManager::DirectInstance())
        report["zone"] = static_cast<int>(game->Data.User.CurrentGameplaySceneIndex);
    AddGameplay(report);
    AddTally(report, seconds);
    if (windowed) AddScreen(report);
    return report;
}

bool Write(const std::string& path, const nlohmann::json& report) {
    if (path.empty()) return true;
    const std::string text = report.dump(2) + "\n";
    if (path == "-") {
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        if (std::fflush(stdout) != 0 || !written) {
            std::fprintf(stderr, "menagerie: cannot write the report to standard output\n");
            return false;
        }
        return true;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !(file << text) || !file.flush()) {
        std::fprintf(stderr, "menagerie: cannot write the report to '%s'\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace RunReport
