/*
 * Holds the player's save as one JSON object in memory and writes the whole object under a single
 * key of the preference store. Changes to single keys go through Put or DelectData to StoreChange,
 * which stores at once or, inside SaveTogether, leaves one store for the end of the group. Reads
 * go through Member and the tolerant converters, so missing or malformed values come back as
 * defaults. Init has to load the document before writes are accepted. ApplyJsonData swaps the
 * whole document and brings the old one back if the new one cannot be stored and flushed.
 */
#include "game/core/NewGamesPlayersPrefsManagers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewvAccessibilitysPrefs.h"
#include "game/ui/GameToast.h"
#include "online/host/VeltoSdkCloud.h"
#include "online/host/VeltoSdkRecoveryNotice.h"
#include "online/host/VeltoSdkSaveData.h"

using Brambly::Sdk::VeltoSdkCloud;
using Brambly::Sdk::VeltoSdkSaveData;
using Json = NewGamesPlayersPrefsManagers::Json;

namespace {

std::string Dump(const Json& value) {
  // Replace rather than throw on bytes that are not UTF-8: a write must never fail half-way.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The object of `text`, or null for anything else (also text nested too deep to handle safely).
Json ParseText(std::string_view text) { return VeltoSdkSaveData::ParseObject(text).value_or(Json()); }

// The result is a view into the caller's text, so that text must outlive it.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A double holds every 32-bit integer exactly, so the limits are exact here. NaN fails both
// comparisons and is refused.
bool FitsInt(double value) {
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// An integer that fits in 32 bits: a JSON integer, an integral number, or a decimal text ("12", "+3", " -4 ").
std::optional<int> AsInt(const Json& value) {
  // Tested first because is_number_integer is also true for unsigned values, and a very large one
  // read as signed would wrap to a negative number.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(n);
  } else if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (FitsInt(static_cast<double>(n))) return static_cast<int>(n);
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // 3.0 is read as 3 and 3.5 is refused. The range is checked before the cast because casting a
    // double that does not fit in an int is undefined.
    if (std::floor(d) == d && FitsInt(d)) return static_cast<int>(d);
  } else if (value.is_string()) {
    std::string_view text = Trim(value.get_ref<const std::string&>());
    // from_chars does not accept a leading plus, so it is removed here. "+-5" keeps its plus and
    // is therefore refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text has to be used up: "12a" stops before the "a" and is refused, as are blank
    // text and numbers too large for an int.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return n;
  }
  return std::nullopt;
}

// Unlike AsInt, this does not strip a leading plus, so the text "+1.5" gives no value.
std::optional<float> AsFloat(const Json& value) {
  if (value.is_number()) return value.get<float>();
  if (value.is_string()) {
    const std::string_view text = Trim(value.get_ref<const std::string&>());
    float f = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), f);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return f;
  }
  return std::nullopt;
}

std::vector<int> Ints(const Json& array) {
  std::vector<int> numbers;
  if (!array.is_array()) return numbers;
  for (const Json& element : array) {
    // Unreadable elements are dropped and later ones move up: [2, "x", 4] becomes 2, 4.
    if (const auto n = AsInt(element)) numbers.push_back(*n);
  }
  return numbers;
}

}  // namespace

std::string NewGamesPlayersPrefsManagers::CoinToastText(std::int64_t amount) {
  return "coin +" + std::to_string(amount);
}

void NewGamesPlayersPrefsManagers::ShowCoinToast(std::int64_t rise) {
  GameToast::Options options;
  options.mergeKey = CoinToastMergeKey;
  options.amount = rise;
  options.formatter = &CoinToastText;
  GameToast::Show(CoinToastText(rise), options);
}

// A missing key reads as 0, which the sound and music switches take as off, so a new player needs
// these entries to start with both on.
Json NewGamesPlayersPrefsManagers::DefaultDocument() {
  Json document = Json::object();
  document[FirstLogin] = 1;
  document[PlayerCode] = "";
  document[SoundOpen] = 1;
  document[MusicOpen] = 1;
  document[ShockOpen] = 1;
  document[PlayerSkin] = 1;
  return document;
}

void NewGamesPlayersPrefsManagers::Init() {
  tokenNotificationsReady = false;
  // The defaults must be in place before the fetch, which lays the stored members over them and
  // dereferences the document without a check.
  jsonInfo = DefaultDocument();
  FetchJsonData();
}

