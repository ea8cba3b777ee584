/*
 * Turns the argument list into an Options value in one pass from left to right, then checks how
 * the options combine. Each argument is matched by name, and its value, if it has one, is read
 * through the takeValue lambda, which also moves the loop index past a value standing in the next
 * argument. The first problem found ends the parse with a message and no options. When an option
 * is repeated, the last one wins.
 */
#include "game/app/CommandLine.hpp"

#include <cerrno>
#include <cstdlib>

#include "game/app/DesktopKeys.hpp"
#include "game/app/ServerSettings.hpp"

namespace velmora::app {

namespace {

// Parses a whole decimal integer (optional sign); false on anything else or overflow.
bool parseLong(const std::string& text, long& out) {
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so a value left over from an
  // earlier call would make a good number fail.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // An end still at the start means no digits were read, and an end short of the terminator means
  // trailing text, as in "12x". out is written only after these tests, so a failed call leaves the
  // caller's value alone.
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  out = value;
  return true;
}

// Parses "WxH" with both sides positive and at most 16384.
bool parseWindowSize(const std::string& text, int& width, int& height) {
  // The split is at the first x: "1136x640" gives "1136" and "640". A second x stays in the height
  // text, so "10x20x30" fails when parseLong stops inside "20x30".
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  long w = 0;
  long h = 0;
  if (!parseLong(text.substr(0, x), w) || !parseLong(text.substr(x + 1), h)) return false;
  // The range is tested on the long values, before the casts to int, so the casts cannot change a
  // value. Both outputs are written together or not at all.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Leaves options empty, which is what tells a failed parse from a successful one.
ParsedOptions failure(std::string message) {
  ParsedOptions result;
  result.error = std::move(message);
  return result;
}

}  // namespace

ParsedOptions parseCommandLine(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    // Accept both "--opt value" and "--opt=value".
    if (arg.rfind("--", 0) == 0) {
      // Only the first "=" splits, so a value may hold more of them: "--log=a=b.txt" gives the
      // option "--log" and the value "a=b.txt".
      auto eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        inlineValue = true;
      }
    }
    // Advancing i here keeps the main loop from reading the value as an option of its own. The
    // next argument is taken whatever it looks like: "--seed -5" works, and "--log --headless"
    // names a file "--headless". An empty value counts as missing.
    auto takeValue = [&](std::string& into) -> bool {
      if (inlineValue) {
        into = value;
      } else {
        if (i + 1 >= args.size()) return false;
        into = args[++i];
      }
      return !into.empty();
    };
    auto flag = [&](bool& into) -> bool {
      // Any "=" is refused, so "--headless=1" and "--headless=" are both errors.
      if (inlineValue) return false;
      into = true;
      return true;
    };

    if (arg == "--headless") {
      if (!flag(o.headless)) return failure("option --headless takes no value");
    } else if (arg == "--demo") {
      if (!flag(o.demo)) return failure("option --demo takes no value");
    } else if (arg == "--demo-session") {
      if (!flag(o.demoSession)) return failure("option --demo-session takes no value");
    } else if (arg == "--help" || arg == "-h") {
      // Help does not stop the loop: the remaining arguments are still checked, and "--help
      // --bogus" gives an error.
      o.help = true;
    } else if (arg == "--seed") {
      std::string text;
      long seed = 0;
      if (!takeValue(text)) return failure("option --seed needs a number");
      if (!parseLong(text, seed)) return failure("option --seed: '" + text + "' is not a whole number");
      o.seed = seed;
    } else if (arg == "--data-dir") {
      if (!takeValue(o.dataDir)) return failure("option --data-dir needs a folder");
    } else if (arg == "--assets") {
      if (!takeValue(o.assetsDir)) return failure("option --assets needs a folder");
    } else if (arg == "--script") {
      if (!takeValue(o.scriptFile)) return failure("option --script needs a file");
    } else if (arg == "--log") {
      if (!takeValue(o.logFile)) return failure("option --log needs a file");
    } else if (arg == "--shot-dir") {
      if (!takeValue(o.shotDir)) return failure("option --shot-dir needs a folder");
    } else if (arg == "--machine") {
      if (!takeValue(o.machine)) return failure("option --machine needs a machine name such as slotsaethra");
    } else if (arg == "--config-base" || arg == "--pack-server") {
      std::string text;
      if (!takeValue(text)) return failure("option " + arg + " needs an address such as https://example.com/velmora/");
      // Both address options share this branch, so arg selects the wording here and the field
      // below. A refusal carries its own reason into the message, and asBaseAddress sees only
      // texts that were not refused.
      if (auto refused = refuseBaseAddress(text)) return failure("option " + arg + ": " + *refused);
      (arg == "--config-base" ? o.configBase : o.packServer) = asBaseAddress(text);
    } else if (arg == "--window") {
      std::string text;
      if (!takeValue(text)) return failure("option --window needs a size such as 1136x640");
      if (!parseWindowSize(text, o.windowWidth, o.windowHeight)) {
        return failure("option --window: '" + text + "' is not a size WxH (for example 1136x640)");
      }
      // The size alone cannot show this, since "--window 1136x640" equals the defaults.
      o.windowSizeGiven = true;
    } else if (arg == "--quit-after") {
      std::string text;
      char* end = nullptr;
      if (!takeValue(text)) return failure("option --quit-after needs seconds");
      const double seconds = std::strtod(text.c_str(), &end);
      // Written as !(seconds > 0) because strtod accepts "nan", for which seconds <= 0 would be
      // false and let it through. "inf" and overflowing numbers fail the upper limit.
      if (end == text.c_str() || *end != '\0' || !(seconds > 0) || seconds > 1e6) {
        return failure("option --quit-after: '" + text + "' is not a positive number of seconds");
      }
      o.quitAfter = seconds;
    } else if (arg == "--store") {
      std::string text;
      if (!takeValue(text)) return failure("option --store needs 'accept' or 'decline'");
      if (text == "accept") {
        // Set explicitly, so that a later "accept" undoes an earlier "decline".
        o.storeDeclines = false;
      } else if (text == "decline") {
        o.storeDeclines = true;
      } else {
        return failure("option --store: '" + text + "' is neither 'accept' nor 'decline'");
      }
    } else if (arg.rfind("-", 0) == 0) {
      // Quotes args[i], not arg, which has lost its "=value" part by now. The index still points
      // at the offending argument, because no branch has taken a value.
      return failure("unknown option '" + args[i] + "'");
    } else {
      return failure("unexpected argument '" + args[i] + "'");
    }
  }

