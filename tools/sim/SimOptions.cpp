/*
 * Turns the argument list into a filled SimOptions or a refusal message, and builds the help text.
 * Parsing takes two passes: the first checks each argument against the table in flags() and
 * gathers names and values as text in a map, the second goes through that map option by option,
 * converts the values, checks their ranges and fills the fields. The order of the second pass
 * matters, because later options look at fields set earlier, such as the machine, the scope and
 * the checkpoint file. Bad input comes back as a returned message, not as an exception.
 */
#include "tools/sim/SimOptions.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <map>

namespace velmora::sim {

namespace {

// A whole number in decimal, optionally with a power of ten ("100000000", "1e8"); none when the text
// is anything else or does not fit.
std::optional<int64_t> wholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  // A lone sign, a leading blank and a bare "e8" all end here. The cast is needed because isdigit
  // is undefined for negative char values.
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    int digit = text[i] - '0';
    // Tested before multiplying, since signed overflow is undefined. With value at
    // 922337203685477580, a digit 7 gives the limit 922337203685477580 and passes, which makes
    // INT64_MAX itself; a digit 8 gives 922337203685477579 and is refused.
    if (value > (INT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i >= text.size()) return std::nullopt;
    int exponent = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      exponent = exponent * 10 + (text[i] - '0');
      // Checked inside the loop, so a long row of digits cannot overflow the int. 10^18 is the
      // largest power of ten an int64_t holds; the rule looks at the exponent alone, so "0e19" is
      // refused too.
      if (exponent > 18) return std::nullopt;
    }
    for (int e = 0; e < exponent; ++e) {
      // Multiplying one step at a time lets each step be checked: "12e2" goes 12, 120, 1200, while
      // "10e18" is refused at its last step.
      if (value > INT64_MAX / 10) return std::nullopt;
      value *= 10;
    }
  }
  // Text left over refuses the whole number: "1.5" stops at the point, "1e+8" at the plus sign and
  // "1ex" at the x.
  if (i != text.size()) return std::nullopt;
  return negative ? -value : value;
}

// What the first pass must know of an option: whether a value belongs to it, and which commands
// accept it.
struct Flag {
  bool takesValue;
  std::vector<Command> commands;
};

// The table is built on the first call and shared afterwards. An option missing here is refused as
// unknown even if parseOptions has a branch for it, so a new option needs both an entry here and a
// branch there.
const std::map<std::string, Flag>& flags() {
  static const std::map<std::string, Flag> table = {
      {"--machine", {true, {Command::Replay, Command::Rtp, Command::Bench, Command::Journey}}},
      {"--seed", {true, {Command::Replay, Command::Rtp, Command::Bench, Command::Journey}}},
      {"--spins", {true, {Command::Replay, Command::Rtp, Command::Bench}}},
      {"--full-spins", {true, {Command::Bench}}},
      {"--level", {true, {Command::Replay, Command::Rtp, Command::Bench}}},
      {"--bet", {true, {Command::Replay, Command::Rtp}}},
      {"--free", {false, {Command::Replay, Command::Rtp}}},
      {"--fresh-install", {false, {Command::Replay}}},
      {"--threads", {true, {Command::Rtp, Command::Journey}}},
      {"--format", {true, {Command::Rtp, Command::Journey}}},
      {"--path", {true, {Command::Rtp}}},
      {"--scope", {true, {Command::Rtp, Command::Journey}}},
      {"--risk", {true, {Command::Rtp}}},
      {"--double-up", {true, {Command::Rtp}}},
      {"--booster", {true, {Command::Rtp}}},
      {"--spin-seconds", {true, {Command::Rtp}}},
      {"--no-progress", {false, {Command::Rtp}}},
      {"--arrangements", {true, {Command::Rtp}}},
      {"--rng-checks", {false, {Command::Rtp}}},
      {"--plot", {true, {Command::Rtp, Command::Journey}}},
      {"--players", {true, {Command::Journey}}},
      {"--spins-max", {true, {Command::Journey}}},
      {"--hourly-every", {true, {Command::Journey}}},
      {"--out", {true, {Command::Journey}}},
      {"--checkpoint", {true, {Command::Rtp}}},
      {"--checkpoint-every", {true, {Command::Rtp}}},
      {"--stop-after-saves", {true, {Command::Rtp}}},
      {"--verbose", {false, {Command::Replay, Command::Rtp, Command::Bench, Command::Journey}}},
  };
  return table;
}