void NewGamesPlayersPrefsManagers::FetchJsonData() {
  Brambly::Sdk::VeltoSdkRecoveryNotice::CheckLocalStore();
  const std::optional<std::string> stored = engine::PreferenceStore::Instance().Get(SaveDataKey);
  if (stored && !stored->empty()) {
    const Json parsed = ParseText(*stored);
    if (parsed.is_object()) {
      // Stored members win and absent ones keep their default, so a save without a skin entry
      // still gets skin 1.
      for (const auto& member : parsed.items()) (*jsonInfo)[member.key()] = member.value();
    } else if (!KeepUnreadable(*stored)) {
      // The stored text is the player's only copy: leave it where it is rather than write the defaults over it.
      engine::Log::Error("SaveData: stored save document is not a JSON object and could not be kept aside; "
                         "starting from defaults without storing them");
      return;
    }
  }
  // Reached after a normal load, with nothing stored, and once unreadable text has been kept
  // aside. It writes the merged document back, so newly added defaults are stored too.
  StoreChange("loading", SaveDataKey);
}

// Copies the text to the first free key: the base key, then the same with ".1", ".2" and so on.
// False tells the caller that no copy exists and the original must not be overwritten.
bool NewGamesPlayersPrefsManagers::KeepUnreadable(const std::string& text) {
  engine::PreferenceStore& store = engine::PreferenceStore::Instance();
  std::string key = UnreadableSaveDataKey;
  for (int n = 1;; ++n) {
    const std::optional<std::string> kept = store.Get(key);
    if (!kept) break;
    // Without this check, a start that finds the same unreadable text again would add another
    // copy.
    if (*kept == text) return true;  // this very text is already kept
    key = std::string(UnreadableSaveDataKey) + "." + std::to_string(n);
  }
  if (!store.SetString(key, text)) return false;
  // Flushed before returning, because the caller goes on to replace the original text.
  store.Flush();
  engine::Log::Error("SaveData: stored save document is not a JSON object; kept " + std::to_string(text.size()) +
                     " bytes under \"" + key + "\" and starting from defaults");
  Brambly::Sdk::VeltoSdkRecoveryNotice::LocalSaveKeptAside();
  return true;
}

// The cloud side is notified only after the store has accepted the text, so a failed write is not
// announced.
bool NewGamesPlayersPrefsManagers::StoreData() {
  if (!jsonInfo) return false;
  if (!engine::PreferenceStore::Instance().SetString(SaveDataKey, Dump(*jsonInfo))) return false;
  VeltoSdkCloud::NotifyLocalWrite();
  return true;
}

// True means the value is in memory, not that it was stored; StoreChange logs a failed store and
// does not report it here.
bool NewGamesPlayersPrefsManagers::Put(std::string_view key, Json value) {
  if (!jsonInfo) {
    engine::Log::Error("SaveData: write of \"" + std::string(key) + "\" before the save document was loaded; ignored");
    return false;
  }
  (*jsonInfo)[std::string(key)] = std::move(value);
  StoreChange("writing", key);
  return true;
}

void NewGamesPlayersPrefsManagers::StoreChange(std::string_view change, std::string_view key) {
  // Inside a group the change is already in memory, so it is enough to note that a store is owed.
  if (heldStores > 0) {
    storeOwed = true;
    return;
  }
  if (StoreData()) return;
  // The game goes on from what it just wrote, so memory keeps the change; every write stores the whole
  // document, so the next one that commits carries it to the store.
  engine::Log::Error("SaveData: storing the save document failed after " + std::string(change) + " \"" +
                     std::string(key) + "\"; the change is kept in memory and stored with the next write");
}

// Runs the changes with storing held back, then stores once if any of them asked for it. Groups
// may nest: the inner one brings the count from 2 to 1 and returns, and the outermost does the
// store.
void NewGamesPlayersPrefsManagers::SaveTogether(const std::function<void()>& changes) {
  struct Release {
    int& held;
    // Done in a destructor so that the count also drops when the changes throw; otherwise later
    // writes would stay held in memory.
    ~Release() { --held; }
  };
  {
    ++heldStores;
    const Release release{heldStores};
    changes();
  }
  // The inner scope has ended by now, so this group no longer counts itself. A group that changed
  // nothing writes nothing.
  if (heldStores > 0 || !storeOwed) return;
  storeOwed = false;
  StoreChange("writing", "several keys together");
}

// Null means either that no document is loaded or that the key is absent. The pointer leads into
// the document, so use it before the next write, deletion or replacement.
const Json* NewGamesPlayersPrefsManagers::Member(std::string_view key) const {
  if (!jsonInfo) return nullptr;
  const auto found = jsonInfo->find(key);
  return found == jsonInfo->end() ? nullptr : &*found;
}

