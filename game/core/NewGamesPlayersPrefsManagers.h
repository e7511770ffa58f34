#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/NewDiamondsMergeDatas.h"
#include "game/core/Singleton.h"

// Owner of the in-memory save document: typed reads and writes by key, and a whole-document write-through
// to the preference store ("SaveData") after every change, each reported to the cloud service. It keeps the
// online-services members like any other key and never reorders them.
class NewGamesPlayersPrefsManagers : public Singleton<NewGamesPlayersPrefsManagers> {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr const char* SaveDataKey = "SaveData";
  // Where a stored document that is not a JSON object is kept aside, byte for byte, before the defaults
  // replace it. A later damaged text goes to the first free "SaveData.unreadable.N" instead.
  static constexpr const char* UnreadableSaveDataKey = "SaveData.unreadable";

  static constexpr const char* FirstLogin = "FirstLogin";
  static constexpr const char* PlayerCode = "PlayerCode";
  static constexpr const char* SoundOpen = "SoundOpen";
  static constexpr const char* MusicOpen = "MusicOpen";
  static constexpr const char* ShockOpen = "ShockOpen";
  static constexpr const char* PlayerSkin = "PlayerSkin";
  static constexpr const char* GameCourse = "GameCourse";
  static constexpr const char* PlayerToken = "PlayerToken";
  static constexpr const char* GiveToken = "GiveToken";
  static constexpr const char* PlayerScore = "PlayerScore";
  static constexpr const char* PlayerLevel = "PlayerLevel";
  static constexpr const char* PlayerExp = "PlayerExp";
  static constexpr const char* PlayerMaxNumber = "PlayerMaxNumber";
  static constexpr const char* HaveGame = "HaveGame";
  static constexpr const char* PlayerRevive = "PlayerRevive";
  static constexpr const char* PlayerFill = "PlayerFill";
  static constexpr const char* GameScore = "GameScore";
  static constexpr const char* GameMaxNumber = "GameMaxNumber";
  static constexpr const char* RewardDiamond = "RewardDiamond";
  static constexpr const char* RoundStream = "RoundStream";  // RoundRandom::State() of the saved round
  static constexpr const char* MergeStep = "MergeStep";      // the saved round's diamond countdown
  static constexpr const char* DiamondNeedStep = "DiamondNeedStep";
  static constexpr const char* MergeNumberList = "MergeNumberList";
  static constexpr const char* CardNumberList = "CardNumberList";
  static constexpr const char* DiamondList = "DiamondList";
  static constexpr const char* DiamondColumnIndex = "DiamondColumnIndex";
  static constexpr const char* DiamondLineIndex = "DiamondLineIndex";
  static constexpr const char* PlayerSkins = "PlayerSkins";
  static constexpr const char* ShopData = "ShopData";
  static constexpr const char* SignInData = "SignInData";
  static constexpr const char* SignInTime = "SignInTime";
  static constexpr const char* SignInCount = "SignInCount";
  static constexpr const char* SingleSignInCount = "SingleSignInCount";
  static constexpr const char* TasksData = "TasksData";

  // A rise of "PlayerToken" written through SaveData shows CoinToastText(rise) while notifications are
  // ready; the toast overlay sums close gains under CoinToastMergeKey.
  static constexpr const char* CoinToastMergeKey = "currency.coin.gain";
  static std::string CoinToastText(std::int64_t amount);

  // Defaults, then the stored document merged over them, written back at once.
  void Init();

  bool TokenNotificationsReady() const { return tokenNotificationsReady; }
  void SetTokenNotificationsReady(bool value) { tokenNotificationsReady = value; }

  void SaveData(std::string_view key, int value);
  void SaveData(std::string_view key, std::string_view value);
  void SaveData(std::string_view key, float value);

  // Runs `changes` with every store it makes held back, then stores the document once: values that only make
  // sense together (a round at rest, a diamond paid with its marker gone) never reach the store half-way.
  void SaveTogether(const std::function<void()>& changes);

