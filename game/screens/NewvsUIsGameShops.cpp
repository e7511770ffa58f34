/*
 * Builds the shop's rows by cloning one template row per enabled catalog entry, and keeps rows,
 * buy buttons and balance in step with the SDK's events. OnCreate finds the children and
 * subscribes; OnEnter builds the rows and asks for a fresh catalog, and a later change event
 * rebuilds them while the page is active. A buy tap records its row and product before the
 * purchase begins, and the grant event starts the diamond flight from that record. Rows and
 * children are held by handle, because an object may be gone by the time an event or timer runs.
 */
#include "game/screens/NewvsUIsGameShops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Template.h"
#include "engine/ui/Text.h"
#include "game/core/NewDiamondsController.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "game/ui/NewvsUIsManagers.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkIconRegistry.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkRewards.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkWallet.h"

using engine::GameObject;
using W = NewvUIsPagesWidgets;
namespace Sdk = Brambly::Sdk;

namespace {

// Pads to two digits: index 3 gives "ShopRow_03". The index is the catalog position, so a disabled
// product leaves a gap in the names.
std::string RowName(int index) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", index);
  return std::string(NewvsUIsGameShops::RowNamePrefix) + digits;
}

}  // namespace

NewvsUIsGameShops::NewvsUIsGameShops()
    : NewParentUIPage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

// Covers a page destroyed without OnRelease; after OnRelease the eventsBound flag turns this into
// a no-op.
NewvsUIsGameShops::~NewvsUIsGameShops() { UnbindEvents(); }

void NewvsUIsGameShops::OnCreate() {
  engine::Transform* root = PageTransform();
  backBtn = W::FindOptional<engine::Button>(root, "Static_Image_Bg/Button_Close");
  W::Bind(backBtn.Get(), *this, [](NewvsUIsGameShops& page) { NewvsUIsManagers::Instance().ClosePage(&page); });
  tokenPos = W::FindObject(root, "Anchors_UpRight/TokenPos");
  tokenText = W::FindOptional<engine::Text>(root, "Anchors_UpRight/Diamond/Text_Num");
  grid = W::FindObject(root, GridPath);
  if (GameObject* container = grid.Get()) {
    GameObject* row = container->Find(RowTemplateName);
    // BuildRow and FitGrid read the template's rect without a check, so a row lacking one is not
    // accepted; rowTemplate then stays empty and RebuildRows does nothing.
    if (row && row->rectTransform()) rowTemplate = row;
    // Hides the template together with every other row the prefab brings; BuildRow activates its
    // clones itself.
    for (GameObject* child : container->Children()) child->SetActive(false);
    auto* icon = W::FindOptional<engine::Image>(row ? &row->transform() : nullptr, "Image_Item");
    // The template's own picture becomes the fallback for products whose icon key does not
    // resolve.
    if (icon && icon->GetSprite()) Sdk::VeltoSdkIconRegistry::Register(FallbackIconKey, icon->GetSprite());
  }
  BindEvents();
}

void NewvsUIsGameShops::BindEvents() {
  // A second round of subscriptions would overwrite the tokens, and the first round could then no
  // longer be removed.
  if (eventsBound) return;
  catalogToken = Sdk::VeltoSdkStoreConfig::Changed.Subscribe(W::Guarded(*this, &NewvsUIsGameShops::OnStoreConfigChanged));
  walletToken = Sdk::VeltoSdkWallet::WalletChanged.Subscribe(W::Guarded(*this, &NewvsUIsGameShops::ShowBalance));
  grantToken = Sdk::VeltoSdkWallet::CurrencyGranted.Subscribe(
      W::Guarded(*this, [](NewvsUIsGameShops& page, std::int64_t) { page.PlayGrantFlight(); }));
  busyToken = Sdk::VeltoSdkPurchaseService::BusyChanged.Subscribe(
      W::Guarded(*this, [](NewvsUIsGameShops& page, bool) { page.RefreshBuyButtons(); }));
  eventsBound = true;
}

void NewvsUIsGameShops::UnbindEvents() {
  if (!eventsBound) return;
  Sdk::VeltoSdkStoreConfig::Changed.Unsubscribe(catalogToken);
  Sdk::VeltoSdkWallet::WalletChanged.Unsubscribe(walletToken);
  Sdk::VeltoSdkWallet::CurrencyGranted.Unsubscribe(grantToken);
  Sdk::VeltoSdkPurchaseService::BusyChanged.Unsubscribe(busyToken);
  eventsBound = false;
}

void NewvsUIsGameShops::OnEnter() {
  followingCounter = false;
  // Rows come from the catalog at hand, so the shop is filled before any refresh has finished.
  RebuildRows();
  ShowBalance();
  Sdk::VeltoSdkStoreConfig::EnsureFresh("shop_open");
}