void NewGamesPlayersPrefsManagers::SaveData(std::string_view key, int value) {
  const bool token = key == PlayerToken;
  // Read before Put overwrites it. Going from 50 to 80 shows a rise of 30; a stored negative
  // balance counts as 0, so -20 to 30 also shows 30.
  const int old = token ? GetBalance() : 0;
  if (Put(key, value) && token && value > old && tokenNotificationsReady) {
    ShowCoinToast(static_cast<std::int64_t>(value) - old);
  }
}

void NewGamesPlayersPrefsManagers::SaveData(std::string_view key, std::string_view value) { Put(key, value); }

void NewGamesPlayersPrefsManagers::SaveData(std::string_view key, float value) { Put(key, value); }

void NewGamesPlayersPrefsManagers::SaveJsonData(std::string_view key, Json value) { Put(key, std::move(value)); }

// An absent key is normal and gives 0 silently, while a value of the wrong kind gives 0 with a
// warning.
int NewGamesPlayersPrefsManagers::GetIntData(std::string_view key) const {
  const Json* value = Member(key);
  if (!value) return 0;
  if (const auto n = AsInt(*value)) return *n;
  engine::Log::Warning("SaveData: \"" + std::string(key) + "\" does not hold a 32-bit integer; read as 0");
  return 0;
}

// Only the value returned is raised to 0; the document keeps the negative number until the next
// balance write.
int NewGamesPlayersPrefsManagers::GetBalance() const {
  const int balance = GetIntData(PlayerToken);
  if (balance >= 0) return balance;
  engine::Log::Warning("SaveData: the diamond balance " + std::to_string(balance) + " is negative; read as 0");
  return 0;
}

float NewGamesPlayersPrefsManagers::GetFloatData(std::string_view key) const {
  const Json* value = Member(key);
  return value ? AsFloat(*value).value_or(0.0f) : 0.0f;
}

std::string NewGamesPlayersPrefsManagers::GetStringData(std::string_view key) const {
  const Json* value = Member(key);
  if (!value) return "";
  // Other types come back as their JSON text, so the number 5 reads as "5". The task methods can
  // therefore also read progress held as a plain object.
  return value->is_string() ? value->get<std::string>() : Dump(*value);
}

// Returns a copy that callers may edit and hand back. Null stands for an absent key, which
// ResumeRoundStream relies on to recognise a save without a stream.
Json NewGamesPlayersPrefsManagers::GetData(std::string_view key) const {
  const Json* value = Member(key);
  return value ? *value : Json();
}

void NewGamesPlayersPrefsManagers::DelectData(std::string_view key) {
  // Also covers a document that is not loaded yet, and avoids a store when there is nothing to
  // delete.
  if (!Member(key)) return;
  jsonInfo->erase(std::string(key));
  StoreChange("deleting", key);
}

void NewGamesPlayersPrefsManagers::SaveMergeNumberInfo(const std::vector<std::vector<int>>& columns) {
  Json list = Json::array();
  for (const auto& column : columns) {
    // Empty columns are left out, so columns 2, empty, 4 are stored as two entries, and an entry's
    // place in the list then differs from its column index.
    if (!column.empty()) list.push_back(column);
  }
  Put(MergeNumberList, std::move(list));
}

std::vector<std::vector<int>> NewGamesPlayersPrefsManagers::GetMergeNumberInfo() const {
  std::vector<std::vector<int>> columns;
  const Json* list = Member(MergeNumberList);
  if (!list || !list->is_array()) return columns;
  for (const Json& column : *list) {
    if (column.is_array()) columns.push_back(Ints(column));
  }
  return columns;
}

// An empty list removes the key instead of storing []. The list readers return an empty vector in
// both cases.
void NewGamesPlayersPrefsManagers::SaveListOrDelete(std::string_view key, Json list) {
  if (list.empty()) {
    DelectData(key);
  } else {
    Put(key, std::move(list));
  }
}

void NewGamesPlayersPrefsManagers::SaveCardNumberInfo(const std::vector<int>& numbers) {
  SaveListOrDelete(CardNumberList, Json(numbers));
}

std::vector<int> NewGamesPlayersPrefsManagers::GetCardNumberInfo() const { return IntList(CardNumberList); }