// Gives the name that starts the error messages. The switch has no default, so a compiler that
// warns about unhandled enumerators can point out a command added later.
const char* commandName(Command c) {
  switch (c) {
    case Command::Replay: return "replay";
    case Command::Rtp: return "rtp";
    case Command::Bench: return "bench";
    case Command::Journey: return "journey";
    case Command::Help: break;
  }
  return "help";
}

// Leaves the options empty, so a half-filled SimOptions never reaches the caller along with an
// error.
ParsedOptions refuse(std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; }

}  // namespace

// The empty title marks an entry of which only the namespace is known; usageText then prints the
// short form of its row.
static std::vector<MachineEntry> entriesOf(const std::vector<std::string>& machines) {
  std::vector<MachineEntry> out;
  for (const std::string& m : machines) out.push_back(MachineEntry{m, {}, {}, {}, 0, 0});
  return out;
}

// With namespaces alone, the table has one name per row and no heading.
std::string usageText(const std::vector<std::string>& machines) { return usageText(entriesOf(machines)); }

// Sorts a copy, so the caller's list keeps its order, formats one row per machine and sets the
// rows into the fixed text.
std::string usageText(const std::vector<MachineEntry>& machines) {
  // Listed by generation and number, as the lobbies show them.
  std::vector<MachineEntry> sorted = machines;
  // Generations compare as text, which puts "classic" before "extended"; the number decides within
  // one. Entries made from bare namespaces tie on both, and the stable sort leaves them in the
  // order given.
  std::stable_sort(sorted.begin(), sorted.end(), [](const MachineEntry& a, const MachineEntry& b) {
    return a.generation != b.generation ? a.generation < b.generation : a.number < b.number;
  });
  std::string table;
  for (const MachineEntry& m : sorted) {
    char row[160];
    if (m.title.empty()) {
      std::snprintf(row, sizeof row, "  %s\n", m.space.c_str());
    } else {
      std::snprintf(row, sizeof row, "  %-9s %-3d %-12s %-14s %-15s %d\n", m.generation.c_str(), m.number, m.space.c_str(),
                    m.title.c_str(), m.shortName.c_str(), m.unlockLevel);
    }
    table += row;
  }
  // The first entry speaks for the whole list when choosing the heading and the hint on names, so
  // a list should not mix entries with and without titles.
  const bool named = !machines.empty() && !machines.front().title.empty();
  return "usage:\n"
         "  velmora-sim replay --machine NS --seed S --spins N [--level L] [--bet B] [--free] [--fresh-install]\n"
         "  velmora-sim rtp --machine NS|all --spins N [--seed S] [--threads T] [--level L] [--bet B] [--free]\n"
         "                  [--format md|json] [--path fast|full] [--arrangements many|one]\n"
         "                  [--rng-checks] [--plot FILE.png] [--no-progress]\n"
         "                  [--scope base|game [--risk take|risk] [--double-up never|once] [--booster none|M]\n"
         "                   [--spin-seconds S]]\n"
         "                  [--checkpoint FILE [--checkpoint-every SECONDS]]\n"
         "  velmora-sim bench [--machine NS|all] [--spins N] [--full-spins N] [--seed S] [--level L]\n"
         "  velmora-sim journey --machine NS|all --players P [--seed S] [--threads T] [--spins-max N]\n"
         "                      [--hourly-every N] [--out wait|stop] [--scope game|base] [--plot FILE.png]\n"
         "                      [--format text|json]\n"
         "  velmora-sim help\n"
         "--verbose (any command): also print the game's log lines (account, slot logic) on stderr\n"
         "machines (--machine takes the namespace or the on-screen name" +
         std::string(named ? ", in any case, words joined by '-' or nothing" : "") + "):\n" +
         (named ? "  generation no. namespace    on-screen name name to type    unlock level\n" : "") + table +
         "numbers may carry a power of ten: --spins 1e8\n";
}

// No resolver is passed on, so --machine has to match a namespace exactly.
ParsedOptions parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& machines) {
  return parseOptions(args, entriesOf(machines));
}