void NewvsUIsGameShops::OnTick() {
  // The page that runs the counter may step it to its end after this tick read it: one more read then.
  const NewGamesManagers& game = NewGamesManagers::Instance();
  if (game.isUpdateToken || followingCounter) {
    // A running counter holds fractions; floor shows 149.7 as 149, so the text does not run ahead
    // of it.
    W::SetNumber(tokenText.Get(), static_cast<long long>(std::floor(game.curToken)));
  }
  followingCounter = game.isUpdateToken;
  const double now = engine::Time::RealtimeSinceStartup();
  // Busy changes arrive as an event, but readiness and the availability of payments are only
  // noticed through this periodic check.
  if (now - lastButtonRefresh < ButtonRefreshInterval) return;
  lastButtonRefresh = now;
  RefreshBuyButtons();
}

void NewvsUIsGameShops::OnRelease() {
  UnbindEvents();
  // Drops the handles only; unlike ClearRows, this leaves the row objects under the grid.
  rows.clear();
  NewParentUIPage::OnRelease();
}

void NewvsUIsGameShops::ClearRows() {
  for (const auto& handle : rows) {
    GameObject* row = handle.Get();
    if (!row) continue;
    // Hidden and detached first, so the old row has left the grid before its replacement is built,
    // whenever the destruction itself takes effect.
    row->SetActive(false);
    row->SetParent(nullptr);
    GameObject::Destroy(row);
  }
  rows.clear();
}

void NewvsUIsGameShops::RebuildRows() {
  if (!grid || !rowTemplate) return;
  ClearRows();
  const auto& catalog = Sdk::VeltoSdkStoreConfig::Current();
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    // The index counts catalog entries and the place counts rows built so far. With entries
    // enabled, disabled, enabled, the third gets index 2 but place 1, so no hole shows on screen.
    if (catalog[i].Enabled) BuildRow(catalog[i], static_cast<int>(i), static_cast<int>(rows.size()));
  }
  FitGrid(static_cast<int>(rows.size()));
  RefreshBuyButtons();
}

void NewvsUIsGameShops::BuildRow(const Sdk::VeltoSdkStoreEntry& entry, int index, int place) {
  GameObject* row = engine::Template::Clone(*rowTemplate.Get(), grid.Get());
  if (!row) return;
  row->SetName(RowName(index));
  if (engine::RectTransform* rect = row->rectTransform()) {
    const engine::RectTransform* model = rowTemplate->rectTransform();
    // For a template 100 units high the pitch is 124, which puts place 2 at 248 units below the
    // template; place 0 lies exactly on it.
    const float pitch = model->SizeDelta().y + RowSpacing;
    rect->SetAnchoredPosition(model->AnchoredPosition() - engine::Vec2{0, pitch * static_cast<float>(place)});
  }
  row->transform().SetLocalScale(engine::Vec3::One());
  row->transform().SetLocalEulerAngles({});
  row->SetActive(true);
  engine::Transform* at = &row->transform();
  if (auto* icon = W::FindOptional<engine::Image>(at, "Image_Item")) {
    auto sprite = Sdk::VeltoSdkIconRegistry::Resolve(entry.IconKey);
    if (!sprite) sprite = Sdk::VeltoSdkIconRegistry::Resolve(FallbackIconKey);
    if (sprite) icon->SetSprite(std::move(sprite));
  }
  if (auto* rewards = W::FindOptional<engine::Text>(at, "Text_Diamond_Num")) rewards->SetText(RewardsText(entry));
  if (auto* price = W::FindOptional<engine::Text>(at, "Button_Buy/Button_Image/Text_MoneyNum")) {
    price->SetText("$" + entry.PriceUsd);
  }
  engine::Handle<GameObject> rowHandle(row);
  // The action keeps its own copy of the entry, so it does not depend on the catalog staying
  // unchanged, and a handle to the row, which a rebuild may destroy.
  W::Bind(W::FindOptional<engine::Button>(at, "Button_Buy"), *this, [entry, rowHandle](NewvsUIsGameShops& page) {
    page.OnBuyClicked(entry, rowHandle.Get());
  });
  // A catalog refresh while a purchase runs rebuilds the rows; its diamonds still fly from the bought one.
  if (entry.ProductId == lastGrantProduct) lastGrantRow = row;
  rows.emplace_back(row);
}

void NewvsUIsGameShops::FitGrid(int count) {
  engine::RectTransform* container = grid->rectTransform();
  const engine::RectTransform* model = rowTemplate->rectTransform();
  if (!container) return;
  // The template's distance from the top serves as the margin at both ends. With a distance of 20,
  // a height of 100 and three rows the result is 40 + 300 + 48 = 388; with no rows, max keeps the
  // spacing at 0 and 40 remains.
  const float top = -model->AnchoredPosition().y;
  const float height = top * 2 + static_cast<float>(count) * model->SizeDelta().y +
                       static_cast<float>(std::max(count - 1, 0)) * RowSpacing;
  container->SetSizeDelta({container->SizeDelta().x, height});
}

