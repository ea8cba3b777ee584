// The player account: tables, balances, the saved record and its reading.
#include "game/account/DataCenter.hpp"

#include <json/json.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/base/JsonDocument.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/SafeFile.hpp"
#include "engine/platform/MessageBox.hpp"
#include "engine/store/KeyValueStore.hpp"
#include "game/account/PlainNumber.hpp"
#include "game/util/UtilConversions.hpp"

namespace velmora {
namespace {

// The static is built the first time this runs, so no other global's start-up order matters.
// sharedCenter() and replaceShared() both work on this one slot.
std::unique_ptr<DataCenter>& sharedSlot() {
  static std::unique_ptr<DataCenter> slot;
  return slot;
}

// The members of the saved record, with the field each one fills.
struct RecordMember {
  const char* name;
  // A pointer to member lets one loop over the table read or write every field, so saving and
  // parsing cannot disagree about names.
  int64_t UserInfo::*field;
};
// recordText() and _parseRecord() both walk this table. A UserInfo field left out of it would be
// neither saved nor read. The names are the stored format: rename one and existing records report
// that member as missing and take its starting value.
constexpr RecordMember kMembers[] = {
    {"BOOSTERS", &UserInfo::boosters},         {"CHIPS", &UserInfo::chips},
    {"DBTIME", &UserInfo::dailyBonusTime},     {"MEGA_JACKPOT", &UserInfo::jackpotMega},
    {"MIDI_JACKPOT", &UserInfo::jackpotMidi},  {"MINI_JACKPOT", &UserInfo::jackpotMini},
    {"XP", &UserInfo::xp},
};

// Copied into newInstallerSymbols only when _read() ends up with no record text. After any other
// start both newInstaller lists stay empty.
constexpr const char* kFreshInstallSymbols[] = {
    "1,1,1,3,4,2,2,2,5,6,3,3,3,7,8,4,4,4,4,4",
    "15,1,7,6,5,6,2,8,13,4,6,3,9,13,3,6,4,10,13,2",
    "10,10,10,10,1,10,10,10,10,2,10,10,10,10,3,10,10,10,10,4",
    "15,1,7,8,5,8,2,8,13,4,8,3,9,13,3,7,4,10,13,2",
};
constexpr int kFreshInstallBonusTypes[] = {-1, 1, -1, 2};

// int64_t is plain long on some platforms, while %lld requires long long.
long long ll(int64_t v) { return static_cast<long long>(v); }

}  // namespace

// ---- lifetime ----------------------------------------------------------------------------------

DataCenter* DataCenter::sharedCenter() {
  auto& slot = sharedSlot();
  // The first call does real work: the constructor reads the record and writes it back before the
  // pointer is returned.
  if (!slot) slot = std::make_unique<DataCenter>(stage::KeyValueStore::shared());
  return slot.get();
}

// Moving into the slot destroys the previous account, so pointers obtained earlier from
// sharedCenter() must no longer be used.
void DataCenter::replaceShared(std::unique_ptr<DataCenter> center) { sharedSlot() = std::move(center); }

DataCenter::DataCenter(stage::KeyValueStore& store) : store_(store), crypter_(store) {
  _fillTables();
  {
    // A copy of a damaged record, the flag of the plain form and the record written back reach the
    // file together.
    stage::KeyValueStore::Batch batch(store_);
    // Must come before _save(), which overwrites the record key: _read() takes the copy of a
    // damaged record while the stored original is still there.
    _read();
    // Writing back also moves an enciphered record to the plain form, since crypt() sets the moved
    // flag along with the plain text.
    _save();
  }
  // Told once: the next start finds the record written back.
  if (!damageNotice_.empty()) stage::MessageBox::show(kDamagedTitle, damageNotice_);
}

UserInfo DataCenter::freshInstallInfo() {
  UserInfo fresh;
  fresh.chips = kDefaultChips;
  fresh.boosters = kDefaultBoosters;
  fresh.dailyBonusTime = 0;
  fresh.xp = 0;
  fresh.jackpotMega = kJackpotMegaStart;
  fresh.jackpotMidi = kJackpotMidiStart;
  fresh.jackpotMini = kJackpotMiniStart;
  return fresh;
}

void DataCenter::_fillTables() {
  // Level thresholds, bet ladder and experience per bet: the rules' tables, kept here as the maps
  // the callers read.
  for (int level = 1; level <= kLevels; ++level) levelTable_[level] = rules::levelThreshold(level);
  betLadder_ = rules::betLadder();
  // Pairs the two ladders by position, so they must have the same length and order. The map is
  // keyed by the bet itself, not by its index.
  for (size_t i = 0; i < betLadder_.size(); ++i) expBonusTable_[betLadder_[i]] = rules::experienceLadder()[i];

  const std::string prefix = "com.velmora.tovalo.";
  const int64_t chips[] = {3300, 6000, 14000, 45000, 125000, 400000};
  const int64_t boosters[] = {20, 55, 110, 325, 700, 1500};
  for (int i = 0; i < 6; ++i) {
    // i = 2 gives the suffix "cp003" with 14000 chips and "bt003" with 110 boosters.
    // purchaseSuccess() looks up the full id, prefix included. The fixed "00" suits single-digit
    // numbers only.
    skuAmounts_[prefix + "cp00" + std::to_string(i + 1)] = chips[i];
    skuAmounts_[prefix + "bt00" + std::to_string(i + 1)] = boosters[i];
  }
}

// ---- saved record ------------------------------------------------------------------------------

std::string DataCenter::recordText(const UserInfo& record) {
  Json::Value root(Json::objectValue);
  // Values go out as decimal text, so a JSON reader that holds numbers as doubles cannot round a
  // large balance.
  for (const RecordMember& m : kMembers) root[m.name] = UtilConversions::int2Str(record.*m.field);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, root) + "\n";
}

