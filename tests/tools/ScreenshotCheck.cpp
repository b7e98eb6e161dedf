// Checks a screenshot of a zone coarsely against what the game reported about that frame:
//   screenshot_check FRAME.png REPORT.json
// The frame must not be blank, the ground must fill much of it, the player must stand near the
// middle and be drawn there, and the money counter must show the reported digits as light ink
// on its frame. Prints every finding; exits 1 when one fails.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

struct Frame {
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    // (x, y) in pixels from the bottom-left, as the game reports screen points.
    const unsigned char* At(int x, int y) const {
        return pixels + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
    }
};

bool IsGround(const unsigned char* p) { return p[1] > p[0] + 20 && p[1] > p[2] + 40; }
bool IsInk(const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

int failures = 0;
void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot_check FRAME.png REPORT.json\n");
        return 2;
    }
    Frame frame;
    int channels = 0;
    frame.pixels = stbi_load(argv[1], &frame.width, &frame.height, &channels, 4);
    if (!frame.pixels) {
        std::fprintf(stderr, "screenshot_check: cannot read '%s'\n", argv[1]);
        return 2;
    }
    std::ifstream reportFile(argv[2]);
    const nlohmann::json report = nlohmann::json::parse(reportFile, nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        std::fprintf(stderr, "screenshot_check: cannot read the report '%s'\n", argv[2]);
        return 2;
    }

    // Not blank: many colours, and not one of them everywhere.
    std::set<unsigned> colours;
    long ground = 0;
    for (int y = 0; y < frame.height; y += 2)
        for (int x = 0; x < frame.width; x += 2) {
            const unsigned char* p = frame.At(x, y);
            colours.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
            ground += IsGround(p);
        }
    const double sampled = double((frame.width + 1) / 2) * double((frame.height + 1) / 2);
    Check(colours.size() > 64, "the frame has " + std::to_string(colours.size()) + " colours");
    const double groundShare = double(ground) / sampled;
    Check(groundShare > 0.3,
          "the ground covers " + std::to_string(int(groundShare * 100)) + "% of the frame");

    // The player: reported near the middle, and drawn there (not ground-coloured).
    const auto& player = report.value("playerScreen", nlohmann::json());
    if (!player.is_array() || player.size() != 2) {
        Check(false, "the report gives the player's screen point");
    } else {
        const double px = player[0].get<double>(), py = player[1].get<double>();
        Check(std::abs(px / frame.width - 0.5) < 0.15 && std::abs(py / frame.height - 0.5) < 0.2,
              "the player stands near the middle (" + std::to_string(int(px)) + ", " +
                  std::to_string(int(py)) + ")");
        long figure = 0, box = 0;
        const int half = std::max(4, frame.height / 40);
        for (int y = int(py) - 2 * half; y <= int(py) + 2 * half; ++y)
            for (int x = int(px) - half; x <= int(px) + half; ++x) {
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                ++box;
                figure += !IsGround(frame.At(x, y));
            }
        Check(box > 0 && figure * 4 > box, "the player is drawn there (" + std::to_string(figure) +
                                               " of " + std::to_string(box) + " pixels)");
    }

    // The money counter: digits in the label, light ink inside its rectangle.
    const std::string label = report.value("moneyLabel", std::string());
    Check(std::regex_match(label, std::regex(R"([0-9][0-9.,]*[KMBT]?)")),
          "the money counter reads \"" + label + "\"");
    const auto& rect = report.value("moneyLabelRect", nlohmann::json());
    if (!rect.is_array() || rect.size() != 4) {
        Check(false, "the report gives the money label's rectangle");
    } else {
        const int x0 = std::max(0, rect[0].get<int>()), y0 = std::max(0, rect[1].get<int>());
        const int x1 = std::min(frame.width - 1, rect[2].get<int>());
        const int y1 = std::min(frame.height - 1, rect[3].get<int>());
        long ink = 0, area = 0;
        int inkedColumns = 0, runs = 0;
        bool inRun = false;
        for (int x = x0; x <= x1; ++x) {
            bool column = false;
            for (int y = y0; y <= y1; ++y) {
                ++area;
                if (IsInk(frame.At(x, y))) {
                    ++ink;
                    column = true;
                }
            }
            inkedColumns += column;
            if (column && !inRun) ++runs;
            inRun = column;
        }
        const double share = area ? double(ink) / double(area) : 0.0;
        Check(share > 0.01 && share < 0.6, "the counter's ink covers " +
                                               std::to_string(int(share * 1000) / 10.0) +
                                               "% of its label");
        // Each digit is its own stroke of columns (commas and points join their neighbours' gaps).
        const int digits = int(
            std::count_if(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }));
        Check(runs >= std::max(1, digits / 2) && runs <= int(label.size()) + 1,
              std::to_string(runs) + " glyph strokes for \"" + label + "\"");
    }
    stbi_image_free(frame.pixels);
    return failures ? 1 : 0;
}
