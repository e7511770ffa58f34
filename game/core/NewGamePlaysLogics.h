#pragma once
#include <cstdint>

#include "engine/core/Component.h"

// The component through which the engine runs the game, on an object of the game's scene. It loads the
// static data, the pools and the sprites, waits on a device until the online services are ready,
// initialises the player's data once and then ticks the state machine and the entities every frame.
class NewGamePlaysLogics : public engine::Component {
 public:
  // Initialises unless done already (a second ready event, or a ready event after a direct start).
  void OnSdkReady();
  void InitializeGame();
  void InitLoad();

  bool GameInitialized() const { return gameInitialized; }

  // 0 until the first pause/resume notification after initialisation was seen (and swallowed), then 1.
  static inline int gameStarted = 0;
  // Back to a cold start for the in-place rebuild after a logout, so the rebuilt game swallows its first
  // pause/resume notification as a fresh launch does.
  static void ResetForLogout() { gameStarted = 0; }

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  // A new player's document, and the starting gift once per document unless the wallet keeps the balance.
  static void SeedPlayer(bool walletActive);

  bool gameInitialized = false;
  std::uint64_t readyToken = 0;  // subscription to the host's ready event; 0 when none
};