std::string DataCenter::recordText() const { return recordText(info); }

// Every change rewrites the whole record. Callers that change several values open a Batch around
// the calls so that the changes reach the file together.
void DataCenter::_save() { crypter_.crypt(kRecordKey, recordText()); }

std::string DataCenter::_keepDamagedRecord(const std::string& stored) {
  std::string key = kDamagedRecordKey;
  // Looks for the first free key: USER_INFO_DAMAGED, then _2, _3 and so on. An earlier copy is
  // therefore never overwritten by a later one.
  for (int n = 2; store_.contains(key); ++n) key = std::string(kDamagedRecordKey) + "_" + std::to_string(n);
  store_.setString(key, stored);
  store_.flush();
  stage::log(">> unreadable account record kept under %s", key.c_str());
  return key;
}

// Every return of false comes before the loop, so info is then untouched and _read() must fill it.
// On true each member in the table has been assigned, either from the text or from the starting
// values.
bool DataCenter::_parseRecord(const std::string& text, std::vector<std::string>& problems) {
  const UserInfo fresh = freshInstallInfo();
  // Exactly kMaxRecordBytes is still accepted. Testing here gives a message with the actual size
  // and spares the parser an oversized text.
  if (text.size() > kMaxRecordBytes) {
    problems.push_back("the record holds " + std::to_string(text.size()) + " bytes, more than " +
                       std::to_string(kMaxRecordBytes));
    return false;
  }
  Json::Value root;
  std::string error;
  stage::JsonLimits limits;
  limits.maxDepth = 4;
  limits.maxBytes = kMaxRecordBytes;
  if (!stage::parseJsonDocument(text, root, error, limits)) {
    problems.push_back("the record is not JSON: " + error);
    return false;
  }
  if (!root.isObject()) {
    problems.push_back("the record is not a JSON object");
    return false;
  }
  for (const RecordMember& m : kMembers) {
    // find() takes the name as a begin and end pointer and returns null for an absent member
    // without adding it, which operator[] on a non-const value would do.
    const Json::Value* value = root.find(m.name, m.name + std::char_traits<char>::length(m.name));
    std::string why;
    if (value == nullptr) {
      why = "is missing";
    } else if (value->isString()) {
      const std::string member = value->asString();
      if (isPlainInteger(member, true)) {
        info.*m.field = UtilConversions::atollEx(member);
        continue;
      }
      why = "holds \"" + stage::quotedForLog(member) + "\", not a whole number within the 64-bit range";
    } else if ((value->type() == Json::intValue || value->type() == Json::uintValue) && value->isInt64()) {
      // The type test before isInt64() matters: isInt64() alone also accepts a real with a whole
      // value, such as 5.0. An unsigned number above the signed limit fails isInt64() and is
      // refused.
      info.*m.field = value->asInt64();
      continue;
    } else {
      Json::StreamWriterBuilder writer;
      writer["indentation"] = "";
      why = "holds " + stage::quotedForLog(Json::writeString(writer, *value)) +
            ", not a whole number within the 64-bit range";
    }
    // Only this member falls back. With CHIPS holding "abc" and XP holding "900", chips take the
    // starting value and xp is still 900.
    info.*m.field = fresh.*m.field;
    problems.push_back(std::string("member ") + m.name + " " + why + "; using " + UtilConversions::int2Str(fresh.*m.field));
  }
  // True means the text was a JSON object, not that it was complete: "{}" returns true with one
  // problem for each member.
  return true;
}

