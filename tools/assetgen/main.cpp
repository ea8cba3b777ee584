// velmora-assets: generates the game's content from assets/manifest into a build folder.
//   velmora-assets --manifest FILE --out DIR [--fonts DIR] [--jobs N] [--stamp FILE] [--list]
// --list prints every file and frame name the manifest produces and exits.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/Generator.hpp"
#include "tools/assetgen/Manifest.hpp"
#include "tools/assetgen/PayTables.hpp"

namespace {

// Status 2 marks a bad command line; failures after the options are read return 1.
int usage() {
  std::fprintf(stderr, "usage: velmora-assets --manifest FILE --out DIR [--fonts DIR] [--jobs N] [--stamp FILE] [--list]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora::assetgen;
  std::string manifestPath, stamp;
  GeneratorOptions options;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances i past the value so that the loop does not take it for an option. A flag at the end
    // of the line gives an empty string, which for --manifest is then caught as missing.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--manifest") manifestPath = value();
    else if (a == "--out") options.outDir = value();
    else if (a == "--fonts") options.fontDir = value();
    else if (a == "--jobs") options.jobs = std::atoi(value().c_str());
    else if (a == "--stamp") stamp = value();
    else if (a == "--list") list = true;
    else return usage();
  }
  // Listing writes no files, so only --list may go without --out.
  if (manifestPath.empty() || (options.outDir.empty() && !list)) return usage();

  std::ifstream in(manifestPath);
  if (!in) {
    std::fprintf(stderr, "velmora-assets: cannot read %s\n", manifestPath.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  ParseResult parsed = parseManifest(text.str(), manifestPath);
  // The checks run even after parse errors and add to the same list, so one run reports the
  // problems of all three steps before it gives up.
  for (auto& e : validate(parsed.manifest, manifestPath)) parsed.errors.push_back(std::move(e));
  for (auto& e : machineContentErrors(parsed.manifest, manifestPath)) parsed.errors.push_back(std::move(e));
  if (!parsed.errors.empty()) {
    for (const auto& e : parsed.errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  // Comes after the checks, so a faulty manifest prints errors and no names.
  if (list) {
    for (const auto& f : parsed.manifest.files()) std::printf("file %s\n", f.c_str());
    for (const auto& f : parsed.manifest.frameNames()) std::printf("frame %s\n", f.c_str());
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  try {
    // Must be set before generate, which receives the pages through the options.
    options.pages = payTablePages(parsed.manifest);
    auto files = generate(parsed.manifest, options);
    Report report = writeFiles(files, options.outDir);
    // The stamp lists what this run produced, so the next run can drop what the manifest lost.
    int removed = 0;
    // The old list has to be read before the stamp is truncated below. On a first run the file
    // does not open, getline fails at once and earlier stays empty.
    if (!stamp.empty()) {
      std::vector<std::string> earlier;
      std::ifstream old(stamp);
      for (std::string line; std::getline(old, line);) earlier.push_back(line);
      removed = removeStale(earlier, files, options.outDir);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string counts;
    // Each kind brings its own leading space, so the text can follow the colon of the report
    // directly.
    for (const auto& [kind, n] : report.counts) counts += " " + kind + "=" + std::to_string(n);
    std::printf("velmora-assets: %zu files (%d changed, %d removed) in %.2f s:%s\n", files.size(), report.written,
                removed, seconds, counts.c_str());
    // Rewritten only once generating, writing and removing have returned: an exception on the way
    // leaves the earlier list in place for the next run. One path per line is the form the getline
    // loop above reads back.
    if (!stamp.empty()) {
      std::ofstream s(stamp, std::ios::trunc);
      for (const auto& f : files) s << f.path << "\n";
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "velmora-assets: %s\n", ex.what());
    return 1;
  }
  return 0;
}
