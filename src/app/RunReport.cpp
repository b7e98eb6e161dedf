#include "app/RunReport.h"

#include <algorithm>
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

nlohmann::json FrameStats::ToJson() const {
    if (samples.empty()) return {{"mean", 0}, {"p99", 0}, {"max", 0}};
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double m : sorted) sum += m;
    const size_t p99 =
        std::min(sorted.size() - 1, static_cast<size_t>(static_cast<double>(sorted.size()) * 0.99));
    return {{"mean", sum / static_cast<double>(sorted.size())},
            {"p99", sorted[p99]},
            {"max", sorted.back()}};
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
}

// The counts the game kept as things happened (the visitor counts always there, 0 in a run without
// visitors) and every unlock in order with its game second.
void AddTally(nlohmann::json& report) {
    for (const char* key : {"visitorsSpawned", "visitorsPaid", "moneyPaidAtCheckout"})
        report[key] = RunTally::Get(key);
    for (const auto& [key, count] : RunTally::All()) report[key] = count;
    nlohmann::json unlocks = nlohmann::json::array();
    for (const RunTally::Unlock& unlock : RunTally::Unlocks())
        unlocks.push_back({{"id", unlock.Id}, {"second", unlock.Second}});
    report["unlocks"] = std::move(unlocks);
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
    AddTally(report);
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