  // 0 when absent or when the value is not an integer that fits in 32 bits (a decimal text or an integral
  // number counts as one).
  int GetIntData(std::string_view key) const;
  // The stored diamond balance; a negative one (a damaged save) reads as 0, with a warning, and stays stored
  // as it is until the next write.
  int GetBalance() const;
  float GetFloatData(std::string_view key) const;
  // A text value as it is, any other value as its JSON text, "" when absent.
  std::string GetStringData(std::string_view key) const;
  // The value itself; null when absent.
  Json GetData(std::string_view key) const;
  // Removes the key (the others keep their order) and stores; nothing at all when it is absent.
  void DelectData(std::string_view key);

  void SaveMergeNumberInfo(const std::vector<std::vector<int>>& columns);
  std::vector<std::vector<int>> GetMergeNumberInfo() const;
  void SaveCardNumberInfo(const std::vector<int>& numbers);
  std::vector<int> GetCardNumberInfo() const;
  void SaveDiamondInfo(const std::vector<NewDiamondsMergeDatas>& diamonds);
  std::vector<NewDiamondsMergeDatas> GetNewDiamondsMergeDatas() const;
  void SaveNewvSkinsDatas(const std::vector<int>& numbers);
  std::vector<int> GetSkinsData() const;
  // Adds one to the goods id's count (the section and the id start at 0).
  void SaveShopData(int goodsId);
  int GetShopGoodsData(int goodsId) const;
  void SaveSignInData(std::string_view signInTime, int count);
  void GetSignInData(std::string& signInTime, int& count) const;
  void SaveSingleSignInData(int index, int count);
  int GetSingleSignInData(int index) const;
  void SaveTasksData(int index, int count);
  int GetNewvTasksDatas(int index) const;

  bool IsDataReady() const { return jsonInfo.has_value(); }
  // The document serialised; "" before Init.
  std::string GetRawJsonData() const;
  // The loaded document itself; null before Init.
  const Json* GetJsonData() const { return jsonInfo ? &*jsonInfo : nullptr; }
  // Replaces the whole document with `document` (a JSON object; no defaults merged in), stores it without a
  // local-write notification and flushes it to disk. False, with the previous document kept in memory and put
  // back into the store, before Init, for a value that is not an object, or when the store refuses the write
  // or the flush.
  bool ApplyJsonData(Json document);
  // ApplyJsonData of the object that `json` holds; false for text that is not a JSON object.
  bool ApplyRawJsonData(std::string_view json);
  // Defaults in memory only; the host writes or loads the next account's document.
  void ResetForAccountSwitch();

 private:
  static Json DefaultDocument();
  static void ShowCoinToast(std::int64_t rise);
  void FetchJsonData();
  // Keeps unreadable stored text aside; false when it could not be kept.
  static bool KeepUnreadable(const std::string& text);
  // Serialises the document into the store; false (logged by the store) when the write did not commit.
  bool StoreData();
  // StoreData after a game change to `key`; a failure is logged and the change kept in memory.
  void StoreChange(std::string_view change, std::string_view key);
  // Puts `previous` back after a replacement that was not flushed, so memory and store agree again.
  void RestoreAfterFailedFlush(Json previous);
  // Sets a member and stores; refused (logged, false) before Init.
  bool Put(std::string_view key, Json value);
  const Json* Member(std::string_view key) const;
  std::vector<int> IntList(std::string_view key) const;
  void SaveListOrDelete(std::string_view key, Json list);
  int SubRecordInt(std::string_view section, const std::string& id) const;

  std::optional<Json> jsonInfo;  // null until Init
  bool tokenNotificationsReady = false;
  int heldStores = 0;       // depth of SaveTogether calls: stores wait for the outermost to end
  bool storeOwed = false;  // a change was held back and is not stored yet
};