void NewGamesPlayersPrefsManagers::SaveDiamondInfo(const std::vector<NewDiamondsMergeDatas>& diamonds) {
  Json list = Json::array();
  for (const NewDiamondsMergeDatas& diamond : diamonds) {
    Json cell = Json::object();
    cell[DiamondColumnIndex] = diamond.ColumnIndex;
    cell[DiamondLineIndex] = diamond.LineIndex;
    list.push_back(std::move(cell));
  }
  SaveListOrDelete(DiamondList, std::move(list));
}

std::vector<NewDiamondsMergeDatas> NewGamesPlayersPrefsManagers::GetNewDiamondsMergeDatas() const {
  std::vector<NewDiamondsMergeDatas> diamonds;
  const Json* list = Member(DiamondList);
  if (!list || !list->is_array()) return diamonds;
  for (const Json& cell : *list) {
    if (!cell.is_object()) continue;
    const auto column = cell.find(DiamondColumnIndex);
    const auto line = cell.find(DiamondLineIndex);
    // A diamond needs both coordinates; a record with one missing or unreadable is skipped and the
    // rest are still read.
    if (column == cell.end() || line == cell.end()) continue;
    const auto c = AsInt(*column);
    const auto l = AsInt(*line);
    if (c && l) diamonds.push_back({*c, *l});
  }
  return diamonds;
}

void NewGamesPlayersPrefsManagers::SaveNewvSkinsDatas(const std::vector<int>& numbers) {
  // Written even when empty, unlike the card and diamond lists, so the key stays in the document.
  Put(PlayerSkins, Json(numbers));
}

std::vector<int> NewGamesPlayersPrefsManagers::GetSkinsData() const { return IntList(PlayerSkins); }

std::vector<int> NewGamesPlayersPrefsManagers::IntList(std::string_view key) const {
  const Json* list = Member(key);
  return list ? Ints(*list) : std::vector<int>();
}

// A missing section, a section that is not an object, a missing id and an unreadable number all
// give 0, so first-time counts need no special case.
int NewGamesPlayersPrefsManagers::SubRecordInt(std::string_view section, const std::string& id) const {
  const Json* record = Member(section);
  if (!record || !record->is_object()) return 0;
  const auto found = record->find(id);
  return found == record->end() ? 0 : AsInt(*found).value_or(0);
}

void NewGamesPlayersPrefsManagers::SaveShopData(int goodsId) {
  const std::string id = std::to_string(goodsId);
  Json section = GetData(ShopData);
  if (section.is_null()) section = Json::object();
  // A section of another type is left as it is, because writing a fresh object would destroy
  // whatever it holds.
  if (!section.is_object()) {
    engine::Log::Error("SaveData: \"ShopData\" is not an object; goods count not written");
    return;
  }
  // The first purchase of an id reads 0 and stores 1. The edit is made on a copy, so the document
  // changes only through Put.
  section[id] = SubRecordInt(ShopData, id) + 1;
  Put(ShopData, std::move(section));
}

int NewGamesPlayersPrefsManagers::GetShopGoodsData(int goodsId) const {
  return SubRecordInt(ShopData, std::to_string(goodsId));
}

void NewGamesPlayersPrefsManagers::SaveSignInData(std::string_view signInTime, int count) {
  Json record = Json::object();
  record[SignInTime] = signInTime;
  record[SignInCount] = count;
  Put(SignInData, std::move(record));
}

void NewGamesPlayersPrefsManagers::GetSignInData(std::string& signInTime, int& count) const {
  // Both outputs are reset first, so the caller gets an empty time and 0 on every early exit.
  signInTime.clear();
  count = 0;
  const Json* record = Member(SignInData);
  if (!record || !record->is_object()) return;
  if (const auto time = record->find(SignInTime); time != record->end() && time->is_string()) {
    signInTime = time->get<std::string>();
  }
  count = SubRecordInt(SignInData, SignInCount);
}

void NewGamesPlayersPrefsManagers::SaveSingleSignInData(int index, int count) {
  Json section = GetData(SingleSignInCount);
  if (section.is_null()) section = Json::object();
  if (!section.is_object()) {
    engine::Log::Error("SaveData: \"SingleSignInCount\" is not an object; sign-in count not written");
    return;
  }
  // The count is stored as text, such as "3"; reading works because AsInt accepts decimal text.
  section[std::to_string(index)] = std::to_string(count);
  Put(SingleSignInCount, std::move(section));
}

int NewGamesPlayersPrefsManagers::GetSingleSignInData(int index) const {
  return SubRecordInt(SingleSignInCount, std::to_string(index));
}

