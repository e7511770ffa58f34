#pragma once
#include <cstdint>
#include <string>

#include "game/ui/Singletion.h"

// The game's doorway to platform services: purchases and restores go to the payment entry point, the store
// page opens in the system browser, and the sharing, rating, leaderboard, analytics and vibration hooks
// have no effect on this platform (the game still calls them with their real values).
class NewvPlatsformUtils : public Singletion<NewvPlatsformUtils> {
 public:
  static constexpr const char* StorePagePrefix = "https://play.google.com/store/apps/details?id=";
  static constexpr const char* TestToastText = "Toast test";

  void OnBuyGoogs(const std::string& _id, double _price, std::int32_t _product);
  void OnBuySubscribe(const std::string& _id, double _price, std::int32_t _product);
  void OnRestoreIAP(const std::string& _id);
  void OnGoAppStore();
  // The store page address for the app's package id.
  static std::string StorePageUrl();
  void OnShowToast();

  void OnNativeShare(const std::string& _content, const void* _texture2D);
  void OnStarAppraise();
  void OnShowRanking();
  void OnUploadGameCenter(const std::string& _id, int _score);
  void OnDetectionSubscribe(const std::string& _id);
  void OnShock(float _lenght);
  void OnTDEvent(const std::string& _id);
  void OnTDLevel(int _level);
  void OnTDCustomEvent(const std::string& _id, const std::string& _count);
};