std::string NewvsUIsGameShops::RewardsText(const Sdk::VeltoSdkStoreEntry& entry) {
  std::string text;
  for (const Sdk::VeltoRewardItem& reward : entry.Rewards) {
    // Skipped before the separator is added, so an unknown reward leaves no stray " + "; an entry
    // with no known reward gives an empty text.
    if (!Sdk::VeltoSdkRewards::Find(reward.ItemId)) continue;
    if (!text.empty()) text += " + ";
    text += std::to_string(reward.Count);
  }
  return text;
}

bool NewvsUIsGameShops::PurchasesOpen() {
  // The order matters: payments are asked about only once the bridge is ready.
  return Sdk::VeltoSdkBridge::IsReady() && Sdk::VeltoSdkBridge::CanUsePayments() &&
         !Sdk::VeltoSdkPurchaseService::IsBusy();
}

void NewvsUIsGameShops::RefreshBuyButtons() {
  const bool open = PurchasesOpen();
  for (const auto& row : rows) {
    // A row that is gone passes a null transform, which FindOptional and SetInteractable both
    // tolerate.
    W::SetInteractable(W::FindOptional<engine::Button>(row ? &row->transform() : nullptr, "Button_Buy"), open);
  }
}

void NewvsUIsGameShops::OnBuyClicked(const Sdk::VeltoSdkStoreEntry& entry, GameObject* row) {
  // A button can still be enabled from the last refresh. Without this check a second tap would
  // replace the recorded row, and the running purchase's diamonds would fly from the wrong one.
  if (Sdk::VeltoSdkPurchaseService::IsBusy()) return;
  // Recorded before BeginPurchase, so a grant raised during that call already finds its row.
  lastGrantRow = row;
  lastGrantProduct = entry.ProductId;
  if (Sdk::VeltoSdkPurchaseService::BeginPurchase(&entry)) RefreshBuyButtons();
}

void NewvsUIsGameShops::OnStoreConfigChanged() {
  GameObject* object = pageObject.Get();
  // A hidden shop skips the rebuild, because OnEnter builds the rows from the current catalog
  // anyway.
  if (!object || !object->ActiveInHierarchy()) return;
  RebuildRows();
}

void NewvsUIsGameShops::PlayGrantFlight() {
  GameObject* row = lastGrantRow.Get();
  GameObject* page = pageObject.Get();
  // A grant with no recorded row, such as one that no tap in this shop started, has no flight; the
  // balance still follows WalletChanged.
  if (!row || !tokenPos || !page) return;
  const engine::Vec3 from = row->transform().Position();
  // The diamonds start at 0, 0.1, 0.2 and 0.3 seconds, each moving for 0.5 seconds once its
  // "Appear" animation ends; the balance is written again after 1 second.
  for (int k = 0; k < FlightDiamonds; ++k) FlyDiamond(k, from);
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(page)->StartTimerForSecond(
      CounterDelay, W::Guarded(*this, &NewvsUIsGameShops::ShowBalance));
}

// Appears at the row after its stagger, flies to the balance, and goes back to the pool.
void NewvsUIsGameShops::FlyDiamond(int index, engine::Vec3 from) {
  GameObject* target = tokenPos.Get();
  auto diamond = NewGamesEntitysManagers::Instance().CreateDiamond(target, from);
  if (!diamond || !diamond->CtrlObject()) return;
  engine::Handle<GameObject> destination(target);
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(diamond->CtrlObject())->StartTimerForSecond(
      static_cast<float>(index) * FlightStagger, [diamond, destination] {
        diamond->RunAnimation("Appear", [diamond, destination] {
          engine::Transform* pose = diamond->CtrlTransform();
          GameObject* end = destination.Get();
          // The balance object may vanish during the stagger or the animation; the diamond then
          // returns to the pool without its move.
          if (!pose || !end) return NewGamesEntitysManagers::Instance().RecoveryEntity(diamond);
          engine::Tweens::Move(*pose, end->transform().Position(), FlightTime)->OnComplete([diamond] {
            NewGamesEntitysManagers::Instance().RecoveryEntity(diamond);
          });
        });
      });
}

void NewvsUIsGameShops::FadeCounterBeneath(engine::CanvasGroup* counter) {
  if (!counter) return;
  const NewvsUIsManagers* pages = NewvsUIsManagers::Existing();
  const NewvsUIsGameShops* shop = pages ? pages->GetPage<NewvsUIsGameShops>() : nullptr;
  GameObject* object = shop ? shop->pageObject.Get() : nullptr;
  // The shop's own opacity is the cover: at 0.25 the counter beneath gets 0.75, and a missing or
  // inactive shop gives 0, so the counter is fully shown.
  const float cover = object && object->ActiveInHierarchy() ? engine::CanvasGroup::Of(*object).alpha : 0;
  counter->SetAlpha(1 - cover);
}

// Writes the stored total, whereas OnTick writes the running counter.
void NewvsUIsGameShops::ShowBalance() { W::SetNumber(tokenText.Get(), NewGamesDatas::GameToken); }