void NewGamesPlayersPrefsManagers::SaveTasksData(int index, int count) {
  const std::string text = GetStringData(TasksData);
  // Task progress is a JSON object kept as text inside the save document, so it is parsed, changed
  // and dumped again on each write. Empty text starts a new object, while unreadable text is left
  // untouched.
  Json tasks = text.empty() ? Json::object() : ParseText(text);
  if (!tasks.is_object()) {
    engine::Log::Error("SaveData: \"TasksData\" does not hold a JSON object; task progress not written");
    return;
  }
  tasks[std::to_string(index)] = count;
  Put(TasksData, Dump(tasks));
}

int NewGamesPlayersPrefsManagers::GetNewvTasksDatas(int index) const {
  const Json tasks = ParseText(GetStringData(TasksData));
  if (!tasks.is_object()) return 0;
  const auto found = tasks.find(std::to_string(index));
  return found == tasks.end() ? 0 : AsInt(*found).value_or(0);
}

std::string NewGamesPlayersPrefsManagers::GetRawJsonData() const { return jsonInfo ? Dump(*jsonInfo) : ""; }

bool NewGamesPlayersPrefsManagers::ApplyRawJsonData(std::string_view json) {
  if (!jsonInfo) return false;
  Json parsed = ParseText(json);
  // The text is parsed in full before the current document is touched, so bad input changes
  // nothing.
  return parsed.is_object() && ApplyJsonData(std::move(parsed));
}

bool NewGamesPlayersPrefsManagers::ApplyJsonData(Json document) {
  if (!jsonInfo || !document.is_object()) return false;

  // The old document is held back here because both failure paths below need it.
  Json previous = std::exchange(*jsonInfo, std::move(document));
  // Restores the earlier flag on every way out. It lives until the function returns, so it also
  // covers the store made by RestoreAfterFailedFlush.
  struct RestoreSuppression {
    bool remembered = VeltoSdkCloud::SuppressNotifications;
    ~RestoreSuppression() { VeltoSdkCloud::SuppressNotifications = remembered; }
  } restore;
  VeltoSdkCloud::SuppressNotifications = true;
  // Calls StoreData directly and not StoreChange, because the result is needed here and an open
  // SaveTogether group must not delay the write.
  if (!StoreData()) {
    // Memory and store must agree: the caller was told the replacement failed.
    *jsonInfo = std::move(previous);
    engine::Log::Error("SaveData: replacing the save document failed; the previous document is kept");
    return false;
  }
  // The store accepting the text does not yet put it on disk; success is reported only after the
  // flush.
  if (!VeltoSdkSaveData::FlushStore()) {
    RestoreAfterFailedFlush(std::move(previous));
    return false;
  }
  return true;
}

void NewGamesPlayersPrefsManagers::RestoreAfterFailedFlush(Json previous) {
  // A replacement that is not on disk is reported as failed (a grant must not be finished on it), so the
  // previous document comes back, in memory for sure and in the store when it still takes a write.
  *jsonInfo = std::move(previous);
  // Puts the old text back over the replacement. If this fails too, memory and store differ until
  // a later write stores the document from memory.
  if (StoreData()) {
    engine::Log::Error("SaveData: the replaced save document could not be flushed to disk; the previous document "
                       "is put back");
  } else {
    engine::Log::Error("SaveData: the replaced save document could not be flushed to disk nor the previous one put "
                       "back; the store keeps the replacement until the next write");
  }
}

// Changes memory only; the stored text stays as it is until a later write. Toasts stay off until
// GetNewGamesDatas has read the new balance.
void NewGamesPlayersPrefsManagers::ResetForAccountSwitch() {
  jsonInfo = DefaultDocument();
  tokenNotificationsReady = false;
}

void NewGamesPlayersPrefsManagers::Awake() {
  // Passes a function instead of a pointer, so the instance is looked up when the function is
  // called and not fixed now.
  PlayerSwitches::SetSource([]() -> const PlayerSwitches* { return Existing(); });
}

// Sound counts as on until the document is loaded; after that only a stored 1 means on, so a
// missing or unreadable value means off.
bool NewGamesPlayersPrefsManagers::SoundOn() const { return !IsDataReady() || GetIntData(SoundOpen) == 1; }

bool NewGamesPlayersPrefsManagers::MusicOn() const { return !IsDataReady() || GetIntData(MusicOpen) == 1; }

// Unlike the two switches above, this one is not read from the save document and does not depend
// on its being loaded.
bool NewGamesPlayersPrefsManagers::ReducedMotionOn() const { return NewvAccessibilitysPrefs::ReducedMotion(); }