// Returns at the first problem found. The first pass runs to its end before any value is looked
// at, so an unknown option is reported ahead of a bad number that stands before it.
ParsedOptions parseOptions(const std::vector<std::string>& args, const std::vector<MachineEntry>& machines,
                           const MachineResolver& resolve) {
  SimOptions o;
  if (args.empty()) return refuse("no command given; use replay, rtp, bench, journey or help");
  const std::string& cmd = args[0];
  // Help returns before the other arguments are looked at, so "help --anything" still gives help.
  if (cmd == "help" || cmd == "--help" || cmd == "-h") {
    o.command = Command::Help;
    return ParsedOptions{o, {}};
  }
  if (cmd == "replay") {
    o.command = Command::Replay;
  } else if (cmd == "rtp") {
    o.command = Command::Rtp;
  } else if (cmd == "bench") {
    o.command = Command::Bench;
  } else if (cmd == "journey") {
    o.command = Command::Journey;
  } else {
    return refuse("unknown command '" + cmd + "'; use replay, rtp, bench, journey or help");
  }
  const std::string where = std::string(commandName(o.command));

  // Holds the options by name without any inline value. Presence in this map is what "given" means
  // below; a switch is stored with an empty text.
  std::map<std::string, std::string> given;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasInlineValue = false;
    // Splits at the first '=' only: "--plot=a=b.png" gives the name "--plot" and the value
    // "a=b.png". An empty inline value, as in "--plot=", counts as a value here and is left to the
    // second pass.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasInlineValue = true;
    }
    auto it = flags().find(name);
    if (it == flags().end()) return refuse(where + ": unknown option '" + name + "'");
    if (std::find(it->second.commands.begin(), it->second.commands.end(), o.command) == it->second.commands.end()) {
      return refuse(where + ": option " + name + " does not apply to " + where);
    }
    // The inline value is already cut off the name, so "--seed 1 --seed=2" is caught as a repeat.
    if (given.count(name)) return refuse(where + ": option " + name + " is given twice");
    if (it->second.takesValue && !hasInlineValue) {
      if (i + 1 >= args.size()) return refuse(where + ": option " + name + " needs a value");
      // The next argument is taken as it stands, even with a leading dash, which is what lets
      // "--seed -5" work. Advancing i keeps the value from being read as an option.
      value = args[++i];
    } else if (!it->second.takesValue && hasInlineValue) {
      return refuse(where + ": option " + name + " takes no value");
    }
    given[name] = value;
  }

  // Both bounds are inclusive, and unreadable text and a number out of range give the same empty
  // result. Call it only for an option known to be given: indexing the map inserts a missing name,
  // which later count() calls would take as given.
  auto number = [&](const std::string& name, int64_t low, int64_t high) -> std::optional<int64_t> {
    std::optional<int64_t> v = wholeNumber(given[name]);
    if (!v || *v < low || *v > high) return std::nullopt;
    return v;
  };
  // Quotes the value as typed, so "1e99" appears in the message as "1e99".
  auto rangeError = [&](const std::string& name, const std::string& what) {
    return refuse(where + ": " + name + " needs " + what + ", got '" + given[name] + "'");
  };

  // --machine
  if (given.count("--machine")) {
    o.machine = given["--machine"];
    // Replay plays a single machine, so for it "all" is looked up like any other name.
    const bool allowAll = o.command != Command::Replay;
    if (!(allowAll && o.machine == "all")) {
      // An empty std::function throws when called, hence the test. If the resolver finds nothing,
      // the text itself is tried as a namespace.
      std::string space = resolve ? resolve(o.machine) : std::string();
      if (space.empty()) space = o.machine;
      // The name is replaced only by a namespace in the list; otherwise it stays as typed for the
      // error message. With a resolver that maps "zeus" to the listed "slotszeus", o.machine
      // becomes "slotszeus".
      if (std::find_if(machines.begin(), machines.end(), [&](const MachineEntry& m) { return m.space == space; }) != machines.end()) {
        o.machine = space;
      }
    }
    const bool known = std::find_if(machines.begin(), machines.end(), [&](const MachineEntry& m) { return m.space == o.machine; }) != machines.end();
    if (!known && !(allowAll && o.machine == "all")) {
      std::string names;
      for (const MachineEntry& m : machines) {
        names += (names.empty() ? "" : ", ") + m.space + (m.shortName.empty() ? "" : " (" + m.shortName + ")");
      }
      return refuse(where + ": unknown machine '" + o.machine + "'; one of " + names + (allowAll ? ", or all" : ""));
    }
  } else if (o.command == Command::Bench) {
    o.machine = "all";
  } else {
    return refuse(where + ": --machine is required");
  }

  // --seed: srand48 uses the low 32 bits; any value of a long is taken.
  if (given.count("--seed")) {
    // The bounds are those of long, so the cast below loses nothing even where long has 32 bits.
    auto v = number("--seed", LONG_MIN, LONG_MAX);
    if (!v) return rangeError("--seed", "a whole number");
    o.seed = static_cast<long>(*v);
  } else if (o.command == Command::Replay) {
    return refuse(where + ": --seed is required");
  }

  if (given.count("--spins")) {
    // Replay may print zero spins; the other commands need at least one. The lower bound is never
    // negative, so the cast to unsigned keeps the value.
    auto v = number("--spins", o.command == Command::Replay ? 0 : 1, INT64_MAX);
    if (!v) return rangeError("--spins", o.command == Command::Replay ? "a whole number of 0 or more" : "a whole number of at least 1");
    o.spins = static_cast<uint64_t>(*v);
  } else if (o.command == Command::Bench) {
    o.spins = 5000000;
  } else if (o.command == Command::Journey) {
    o.spins = 0;  // a journey counts its spins per player (--spins-max)
  } else {
    return refuse(where + ": --spins is required");
  }
  if (given.count("--full-spins")) {
    auto v = number("--full-spins", 1, INT64_MAX);
    if (!v) return rangeError("--full-spins", "a whole number of at least 1");
    o.fullSpins = static_cast<uint64_t>(*v);
  }
  if (given.count("--level")) {
    auto v = number("--level", 1, 100);
    if (!v) return rangeError("--level", "a level from 1 to 100");
    o.level = static_cast<int>(*v);
  }
  if (given.count("--bet")) {
    auto v = number("--bet", 1, 1000000000);
    if (!v) return rangeError("--bet", "a line bet from 1 to 1000000000");
    o.bet = *v;
  }
  o.freeSpin = given.count("--free") != 0;
  o.freshInstall = given.count("--fresh-install") != 0;
  if (given.count("--threads")) {
    auto v = number("--threads", 1, 1024);
    if (!v) return rangeError("--threads", "a thread count from 1 to 1024");
    o.threads = static_cast<unsigned>(*v);
  }
  if (given.count("--format")) {
    const std::string& f = given["--format"];
    if (f == "md" && o.command != Command::Journey) {
      o.format = Format::Markdown;
    } else if (f == "text" && o.command == Command::Journey) {
      // Format has no value of its own for plain text: a journey's "text" is stored as Markdown,
      // which is also the default.
      o.format = Format::Markdown;
    } else if (f == "json") {
      o.format = Format::Json;
    } else {
      return rangeError("--format", o.command == Command::Journey ? "text or json" : "md or json");
    }
  }
  if (given.count("--path")) {
    const std::string& p = given["--path"];
    if (p == "fast") {
      o.path = EvalPath::Fast;
    } else if (p == "full") {
      o.path = EvalPath::Full;
    } else {
      return rangeError("--path", "fast or full");
    }
  }
  if (given.count("--scope")) {
    const std::string& v = given["--scope"];
    if (v == "base") {
      o.scope = Scope::Base;
    } else if (v == "game") {
      o.scope = Scope::Game;
    } else {
      return rangeError("--scope", "base or game");
    }
  }
  // Needs o.scope as parsed just above. The table gives these four options to rtp alone, so the
  // journey default set further down does not affect them.
  for (const char* gameOnly : {"--risk", "--double-up", "--booster", "--spin-seconds"}) {
    if (given.count(gameOnly) && o.scope != Scope::Game) return refuse(where + ": " + gameOnly + " needs --scope game");
  }
  if (o.scope == Scope::Game && o.freeSpin) return refuse(where + ": --scope game plays paid spins; --free is for the base game");
  if (given.count("--risk")) {
    const std::string& v = given["--risk"];
    if (v == "take") {
      o.riskToEnd = false;
    } else if (v == "risk") {
      o.riskToEnd = true;
    } else {
      return rangeError("--risk", "take or risk");
    }
  }
  if (given.count("--double-up")) {
    const std::string& v = given["--double-up"];
    if (v == "never") {
      o.doubleUpOnce = false;
    } else if (v == "once") {
      o.doubleUpOnce = true;
    } else {
      return rangeError("--double-up", "never or once");
    }
  }
  if (given.count("--booster")) {
    if (given["--booster"] == "none") {
      // No booster is stored as a multiple of 1, so the numeric form starts at 2 and "--booster 1"
      // is refused.
      o.boosterMultiple = 1;
    } else {
      auto v = number("--booster", 2, 100);
      if (!v) return rangeError("--booster", "none or a multiple from 2 to 100");
      o.boosterMultiple = static_cast<int>(*v);
    }
  }
  if (given.count("--spin-seconds")) {
    auto v = number("--spin-seconds", 1, 86400);
    if (!v) return rangeError("--spin-seconds", "seconds from 1 to 86400");
    o.spinSeconds = static_cast<int>(*v);
  }
  if (given.count("--arrangements")) {
    const std::string& a = given["--arrangements"];
    if (a == "many") {
      o.manyArrangements = true;
    } else if (a == "one") {
      o.manyArrangements = false;
    } else {
      return rangeError("--arrangements", "many or one");
    }
  }
  o.rngChecks = given.count("--rng-checks") != 0;
  if (given.count("--plot")) {
    o.plot = given["--plot"];
    // An empty name would read as no plot at all, so it is refused instead of dropping the request
    // silently.
    if (o.plot.empty()) return rangeError("--plot", "a file name");
  }
  o.progress = given.count("--no-progress") == 0;
  if (given.count("--checkpoint")) {
    o.checkpoint = given["--checkpoint"];
    if (o.checkpoint.empty()) return rangeError("--checkpoint", "a file name");
    // Relies on --machine having been handled first; for rtp, "all" is still in o.machine at this
    // point.
    if (o.machine == "all") return refuse(where + ": --checkpoint needs one machine, not all (one file per run)");
  }
  if (given.count("--checkpoint-every")) {
    // A non-empty o.checkpoint shows that a file was named, so this check and the one for
    // --stop-after-saves must stay below the --checkpoint branch.
    if (o.checkpoint.empty()) return refuse(where + ": --checkpoint-every needs --checkpoint");
    auto v = number("--checkpoint-every", 0, 86400);
    if (!v) return rangeError("--checkpoint-every", "seconds from 0 to 86400");
    o.checkpointEvery = static_cast<double>(*v);
  }
  if (given.count("--stop-after-saves")) {
    if (o.checkpoint.empty()) return refuse(where + ": --stop-after-saves needs --checkpoint");
    auto v = number("--stop-after-saves", 1, 1000000);
    if (!v) return rangeError("--stop-after-saves", "a count of at least 1");
    o.stopAfterSaves = static_cast<unsigned>(*v);
  }
  o.verbose = given.count("--verbose") != 0;
  if (o.command == Command::Journey) {
    // The field starts as Base, so a typed "--scope base" can be told from the default only by
    // looking in the map.
    if (!given.count("--scope")) o.scope = Scope::Game;  // a journey plays the whole game unless asked
    if (!given.count("--players")) return refuse(where + ": --players is required");
    auto p = number("--players", 1, 4000000);
    if (!p) return rangeError("--players", "a count of players from 1 to 4000000");
    o.players = static_cast<uint64_t>(*p);
    if (given.count("--spins-max")) {
      auto v = number("--spins-max", 1, 300000);
      if (!v) return rangeError("--spins-max", "a count of spins from 1 to 300000");
      o.spinsMax = static_cast<uint64_t>(*v);
    }
    if (given.count("--hourly-every")) {
      // Zero is a valid value here, meaning that no hourly bonus is paid, so the range starts at 0
      // and not at 1.
      auto v = number("--hourly-every", 0, INT64_MAX);
      if (!v) return rangeError("--hourly-every", "a count of spins of 0 (never) or more");
      o.hourlyEvery = static_cast<uint64_t>(*v);
    }
    if (given.count("--out")) {
      const std::string& v = given["--out"];
      if (v == "wait") {
        o.waitWhenOut = true;
      } else if (v == "stop") {
        o.waitWhenOut = false;
      } else {
        return rangeError("--out", "wait or stop");
      }
    }
  }
  return ParsedOptions{o, {}};
}

}  // namespace velmora::sim