void DataCenter::_read() {
  std::string text = crypter_.decrypt(kRecordKey);
  const UserInfo fresh = freshInstallInfo();
  const std::string file = store_.path().empty() ? std::string("memory") : store_.path();

  // A record row of another kind than text: its bytes are still the record. A copy is kept before
  // the record is written again, and the record is read from them.
  std::string oddRowKey;
  if (text.empty()) {
    // An empty text can mean no record, one that deciphered to nothing, or a row that is not text.
    // This singles out the last case.
    if (std::optional<std::string> raw = store_.unreadableValue(kRecordKey); raw && !raw->empty()) {
      oddRowKey = _keepDamagedRecord(*raw);
      stage::log(">> account record stored as another kind of value; kept under %s and read from it",
                 oddRowKey.c_str());
      // With text filled in, the fresh-install branch below is skipped and these bytes are parsed
      // like any other record.
      text = *raw;
    }
  }

  std::vector<std::string> problems;
  const bool isRecord = !text.empty() && _parseRecord(text, problems);
  // A readable record is shown whole; of anything else only the start.
  stage::log(">> read:%s", (isRecord && problems.empty()) ? text.c_str() : stage::quotedForLog(text).c_str());

  if (text.empty()) {
    // Fresh install. A stored value that deciphered to nothing is kept rather than overwritten.
    const std::string stored = store_.getString(kRecordKey, "");
    info = fresh;
    newInstallerSymbols.assign(std::begin(kFreshInstallSymbols), std::end(kFreshInstallSymbols));
    newInstallerBonusTypes.assign(std::begin(kFreshInstallBonusTypes), std::end(kFreshInstallBonusTypes));
    // Possible only in the enciphered form, as a plain value comes back unchanged. For example, 10
    // decoded bytes make no whole 16-byte block, so decrypt() returns empty text although
    // something is stored.
    if (!stored.empty()) {
      const std::string key = _keepDamagedRecord(stored);
      damageNotice_ = "The saved game could not be read, so the game starts from the beginning. A copy of it is "
                      "kept in " + file + " under the key " + key + ".";
    } else if (!store_.movedAsideTo().empty()) {
      // The store was damaged and its record could not be read back: the copy is the damaged file.
      damageNotice_ = "The saved game was damaged, so the game starts from the beginning. A copy of it is kept in " +
                      store_.movedAsideTo() + ".";
    }
    if (!damageNotice_.empty()) stage::log(">> starting from the defaults: %s", damageNotice_.c_str());
    return;
  }
  for (const std::string& problem : problems) stage::log(">> account record: %s", problem.c_str());
  if (!isRecord) info = fresh;
  // A row of another kind that parsed without problems also leaves here: its copy has been kept,
  // but the player is told nothing because no value was lost.
  if (problems.empty()) return;

  // An odd row was already copied above, so its key is reused rather than making a second copy.
  // Otherwise the value is fetched from the store again, which keeps an enciphered record in its
  // stored form instead of the deciphered text.
  const std::string key = !oddRowKey.empty() ? oddRowKey : _keepDamagedRecord(store_.getString(kRecordKey, text));
  const std::string where = "under the key " + key;
  damageNotice_ = isRecord ? "Part of the saved game could not be read; those values start from the beginning. "
                           : "The saved game could not be read, so the game starts from the beginning. ";
  damageNotice_ += "A copy of it is kept in " + file + " " + where + ".";
  stage::log(">> starting from the defaults: %s", damageNotice_.c_str());
}