  // Combinations are tested only after the loop, since "--script" may stand before "--headless".
  if (!o.scriptFile.empty() && !o.headless) {
    return failure("option --script needs --headless");
  }
  if (o.demoSession && !o.headless) {
    return failure("option --demo-session needs --headless");
  }
  // A value above 0 means the option was given: 0 is the default, and the parser refuses it as an
  // argument.
  if (o.quitAfter > 0 && o.headless) {
    return failure("option --quit-after is for window runs (a headless session ends with its script)");
  }
  if (!o.machine.empty() && (o.demo || o.demoSession)) {
    return failure("option --machine excludes --demo and --demo-session");
  }
  if (o.demoSession && !o.scriptFile.empty()) {
    return failure("options --demo-session and --script exclude each other");
  }
  ParsedOptions result;
  result.options = o;
  return result;
}

ParsedOptions parseCommandLine(int argc, const char* const* argv) {
  // Starting at 1 skips the program name. With no further arguments the list is empty and the
  // parse succeeds with the defaults.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseCommandLine(args);
}

std::string usageText(const std::string& programName) {
  // The compiler joins the adjacent literals from " [options]" to the last script line into one,
  // and desktopKeysHelp() is appended at run time. Nothing ties this text to the parser, so a
  // changed option or default must be edited in both places.
  return "usage: " + programName + " [options]\n"
         "  --headless          run without a window on a virtual clock (frames of 1/60 s)\n"
         "  --script FILE       play a session script (with --headless)\n"
         "  --shot-dir DIR      folder for screenshots named without a folder\n"
         "  --log FILE          also write every log line to FILE (a new file each run)\n"
         "  --data-dir DIR      writable folder (default $XDG_DATA_HOME/velmora)\n"
         "  --assets DIR        resource root (default: the build's assets folder)\n"
         "  --config-base URL   where the configuration document \"com.velmora.tovalo\" is fetched from\n"
         "                      (http://, https:// or file:///folder/; default: the build's config folder)\n"
         "  --pack-server URL   the pack server while the configuration names none (same forms;\n"
         "                      default: the build's packserver folder)\n"
         "  --seed S            seed of the random generator (default: the wall clock)\n"
         "  --window WxH        frame size in pixels (default 1136x640; a window without it opens as it\n"
         "                      was left: size, place and full screen)\n"
         "  --store accept|decline  how the sandbox store answers purchases (default accept)\n"
         "  --quit-after SECONDS  end a window run after SECONDS (smoke tests)\n"
         "  --demo              the engine demo scene in place of the game\n"
         "  --machine NS        one reel machine (slotsaethra ... slots4) with its spin button in place\n"
         "                      of the game; with --headless and no --script: one spin, two screenshots\n"
         "  --demo-session      with --headless: a few seconds of the game (of the engine demo with\n"
         "                      --demo) with three screenshots, whose paths are printed\n"
         "  --help              this text\n"
         "settings file DATA-DIR/settings (optional; the command line wins over it), one key a line:\n"
         "  config-base = URL | pack-server = URL      (# starts a comment line; a damaged file is ignored)\n"
         "session scripts, one command a line (points of the 960x640 layout area, origin bottom left):\n"
         "  wait SECONDS | tap X Y | hold X Y SECONDS | drag X1 Y1 X2 Y2 SECONDS | key NAME [SECONDS] |\n"
         "  shot FILE.png | bridge NAME key=value ... | quit      (# starts a comment line)\n" +
         desktopKeysHelp();
}

}  // namespace velmora::app
