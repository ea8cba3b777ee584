// Extraction of downloaded packs: archives made by the zip command, good and hostile.
#include "game/lobby/PackArchive.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "tests/game/lobby/PackTestSupport.hpp"

namespace velmora {
namespace {

using namespace packtest;

// The members are public because the makers in the archive table below reach them through a
// PackArchiveTest&, which protected access does not allow, even from a derived test class. A test
// fills src, zips it into temp, extracts into storage and then compares what lies on disk.
class PackArchiveTest : public ::testing::Test {
 public:
  void SetUp() override {
    storage = temp.path() / "storage";
    src = temp.path() / "src";
    outside = temp.path() / "outside";
    fs::create_directories(storage);
    // The folder exists before extraction, so an entry that climbs out of storage has a real place
    // to land, and expectUntouched() would find it there.
    fs::create_directories(outside);
    // The installed copy of the pack.
    writeFile(storage / "ass-wm-3/wm/gfx/old.png", "installed");
  }
  // The pack's files as the server has them.
  void makeSource() {
    // Neither file is named old.png. An extraction that merged into the installed copy instead of
    // replacing it would leave old.png behind and show up in the file list.
    writeFile(src / "ass-wm-3/wm/gfx/img_wm3_slots_bg.png", "new picture");
    writeFile(src / "ass-wm-3/wm/sfx/bg3.mp3", std::string(20000, 'x'));
  }
  bool extract(const fs::path& zip, const PackLimits& limits = {}) {
    // The storage folder goes in with its trailing slash. The pack folder's name is the one that
    // entries must lie under; with default limits the small test packs pass.
    return extractPackage(zip.string(), storage.string() + "/", "ass-wm-3", limits);
  }
  // The installed copy is as it was and nothing was written anywhere else.
  void expectUntouched() {
    // The listing names folders too, with a trailing slash, so the comparison covers directories
    // that were added or lost as well as files.
    EXPECT_EQ(filesBelow(storage),
              (std::vector<std::string>{"ass-wm-3/", "ass-wm-3/wm/", "ass-wm-3/wm/gfx/", "ass-wm-3/wm/gfx/old.png"}));
    EXPECT_EQ(readFile(storage / "ass-wm-3/wm/gfx/old.png"), "installed");
    EXPECT_TRUE(filesBelow(outside).empty());
  }