// ---- balances ----------------------------------------------------------------------------------

int64_t DataCenter::_add(int64_t a, int64_t b, const char* what) {
  int64_t result = 0;
  if (__builtin_add_overflow(a, b, &result)) {
    // A sum overflows only when both operands have the same sign, so the sign of b tells which
    // limit was crossed. Adding 10 to a value 5 below the maximum gives the maximum.
    result = b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    stage::log(">> %s overflow: %lld + %lld kept at %lld", what, ll(a), ll(b), ll(result));
  }
  return result;
}

int64_t DataCenter::_saturatedAbove(int64_t a, int64_t b, const char* what) {
  const int64_t result = std::numeric_limits<int64_t>::max();
  stage::log(">> %s overflow: %lld - %lld kept at %lld", what, ll(a), ll(b), ll(result));
  return result;
}

void DataCenter::addChips(int64_t amount) {
  info.chips = _add(info.chips, amount, "chips");
  _save();
}

bool DataCenter::subChips(int64_t amount) {
  int64_t result = 0;
  // With 0 chips, subtracting the lowest 64-bit value overflows upwards and is held at the
  // maximum. Any ordinary negative amount simply adds.
  if (__builtin_sub_overflow(info.chips, amount, &result)) {
    // Only subtracting a negative amount can overflow upwards; downwards the result is below zero.
    if (amount > 0) return false;
    result = _saturatedAbove(info.chips, amount, "chips");
  }
  // With 500 chips, 500 is accepted and leaves 0, while 501 gives -1 and is refused before info or
  // the store is touched.
  if (result < 0) return false;
  info.chips = result;
  _save();
  return true;
}

void DataCenter::addBoosters(int64_t amount) {
  stage::log("add booser:%s", UtilConversions::int2Str(amount).c_str());
  info.boosters = _add(info.boosters, amount, "boosters");
  _save();
}

bool DataCenter::subBoosters(int64_t amount) {
  int64_t result = 0;
  if (__builtin_sub_overflow(info.boosters, amount, &result)) {
    if (amount > 0) return false;
    result = _saturatedAbove(info.boosters, amount, "boosters");
  }
  // The sum is worked out in a local first, so a refusal leaves both the balance and the saved
  // record as they were.
  if (result < 0) return false;
  info.boosters = result;
  _save();
  return true;
}

void DataCenter::addXp(int64_t amount) {
  // The level is not saved but derived from xp at each getLevel() call, so this change alone can
  // move the level and the highest bet index.
  info.xp = _add(info.xp, amount, "xp");
  _save();
}

// ---- level and bets ----------------------------------------------------------------------------

int DataCenter::getLevel() const { return rules::levelOf(info.xp); }

int64_t DataCenter::levelThreshold(int level) const { return rules::levelThreshold(level); }

