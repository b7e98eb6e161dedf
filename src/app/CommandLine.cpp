/*
 * Turns the argument list into a filled CommandLine in one pass from left to right, then checks
 * the rules that involve several options at once. Options with a value fetch it through a shared
 * helper that also moves the index on, and numbers go through two strict parsers. The first
 * problem ends the parse with false and a message, leaving the result partly filled, so callers
 * should use it only after true. Nothing is printed here; the help text and the errors are handed
 * back to the caller.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace {
// The whole text must be a number: "10s" stops at the s and fails, as do a leading space or plus
// sign. from_chars ignores the locale, so the decimal separator is always a point. It also accepts
// "inf" and "nan", which the isfinite test turns away.
bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The type sets the range: a value that does not fit fails instead of wrapping, and an unsigned
// type refuses a minus sign, so "-1" is no seed.
template <class Int>
bool ParseInt(const std::string& text, Int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

// A string literal, valid for the whole run. Nothing ties it to Parse, so a new option or a
// changed limit has to be written in both.
const char* CommandLine::HelpText() {
    return R"(menagerie - an idle zoo game

Usage:
  menagerie [--data-dir DIR] [--zone N] [--fullscreen] [--windowed WxH]
  menagerie --headless --seconds S [--seed N] [--data-dir DIR]
            [--input-script FILE | --autoplay] [--report FILE|-]
  menagerie --seconds S --screenshot FILE [--autoplay]

Options:
  --data-dir DIR      where the save store lives (default $XDG_DATA_HOME/menagerie,
                      that is ~/.local/share/menagerie)
  --zone N            start in zone N (0 carnivore, 1 herbivore, 2 marine)
  --fullscreen        open the window full screen (F11 toggles it)
  --windowed WxH      window size in pixels (default 1280x720)
  --headless          run without window or sound, as fast as the machine allows,
                      with a fixed frame time of 1/60 s; needs --seconds
  --seconds S         seconds of game time to run, then quit the normal way (saving)
  --seed N            seed of the random generator (default 1)
  --input-script FILE play input from lines in game time: the joystick from
                      "time_seconds horizontal vertical", taps from
                      "time_seconds tap x y" and drags from
                      "time_seconds drag from_x from_y to_x to_y seconds", points being
                      fractions of the screen from its top-left corner (0 to 1)
  --autoplay          let a built-in player drive the joystick from what is on screen:
                      it follows the guide arrow, then keeps the zoo running and buys
                      the cheapest offer it can afford (the same --seed, the same game)
  --report FILE|-     write a JSON report of the run at exit (- is standard output)
  --screenshot FILE   save a PNG of the window after --seconds, then quit
  --help              show this text
)";
}

// args starts at the first option; a program name in front would be refused as an unknown option.
// When an option is repeated, the last value wins.
bool CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out,
                        std::string& error) {
    out = CommandLine{};
    // i is the loop's own index, taken by reference, so the value is skipped as an option. The
    // next argument is taken whatever it looks like, which lets "-" through for --report; "--seed
    // --headless" fails only because the value is no number.
    auto value = [&](size_t& i, const std::string& flag, std::string& v) {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return false;
        }
        v = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Parsing goes on after --help, so an unknown option later in the line is still an error.
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(i, a, v)) return false;
            // NaN is already refused by the parser, so the comparison is enough. Zero is accepted.
            if (!ParseDouble(v, s) || s < 0) {
                error = "--seconds: '" + v + "' is not a number of seconds >= 0";
                return false;
            }
            out.seconds = s;
        } else if (a == "--seed") {
            uint32_t s = 0;
            if (!value(i, a, v)) return false;
            if (!ParseInt(v, s)) {
                error = "--seed: '" + v + "' is not a whole number from 0 to 4294967295";
                return false;
            }
            out.seed = s;
        } else if (a == "--zone") {
            int z = 0;
            if (!value(i, a, v)) return false;
            if (!ParseInt(v, z) || z < 0 || z > 2) {
                error = "--zone: '" + v + "' is not a zone (0, 1 or 2)";
                return false;
            }
            out.zone = z;
        } else if (a == "--windowed") {
            if (!value(i, a, v)) return false;
            size_t x = v.find('x');
            int w = 0, h = 0;
            // A missing x is tested first, because npos + 1 wraps to 0 and the second substr would
            // then return the whole text. In "1280x720x2" the height part is "720x2", which
            // ParseInt refuses. The limits themselves, 160x120 and 16384x16384, are allowed.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 160 || h < 120 || w > 16384 || h > 16384) {
                error = "--windowed: '" + v + "' is not a size like 1280x720";
                return false;
            }
            out.windowWidth = w;
            out.windowHeight = h;
        } else if (a == "--data-dir") {
            if (!value(i, a, out.dataDir)) return false;
            if (out.dataDir.empty()) {
                error = "--data-dir: the directory name is empty";
                return false;
            }
        } else if (a == "--input-script") {
            // Unlike --data-dir, an empty value passes here and for --screenshot, and the checks
            // below then treat the option as not given.
            if (!value(i, a, out.inputScript)) return false;
        } else if (a == "--report") {
            if (!value(i, a, out.reportPath)) return false;
        } else if (a == "--screenshot") {
            if (!value(i, a, out.screenshotPath)) return false;
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    // Help wins over the combination rules, so "--help --headless" succeeds without --seconds.
    if (out.help) return true;
    // These checks wait until the loop is over, so the order of the options does not matter.
    if (out.headless && !out.seconds) {
        error = "--headless needs --seconds S";
        return false;
    }
    if (!out.screenshotPath.empty() && !out.seconds) {
        error = "--screenshot needs --seconds S";
        return false;
    }
    if (out.headless && !out.screenshotPath.empty()) {
        error = "--screenshot needs a window; it cannot be used with --headless";
        return false;
    }
    if (!out.inputScript.empty() && out.autoplay) {
        error = "--input-script and --autoplay cannot be used together";
        return false;
    }
    return true;
}
