#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
namespace Brambly::Sdk {
class VeltoSdkStoreEntry;
}

// The diamond shop: one row per enabled catalog product (icon, what one purchase grants, price, buy
// button). The buy buttons follow the SDK's readiness, the payments and the purchase service's busy state;
// a grant flies four diamonds from the bought row to the balance in the upper right corner. Its balance
// follows a counter that runs behind it (a board diamond landing) and is the only one on screen: the pages
// beneath fade theirs out while the shop is shown, so none shows through its translucent panel.
class NewvsUIsGameShops : public NewParentUIPage {
 public:
  static constexpr const char* GridPath = "Static_Image_Bg/Scroll View/Grid";
  static constexpr const char* RowTemplateName = "ShopItem1";
  static constexpr const char* RowNamePrefix = "ShopRow_";
  static constexpr const char* FallbackIconKey = "diamond";
  static constexpr float ButtonRefreshInterval = 0.5f;  // real seconds between periodic refreshes
  static constexpr int FlightDiamonds = 4;
  static constexpr float FlightStagger = 0.1f;   // seconds between two diamonds
  static constexpr float FlightTime = 0.5f;      // seconds of one diamond's move
  static constexpr float CounterDelay = 1;       // seconds before the counter shows the new balance
  static constexpr float RowSpacing = 24;        // canvas units between two rows

  NewvsUIsGameShops();
  ~NewvsUIsGameShops() override;

  std::string TemplatePathName() override { return "Prefabs/UI/NewvsUIsGameShops"; }
  void OnCreate() override;
  void OnEnter() override;
  void OnTick() override;
  void OnRelease() override;

  // "100", "100 + 20": the counts of the rewards the reward model knows, in catalog order.
  static std::string RewardsText(const Brambly::Sdk::VeltoSdkStoreEntry& entry);
  static bool PurchasesOpen();
  // A page beneath the shop shows its balance counter (an opacity group) as far as the shop does not cover
  // it: faded out while the shop is shown, back as the shop fades away.
  static void FadeCounterBeneath(engine::CanvasGroup* counter);

  void RebuildRows();
  void RefreshBuyButtons();

  engine::Handle<engine::Button> backBtn;
  engine::Handle<engine::GameObject> tokenPos;
  engine::Handle<engine::GameObject> grid;
  engine::Handle<engine::GameObject> rowTemplate;
  std::vector<engine::Handle<engine::GameObject>> rows;
  engine::Handle<engine::GameObject> lastGrantRow;
  std::string lastGrantProduct;  // product of lastGrantRow: a rebuild points lastGrantRow at its new row
  engine::Handle<engine::Text> tokenText;
  double lastButtonRefresh = 0;  // real seconds of the last periodic refresh
  bool followingCounter = false;  // the balance showed a running counter at the last tick
  bool eventsBound = false;

 private:
  void BindEvents();
  void UnbindEvents();
  void ClearRows();
  // The row of catalog entry `index`, placed as the `place`-th row below the template's position.
  void BuildRow(const Brambly::Sdk::VeltoSdkStoreEntry& entry, int index, int place);
  // The container's height fits `count` rows, so the scroll view scrolls over exactly them.
  void FitGrid(int count);
  void OnBuyClicked(const Brambly::Sdk::VeltoSdkStoreEntry& entry, engine::GameObject* row);
  void OnStoreConfigChanged();
  void PlayGrantFlight();
  void FlyDiamond(int index, engine::Vec3 from);
  void ShowBalance();

  engine::Event<>::Token catalogToken = 0;
  engine::Event<>::Token walletToken = 0;
  engine::Event<std::int64_t>::Token grantToken = 0;
  engine::Event<bool>::Token busyToken = 0;
};