float DataCenter::getLevelProgress() const { return rules::levelProgress(info.xp); }

int64_t DataCenter::getBet(int index) const {
  if (index < 0 || index >= kBets) {
    stage::log(">> getBet: index %d outside 0..%d; using the nearest bet", index, kBets - 1);
    // Index -3 becomes 0, and anything past the end becomes kBets - 1, so the array access below
    // stays in range.
    index = std::clamp(index, 0, kBets - 1);
  }
  return betLadder_[static_cast<size_t>(index)];
}

int DataCenter::getMaxBetIndex() const { return rules::maxBetIndex(getLevel()); }

// Kept in memory only: expBonus is not part of the record, so it is 0 again in a new account until
// this is called.
void DataCenter::setExpBonus(int64_t bet) { expBonus = rules::experiencePerSymbol(bet); }

// ---- hourly bonus, jackpots, scatter -------------------------------------------------------------

void DataCenter::setDaliyBonusTime(int64_t t) {
  info.dailyBonusTime = t;
  _save();
}

// Only works out an amount. Crediting it and moving the bonus time are separate calls for the
// caller to make.
int64_t DataCenter::getDailyBonus(Random& rng) const { return rules::hourlyBonus(rng, getLevel()); }

void DataCenter::addJackpotMega(int64_t a) {
  info.jackpotMega = _add(info.jackpotMega, a, "mega jackpot");
  _save();
}
void DataCenter::addJackpotMidi(int64_t a) {
  info.jackpotMidi = _add(info.jackpotMidi, a, "midi jackpot");
  _save();
}
void DataCenter::addJackpotMini(int64_t a) {
  info.jackpotMini = _add(info.jackpotMini, a, "mini jackpot");
  _save();
}
void DataCenter::resetJackpotMega() {
  info.jackpotMega = kJackpotMegaStart;
  _save();
}
void DataCenter::resetJackpotMidi() {
  info.jackpotMidi = kJackpotMidiStart;
  _save();
}
void DataCenter::resetJackpotMini() {
  info.jackpotMini = kJackpotMiniStart;
  _save();
}

bool DataCenter::canPlaceScatterIcon(Random& rng) const { return rng.below(10) == 1; }

// ---- purchases ---------------------------------------------------------------------------------

void DataCenter::creditRestore(const UserInfo& amounts) {
  // Each add call below saves the whole record by itself. The batch holds those writes together so
  // the file never has the boosters without the chips or experience.
  stage::KeyValueStore::Batch batch(store_);
  addBoosters(amounts.boosters);
  addChips(amounts.chips);
  addXp(amounts.xp);
}

void DataCenter::purchaseSuccess(const std::string& productId) {
  // A product that credits chips and boosters saves both at once.
  stage::KeyValueStore::Batch batch(store_);
  stage::log("sku in dc:%s", stage::quotedForLog(productId).c_str());
  auto amountOf = [&]() -> int64_t {
    const auto it = skuAmounts_.find(productId);
    // An id missing from the table credits 0 rather than failing; find() is used because
    // operator[] would insert an entry.
    return it == skuAmounts_.end() ? 0 : it->second;
  };
  // The tests search the whole id, prefix included, and the first match wins. A new prefix or
  // product name must not contain "cp" or "bt" by accident.
  if (productId.find("cp") != std::string::npos) {
    addChips(amountOf());
  } else if (productId.find("bt") != std::string::npos) {
    addBoosters(amountOf());
  } else if (productId.find("cb001") != std::string::npos) {
    // The bundle has fixed amounts here because skuAmounts_ maps an id to a single number and this
    // product credits two balances.
    addBoosters(100);
    addChips(1000000);
  }
  // Runs after info is updated, so the listener can read the new balances, but while the batch is
  // still open.
  if (purchaseListener != nullptr) purchaseListener->purchaseSucc();
}

}  // namespace velmora
