// velmora-agreement: plays K paid spins of one machine's real game scene headless and prints what
// the account gained as one JSON line (see AgreementDriver.hpp). scripts/agreement runs it for all
// eleven machines and sets the figures beside the simulator's interval.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.hpp"
#include "tests/e2e/agreement/AgreementDriver.hpp"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: velmora-agreement --machine NS [--spins K] [--seed S] [--level L] [--session-spins N]\n"
               "                         [--spin-seconds S] [--assets DIR] [--search-path DIR]... [--draw] [--verbose]\n");
}

// The whole text has to be a number: "12" passes, "12x" and an empty text do not. out is written
// even on failure.
bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  velmora::agreement::Options o;
  o.resourceRoot = VELMORA_BINARY_DIR "/assets";
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Reads the argument after the option and moves i past it. A missing or malformed number ends
    // the program with code 2, so the callers below use v unchecked.
    auto value = [&](double& out) {
      if (i + 1 >= argc || !number(argv[i + 1], out)) {
        std::fprintf(stderr, "velmora-agreement: %s needs a number\n", arg.c_str());
        usage();
        std::exit(2);
      }
      ++i;
    };
    double v = 0;
    // Without a following argument the test fails and the option ends in the last branch, which
    // reports it as unreadable.
    if (arg == "--machine" && i + 1 < argc) {
      o.machine = argv[++i];
    } else if (arg == "--assets" && i + 1 < argc) {
      o.resourceRoot = argv[++i];
    } else if (arg == "--search-path" && i + 1 < argc) {
      o.searchPaths.emplace_back(argv[++i]);
    } else if (arg == "--spins") {
      value(v);
      // Numbers arrive as double and lose their fraction here: 2.9 plays 2 spins, and 0.5 becomes
      // 0, which the check after the loop refuses.
      o.spins = static_cast<int64_t>(v);
    } else if (arg == "--seed") {
      value(v);
      o.seed = static_cast<long>(v);
    } else if (arg == "--level") {
      value(v);
      o.level = static_cast<int>(v);
    } else if (arg == "--session-spins") {
      value(v);
      o.sessionSpins = static_cast<int64_t>(v);
    } else if (arg == "--spin-seconds") {
      value(v);
      o.spinSeconds = v;
    } else if (arg == "--draw") {
      o.draw = true;
    } else if (arg == "--verbose") {
      verbose = true;
    } else {
      std::fprintf(stderr, "velmora-agreement: cannot read '%s'\n", arg.c_str());
      usage();
      return 2;
    }
  }
  if (o.machine.empty() || o.spins < 1) {
    usage();
    return 2;
  }
  if (!verbose) stage::setLogToStderr(false);
  const velmora::agreement::Result r = velmora::agreement::play(o);
  // Printed after a failed run too, with the spins played so far. Standard output carries only
  // this line; the error goes to stderr as well and the exit code becomes 1, while 2 stands for
  // bad arguments.
  std::printf("%s\n", r.json().c_str());
  if (!r.error.empty()) {
    std::fprintf(stderr, "velmora-agreement: %s: %s\n", o.machine.c_str(), r.error.c_str());
    return 1;
  }
  return 0;
}