  TempFolder temp;
  fs::path storage, src, outside;
  LogLines log;
};

TEST_F(PackArchiveTest, ExtractsAPackAndReplacesTheInstalledCopyWhole) {
  makeSource();
  const fs::path zip = temp.path() / "pack.zip";
  zipUp(src, zip, "ass-wm-3");
  ASSERT_TRUE(extract(zip)) << log.all();
  // The expected list lacks old.png, which was installed by SetUp(): the new pack takes the place
  // of the whole folder.
  EXPECT_EQ(filesBelow(storage),
            (std::vector<std::string>{"ass-wm-3/", "ass-wm-3/wm/", "ass-wm-3/wm/gfx/",
                                      "ass-wm-3/wm/gfx/img_wm3_slots_bg.png", "ass-wm-3/wm/sfx/",
                                      "ass-wm-3/wm/sfx/bg3.mp3"}));
  EXPECT_EQ(readFile(storage / "ass-wm-3/wm/gfx/img_wm3_slots_bg.png"), "new picture");
  EXPECT_EQ(readFile(storage / "ass-wm-3/wm/sfx/bg3.mp3"), std::string(20000, 'x'));
  EXPECT_LT(log.indexOf("start uncompressing"), log.indexOf("end uncompressing"));
  EXPECT_EQ(log.count(">> refused"), 0);
}

TEST_F(PackArchiveTest, StorageFolderWithoutAPackFolderTakesAnyRelativeEntry) {
  makeSource();
  const fs::path zip = temp.path() / "pack.zip";
  zipUp(src, zip, "ass-wm-3");
  // An empty folder name drops the demand for a common top folder. The installed ass-wm-3 is still
  // replaced and not merged, as the missing old.png shows below.
  ASSERT_TRUE(extractPackage(zip.string(), storage.string() + "/", ""));
  EXPECT_EQ(readFile(storage / "ass-wm-3/wm/gfx/img_wm3_slots_bg.png"), "new picture");
  EXPECT_FALSE(fs::exists(storage / "ass-wm-3/wm/gfx/old.png"));
}

// One hostile or damaged archive: how it is made and the line its refusal logs.
struct Hostile {
  const char* name;
  // Builds the archive at the given path from the fixture's folders. Whatever it puts into the
  // outside folder it must remove again, since expectUntouched() expects that folder to be empty.
  std::function<void(PackArchiveTest&, const fs::path& zip)> make;
  // A part of the log line is enough, which leaves out variable pieces such as an error code or
  // the counted entries.
  const char* logged;
  // In order: the bytes one entry may hold, the bytes of the entries together, and the number of
  // entries. Cases that test something else keep the defaults.
  PackLimits limits{};
};

TEST_F(PackArchiveTest, RefusesHostileAndDamagedArchivesAndKeepsTheInstalledCopy) {
  const std::vector<Hostile> cases = {
      {"an entry climbing out with ..",
       [](PackArchiveTest& t, const fs::path& zip) {
         t.makeSource();
         writeFile(t.outside / "escape.txt", "escaped");
         // Zipped from inside the pack folder, the name keeps its "../" (and, extracted naively,
         // lands in the outside folder again).
         zipUp(t.src / "ass-wm-3", zip, "../../outside/escape.txt wm");
         // The file was needed only while zip read it. With it gone, its return after the
         // extraction would prove an escape.
         fs::remove(t.outside / "escape.txt");
       },
       "it leads outside the storage folder"},
      {"a .. inside the pack folder's name",
       [](PackArchiveTest& t, const fs::path& zip) {
         writeFile(t.src / "ass-wm-3/aa/evil.png", "evil");
         zipUp(t.src, zip, "ass-wm-3");
         // The new name is as long as the old one, "aa" becoming "..", so the lengths and offsets
         // recorded in the zip stay right and the name is the one thing wrong with it.
         ASSERT_GT(patchBytes(zip, "ass-wm-3/aa/evil.png", "ass-wm-3/../evil.png"), 0);
       },
       "it leads outside the storage folder"},
      {"an absolute name",
       [](PackArchiveTest& t, const fs::path& zip) {
         const fs::path target = t.outside / "abs.txt";
         writeFile(target, "absolute");
         zipUp(t.src.parent_path(), zip, quoted(target));  // zip stores it without the leading "/"
         fs::remove(target);
         const std::string stored = target.string().substr(1);
         // Putting "/" in front and dropping the last character keeps the length: "tmp/x/abs.txt"
         // becomes "/tmp/x/abs.tx", 13 characters both. The archive stays well formed and is
         // refused for its name.
         ASSERT_GT(patchBytes(zip, stored, "/" + stored.substr(0, stored.size() - 1)), 0);
       },
       "it has an absolute name"},
      {"a link entry",
       [](PackArchiveTest& t, const fs::path& zip) {
         t.makeSource();
         fs::create_directory_symlink(t.outside, t.src / "ass-wm-3/wm/link");
         // With -y zip stores the symbolic link itself; without it, zip would follow the link and
         // store what it points to.
         zipUp(t.src, zip, "ass-wm-3", "-ry");
       },
       "it is a link or a special file"},
      {"an entry of another folder",
       [](PackArchiveTest& t, const fs::path& zip) {
         t.makeSource();
         // It sits beside the pack folder in the archive, so the entries of ass-wm-3/ are valid
         // and this single stray one has to cause the refusal of the whole pack.
         writeFile(t.src / "velmora.sqlite", "not a store");
         zipUp(t.src, zip, "ass-wm-3 velmora.sqlite");
       },
       "it lies outside the pack's folder ass-wm-3/"},
      {"an entry larger than an entry may be",
       [](PackArchiveTest& t, const fs::path& zip) {
         // 300000 zero bytes exceed the 100000 allowed for an entry but compress to very little,
         // so the size of the archive gives no hint. The total limit is set far higher to keep it
         // out of play.
         writeFile(t.src / "ass-wm-3/big.bin", std::string(300000, '\0'));
         zipUp(t.src, zip, "ass-wm-3");
       },
       "more than an entry may hold", PackLimits{100000, 1u << 30, 100}},
      {"entries larger together than a pack may be",
       [](PackArchiveTest& t, const fs::path& zip) {
         // Four parts of 40000 bytes pass the entry limit of 100000 one by one. Together they make
         // 160000, and the third part already brings the sum to 120000, over the pack limit.
         for (int i = 0; i < 4; ++i) writeFile(t.src / ("ass-wm-3/part" + std::to_string(i)), std::string(40000, 'z'));
         zipUp(t.src, zip, "ass-wm-3");
       },
       "the entries hold more than a pack may hold", PackLimits{100000, 100000, 100}},
      {"more entries than a pack may have",
       [](PackArchiveTest& t, const fs::path& zip) {
         // The two files alone would stay within three entries; the folder entries that zip adds
         // carry the count past the limit.
         t.makeSource();
         zipUp(t.src, zip, "ass-wm-3");
       },
       "entries, more than 3", PackLimits{100000, 100000, 3}},
      {"a truncated archive",
       [](PackArchiveTest& t, const fs::path& zip) {
         t.makeSource();
         zipUp(t.src, zip, "ass-wm-3");
         // A zip keeps its central directory at the end, so half a file has lost it and can not
         // even be opened.
         fs::resize_file(zip, fs::file_size(zip) / 2);
       },
       "can not open downloaded zip file"},
      {"an entry whose data is damaged",
       [](PackArchiveTest& t, const fs::path& zip) {
         writeFile(t.src / "ass-wm-3/a.txt", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
         // Option 0 stores the data uncompressed, so the letters stand in the archive as written
         // and can be patched. Changing the last one breaks the checksum, which shows up when the
         // entry's data is read.
         zipUp(t.src, zip, "ass-wm-3", "-r0");
         ASSERT_EQ(patchBytes(zip, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYY"), 1);
       },
       "can not read zip file ass-wm-3/a.txt, error code is"},
      {"not an archive at all",
       [](PackArchiveTest&, const fs::path& zip) { writeFile(zip, "<html>502 Bad Gateway</html>"); },
       "can not open downloaded zip file"},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    // Files left from the previous case would be zipped into the next one. The storage folder is
    // not reset, because each refusal has to leave it as it was.
    fs::remove_all(src);
    log.clear();
    const fs::path zip = temp.path() / "hostile.zip";
    // A failed ASSERT inside a maker leaves that lambda only; the checks below still run for the
    // case.
    c.make(*this, zip);
    EXPECT_FALSE(extract(zip, c.limits)) << log.all();
    EXPECT_TRUE(log.has(c.logged)) << log.all();
    EXPECT_FALSE(log.has("end uncompressing"));
    expectUntouched();
  }
}

TEST_F(PackArchiveTest, NamesAreCheckedAgainstThePackFolder) {
  struct Case {
    const char* name;
    const char* folder;
    bool accepted;
  };
  // Names are compared by whole path parts: empty parts and "." are skipped, so
  // "./ass-wm-3//wm/./a.png" lies in ass-wm-3, while "ass-wm-30/a.png" does not, though it begins
  // with the same letters. A part that is exactly ".." is refused even where the path would end up
  // inside.
  const Case cases[] = {
      {"ass-wm-3/", "ass-wm-3", true},
      {"ass-wm-3/wm/gfx/a.png", "ass-wm-3", true},
      {"./ass-wm-3//wm/./a.png", "ass-wm-3", true},
      {"ass-wm-3", "ass-wm-3", false},            // a file in the folder's place
      {"ass-wm-30/a.png", "ass-wm-3", false},
      {"ass-wm-3/../ass-wm-4/a.png", "ass-wm-3", false},
      {"..", "", false},
      {"a/../../b", "", false},
      {"/etc/passwd", "", false},
      {"", "", false},
      {"wm/gfx/a.png", "", true},
      {".download-ass-wm-3.zip", "", false},     // the downloader's own files
      {"wm/..a/b..", "", true},                 // dots inside a name are only a name
  };
  for (const Case& c : cases) {
    // An empty refusal text means that the name is accepted.
    EXPECT_EQ(refusalOfEntryName(c.name, c.folder).empty(), c.accepted) << c.name << " in '" << c.folder << "'";
  }
}

}  // namespace
}  // namespace velmora
