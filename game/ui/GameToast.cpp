/*
 * Shows short messages in an overlay that survives scene changes. A submitted toast either merges
 * into one with the same key, is shown at once, waits in pending or is refused. Shown entries live
 * in active, oldest first, and finish in pool, where later toasts take over their widgets. Update
 * fades and retires active entries before admitting a pending one, and LateUpdate then measures
 * and stacks the boxes. Timing is unscaled, so toasts still expire while the game's time scale is
 * zero.
 */
#include "game/ui/GameToast.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Resources.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr int OverlaySortingOrder = 32767;
// Two corners of 16 plus a middle of 8. The constants in BuildRoundedSprite follow from these
// sizes and must change with them.
constexpr int RoundedSize = 40;     // texture pixels
constexpr float RoundedBorder = 16;  // texture pixels of each corner


}  // namespace

GameToast::Options GameToast::Defaults;

GameToast& GameToast::Instance() {
  if (GameToast* overlay = Existing()) return *overlay;
  GameObject* object = engine::RectTransform::CreateObject("GameToastOverlay");
  return *object->AddComponent<GameToast>();
}

// Checks the object as well as the component, so callers do not get an overlay whose object is
// already destroyed.
GameToast* GameToast::Existing() {
  GameToast* kept = instance.Get();
  return kept && !kept->IsDestroyed() && !kept->gameObject().IsDestroyed() ? kept : nullptr;
}

int GameToast::Show(std::string_view text) { return Show(text, Defaults); }

int GameToast::Show(std::string_view text, const Options& options) {
  // 0 tells the caller that nothing was shown or queued. Blank text returns before Instance, so it
  // does not create the overlay.
  if (IsBlank(text)) return 0;
  return Instance().Submit(std::string(text), Sanitised(options));
}

void GameToast::Hide(int id) {
  // Goes through Existing, so hiding never creates an overlay. Pending toasts are removed as well
  // as shown ones.
  if (GameToast* overlay = Existing()) overlay->Remove([id](const Entry& e) { return e.id == id; });
}

void GameToast::ClearByKey(std::string_view key) {
  if (GameToast* overlay = Existing()) {
    // An empty key matches the toasts that were given no merge key.
    overlay->Remove([key](const Entry& e) { return e.options.mergeKey == key; });
  }
}

void GameToast::HideAll() {
  GameToast* overlay = Existing();
  if (!overlay) return;
  overlay->Remove([](const Entry&) { return true; });
  // Lifts the MinInterval wait, so the first toast after a clear need not wait for one that is
  // gone.
  overlay->nextShow = 0;
}

bool GameToast::IsBlank(std::string_view text) {
  // Empty text counts as blank. The unsigned parameter matters because isspace is undefined for
  // negative char values.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Fits the fades into the duration, in this order because each limit uses the value before it.
// With duration 1, fadeIn 0.8 and fadeOut 0.5, the fade-out is cut to 0.2.
GameToast::Options GameToast::Sanitised(const Options& options) {
  Options copy = options;
  copy.duration = std::max(copy.duration, 0.01f);
  copy.fadeIn = std::clamp(copy.fadeIn, 0.0f, copy.duration);
  copy.fadeOut = std::clamp(copy.fadeOut, 0.0f, copy.duration - copy.fadeIn);
  return copy;
}

int GameToast::Submit(std::string text, const Options& options) {
  const double now = engine::Time::UnscaledTime();
  if (Entry* found = FindMergeTarget(options, now)) {
    Options next = options;
    if (next.amount && found->options.amount && next.formatter) {
      next.amount = SaturatingSum(*next.amount, *found->options.amount);
      text = Formatted(next, text);
    }
    found->text = std::move(text);
    found->options = std::move(next);
    // Restarts both the display time and the merge window, while the id stays valid for Hide. A
    // pending entry gets its start time again when it is activated.
    found->started = found->merged = now;
    return found->id;
  }
  // Activate appends, so index 0 is the oldest. The new toast may still have to queue if it is not
  // immediate and nextShow lies ahead.
  if (options.queuePolicy == QueuePolicy::ReplaceOldest && !HasFreePlace() && !active.empty()) Recycle(0);
  auto entry = std::make_unique<Entry>();
  entry->id = ++nextId;
  entry->text = std::move(text);
  entry->options = options;
  // Counted from submission, so time spent waiting in the queue uses up the merge window.
  entry->merged = now;
  const int id = entry->id;
  // Immediate toasts skip the interval but still need a free place.
  if (HasFreePlace() && (options.immediate || now >= nextShow)) {
    Activate(std::move(entry), now);
    return id;
  }
  // This policy refuses to wait at all, even when only the interval stands in the way.
  if (options.queuePolicy == QueuePolicy::DropNewest) return 0;
  if (static_cast<int>(pending.size()) >= std::max(MaxQueued, 0)) return 0;
  pending.push_back(std::move(entry));
  return id;
}

// The newest shown toast of the key within the new toast's merge window, else the newest such pending one.
GameToast::Entry* GameToast::FindMergeTarget(const Options& options, double now) {
  // Toasts without a key never merge, not even with each other.
  if (options.mergeKey.empty()) return nullptr;
  auto matches = [&](const EntryPtr& e) {
    return e->options.mergeKey == options.mergeKey && now - e->merged <= options.mergeWindow;
  };
  for (auto* list : {&active, &pending}) {
    auto it = std::find_if(list->rbegin(), list->rend(), matches);
    if (it != list->rend()) return it->get();
  }
  return nullptr;
}

// At least one place exists even if MaxVisible is zero or negative.
bool GameToast::HasFreePlace() const { return static_cast<int>(active.size()) < std::max(MaxVisible, 1); }

void GameToast::Activate(EntryPtr entry, double now) {
  AttachWidgets(*entry);
  entry->started = now;
  // Set before the box becomes active, because reused widgets still carry the alpha of their last
  // toast.
  entry->group->SetAlpha(entry->options.immediate ? 1.0f : 0.0f);
  entry->box->SetActive(true);
  active.push_back(std::move(entry));
  nextShow = now + MinInterval;
}

// Moves a shown entry to the pool. Erasing keeps the others in order, which the oldest-first
// replacement and the stacking depend on.
void GameToast::Recycle(std::size_t index) {
  EntryPtr entry = std::move(active[index]);
  active.erase(active.begin() + static_cast<std::ptrdiff_t>(index));
  if (entry->box) entry->box->SetActive(false);
  if (entry->label) entry->label->SetText("");
  entry->text.clear();
  // Releases the formatter, key and other settings; only the widgets matter to the next user.
  entry->options = Options();
  pool.push_back(std::move(entry));
}

void GameToast::Remove(const std::function<bool(const Entry&)>& matches) {
  // Pending entries have no widgets yet, so they are destroyed instead of pooled.
  std::erase_if(pending, [&](const EntryPtr& e) { return matches(*e); });
  // Runs backwards because Recycle erases at i, which would otherwise shift an unvisited entry
  // into a visited index.
  for (std::size_t i = active.size(); i-- > 0;) {
    if (matches(*active[i])) Recycle(i);
  }
}

void GameToast::Update() {
  const double now = engine::Time::UnscaledTime();
  // Comes first so that a toast expiring now frees its place for a pending one in the same frame.
  UpdateOpacity(now);
  ShowNextPending(now);
}

// With duration 2, fadeIn 0.2 and fadeOut 0.4, alpha is 0.5 at 0.1 s, 1 at 1 s (2.5 clamped) and
// 0.5 again at 1.8 s. A manualClose toast neither expires nor fades out.
void GameToast::UpdateOpacity(double now) {
  for (std::size_t i = active.size(); i-- > 0;) {
    Entry& entry = *active[i];
    const Options& o = entry.options;
    const float elapsed = static_cast<float>(now - entry.started);
    if (elapsed >= o.duration && !o.manualClose) {
      Recycle(i);
      continue;
    }
    float alpha = 1;
    if (!o.immediate && o.fadeIn > 0 && elapsed < o.fadeIn) {
      alpha = elapsed / o.fadeIn;
    } else if (!o.manualClose && o.fadeOut > 0) {
      alpha = std::clamp((o.duration - elapsed) / o.fadeOut, 0.0f, 1.0f);
    }
    entry.group->SetAlpha(alpha);
  }
}

// Highest priority first, the earliest of equals; at most one a frame.
void GameToast::ShowNextPending(double now) {
  if (pending.empty() || !HasFreePlace() || now < nextShow) return;
  auto best = pending.begin();
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    // The strict comparison keeps the earlier entry when priorities are equal.
    if ((*it)->options.priority > (*best)->options.priority) best = it;
  }
  EntryPtr entry = std::move(*best);
  pending.erase(best);
  Activate(std::move(entry), now);
}

std::int64_t GameToast::SaturatingSum(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Addition overflows only when both values have the same sign, so the sign of b alone picks the
  // limit.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// The caller must have checked that both the amount and the formatter are present. Exceptions
// derived from std::exception fall back to the plain text; others pass through.
std::string GameToast::Formatted(const Options& options, const std::string& fallback) {
  try {
    return options.formatter(*options.amount);
  } catch (const std::exception& error) {
    engine::Log::Warning(std::string("[UI] toast formatter failed: ") + error.what());
    return fallback;
  }
}

// --- overlay ---

void GameToast::OnCreate() {
  instance = this;
  gameObject().DontDestroyOnLoad();
  auto* canvas = gameObject().AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(OverlaySortingOrder);
  auto* scaler = gameObject().AddComponent<engine::CanvasScaler>();
  scaler->SetUiScaleMode(engine::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1300, 2208});
  scaler->SetScreenMatchMode(engine::ScreenMatchMode::Expand);
  auto* group = gameObject().AddComponent<engine::CanvasGroup>();
  // Lets taps reach the page beneath the toasts.
  group->SetBlocksRaycasts(false);
  group->SetInteractable(false);
  safe = engine::RectTransform::CreateObject("SafeArea", &gameObject());
  LoadFont();
  BuildRoundedSprite();
  // The overlay outlives the scene, but its messages do not; the token is kept for OnDestroy.
  sceneToken = engine::SceneManager::ActiveSceneChanged.Subscribe([](int, int) { HideAll(); });
}

void GameToast::OnDestroy() {
  engine::SceneManager::ActiveSceneChanged.Unsubscribe(sceneToken);
  if (instance.Get() == this) instance = engine::Handle<GameToast>();
  rounded.reset();
}

// The tips pop-up's text sets the toasts' font and base size; without it the default font at 86.
void GameToast::LoadFont() {
  font.clear();
  // Defaults go in first, so each early return below leaves usable values.
  baseFontSize = FallbackFontSize;
  const auto tips = engine::Resources::LoadJson(TipsTemplatePath);
  const nlohmann::ordered_json* node = tips ? &*tips : nullptr;
  // Walks down the template by name; once a step fails, the null carries through to the check
  // below.
  for (const char* step : {"Text", "Text_Tips"}) {
    node = node ? ChildNamed(*node, step) : nullptr;
  }
  if (!node || !node->contains("components") || !(*node)["components"].is_array()) return;
  for (const auto& component : (*node)["components"]) {
    if (!component.is_object() || component.value("type", "") != "Text") continue;
    if (component.contains("font") && component["font"].is_string()) font = component["font"].get<std::string>();
    if (component.contains("fontSize") && component["fontSize"].is_number_integer()) {
      baseFontSize = std::max(component["fontSize"].get<int>(), 1);
    }
    // Only the first Text component is used, even if it lacks a font or a size.
    return;
  }
}

const nlohmann::ordered_json* GameToast::ChildNamed(const nlohmann::ordered_json& node, std::string_view name) {
  if (!node.is_object() || !node.contains("children") || !node["children"].is_array()) return nullptr;
  for (const auto& child : node["children"]) {
    if (child.is_object() && child.value("name", "") == name) return &child;
  }
  return nullptr;
}

// Alpha at (x, y) is clamp(16.5 - distance to the inner 8-pixel square, 0, 1): corners of 16 pixels,
// anti-aliased over one pixel.
void GameToast::BuildRoundedSprite() {
  // Starts as opaque white and only alpha is rewritten, so the image colour alone tints the box.
  std::vector<std::uint8_t> rgba(RoundedSize * RoundedSize * 4, 255);
  for (int y = 0; y < RoundedSize; ++y) {
    for (int x = 0; x < RoundedSize; ++x) {
      // Zero for pixels 16 to 23, the inner square. At (4, 4) both distances are 11.5, about 16.26
      // together, so alpha is about 0.24 and is stored as 60; at (0, 0) it is 0.
      const float dx = std::max({15.5f - x, x - 23.5f, 0.0f});
      const float dy = std::max({15.5f - y, y - 23.5f, 0.0f});
      const float alpha = std::clamp(16.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      rgba[(y * RoundedSize + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    }
  }
  auto texture = engine::Texture::FromPixels(RoundedSize, RoundedSize, rgba.data());
  // The border equals the corner size, so slicing stretches only the middle and keeps the corners
  // round.
  const engine::SpriteBorder border{RoundedBorder, RoundedBorder, RoundedBorder, RoundedBorder};
  rounded = engine::Sprite::Create(texture, {0, 0, RoundedSize, RoundedSize}, {0.5f, 0.5f}, 100, border,
                                   "ToastRounded");
}

void GameToast::AttachWidgets(Entry& entry) {
  if (!pool.empty()) {
    EntryPtr pooled = std::move(pool.back());
    pool.pop_back();
    // A pooled entry that has lost a widget is dropped, and a new set is built below.
    if (pooled->box && pooled->label && pooled->background && pooled->group) {
      entry.box = pooled->box;
      entry.label = pooled->label;
      entry.background = pooled->background;
      entry.group = pooled->group;
      return;
    }
  }
  GameObject* box = engine::RectTransform::CreateObject("Toast", safe ? safe.Get() : &gameObject());
  auto* image = box->AddComponent<engine::Image>();
  image->SetRaycastTarget(false);
  auto* group = box->AddComponent<engine::CanvasGroup>();
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);
  GameObject* textObject = engine::RectTransform::CreateObject("Text", box);
  auto* label = textObject->AddComponent<engine::Text>();
  label->SetRaycastTarget(false);
  // Markup in a message is shown as written.
  label->SetRichText(false);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
  label->SetVerticalOverflow(engine::VerticalWrapMode::Truncate);
  entry.box = box;
  entry.label = label;
  entry.background = image;
  entry.group = group;
}

// --- layout ---

void GameToast::LateUpdate() { Layout(); }

void GameToast::Layout() {
  const Vec2 screen = engine::Screen::Size();
  if (screen.x < 1 || screen.y < 1 || !safe) return;
  const engine::Rect area = engine::Screen::SafeArea();
  engine::RectTransform& safeRect = *safe->rectTransform();
  // Anchors are fractions of the screen: on a height of 2000, an area starting at 100 and 1800
  // high runs from 0.05 to 0.95.
  safeRect.SetAnchors({area.x / screen.x, area.y / screen.y},
                   {(area.x + area.width) / screen.x, (area.y + area.height) / screen.y});
  safeRect.SetOffsetMin({0, 0});
  safeRect.SetOffsetMax({0, 0});
  engine::Canvas::RefreshRoots();
  const Vec2 size = safeRect.Size();
  if (size.x <= 0 || size.y <= 0) return;
  std::vector<Vec2> boxes;
  // Sizes are collected in the order of active, because Stack pairs the two by index.
  for (const EntryPtr& entry : active) boxes.push_back(LayoutEntry(*entry, size.x, size.y));
  Stack(boxes, size.y);
}

// Styles, measures and places one toast. The order matters: the font size fixes the width, the
// width fixes the wrapping, the wrapping decides the cut, and only then is the height known.
Vec2 GameToast::LayoutEntry(Entry& entry, float W, float H) {
  const Options& o = entry.options;
  engine::Text& label = *entry.label;
  const float lineSpacing = std::max(o.lineSpacing, 0.1f);
  label.SetFont(font);
  label.SetLineSpacing(lineSpacing);
  label.SetColor(o.textColor);

  const float maxW = W * std::clamp(o.maxWidthRatio, 0.05f, 0.8f);
  // Padding counts for both sides and may take at most half the box width; the vertical padding
  // takes at most a quarter of H.
  const float padX = 2 * std::clamp(o.padding.x, 0.0f, maxW / 4);
  const float padY = 2 * std::clamp(o.padding.y, 0.0f, H / 8);
  const int visible = std::max(MaxVisible, 1);
  // Shares the height among the maximum number of toasts. With H 2000, three places, a Gap of 10
  // and padY 60, each text gets (2000 - 20) / 3 - 60 = 600.
  const float slotH = std::max((H - Gap * static_cast<float>(visible - 1)) / static_cast<float>(visible) - padY, 1.0f);
  const int wanted = o.fontSize > 0 ? o.fontSize : baseFontSize;
  // Caps the size so that one line fits the slot: height 50 with spacing 1.25 allows at most 40.
  const int fontSize = std::min(wanted, std::max(static_cast<int>(std::floor(slotH / lineSpacing)), 1));
  label.SetFontSize(fontSize);

  label.SetText(entry.text);
  const float boxW = std::min(maxW, padX + label.PreferredWidth());
  engine::RectTransform& labelRect = *label.rectTransform();
  // The final width and the full slot height must be set before Lines is read, so wrapping is
  // counted without the height of an earlier toast.
  labelRect.SetSizeDelta({std::max(boxW - padX, 1.0f), slotH});
  const std::vector<engine::TextLine> lines = label.Lines();
  const int fitting = static_cast<int>(std::floor(slotH / (lineSpacing * static_cast<float>(fontSize))));
  // With a slot of 100, spacing 1 and font size 30, three lines fit, so a maxLines of 5 becomes 3.
  // One line is always allowed.
  const int allowed = std::max(std::min(o.maxLines, fitting), 1);
  if (static_cast<int>(lines.size()) > allowed) label.SetText(CutToLines(entry.text, lines, allowed));

  const float boxH = padY + std::min(label.PreferredHeight(), slotH);
  engine::RectTransform& boxRect = *entry.box->rectTransform();
  boxRect.SetSizeDelta({boxW, boxH});
  labelRect.SetSizeDelta({std::max(boxW - padX, 1.0f), std::max(boxH - padY, 1.0f)});

  engine::Image& image = *entry.background;
  image.SetColor(o.background);
  image.SetSprite(rounded);
  image.SetType(engine::ImageType::Sliced);
  // Fits the 16-pixel corners to the wanted radius: 32 gives a multiplier of 0.5. The floor of 0.1
  // avoids dividing by zero.
  image.SetPixelsPerUnitMultiplier(RoundedBorder / std::max(o.cornerRadius, 0.1f));

  boxRect.SetAnchoredPosition(AnchoredPosition(o, {boxW, boxH}, W, H));
  return {boxW, boxH};
}

// Needs more lines than allowed, which LayoutEntry checks, because it reads the first line to be
// dropped. If that line starts at character 40, 39 UTF-16 units are kept, leaving room for the
// ellipsis; trailing spaces go too.
std::string GameToast::CutToLines(const std::string& text, const std::vector<engine::TextLine>& lines, int allowed) {
  const int start = lines[static_cast<std::size_t>(allowed)].startCharIdx;
  std::string kept(engine::TextLayout::Utf16Prefix(text, std::max(start - 1, 0)));
  while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.back()))) kept.pop_back();
  return kept + Ellipsis;
}

// Positions are measured from the centre of the area. With H 2000, an anchor of 1 gives y = 1000,
// and a box 200 high is then pulled back to 900 so that it stays inside.
Vec2 GameToast::AnchoredPosition(const Options& options, Vec2 box, float W, float H) {
  const float ax = std::clamp(options.anchor.x, 0.0f, 1.0f) - 0.5f;
  const float ay = std::clamp(options.anchor.y, 0.0f, 1.0f) - 0.5f;
  const float x = options.offset.x + W * ax;
  const float y = options.offset.y + H * ay;
  // std::clamp needs lo <= hi; the lower bound wins when the box is larger than the area.
  const auto clampLowWins = [](float v, float lo, float hi) { return std::max(std::min(v, hi), lo); };
  return {clampLowWins(x, box.x / 2 - W / 2, W / 2 - box.x / 2), clampLowWins(y, box.y / 2 - H / 2, H / 2 - box.y / 2)};
}

// Separates overlapping boxes from top to bottom in the order of active. Take H 1000, Gap 10 and
// two boxes 100 high centred at 0: the first keeps its top at 50, the cursor moves to -60, and the
// second ends up centred at -110.
void GameToast::Stack(const std::vector<Vec2>& sizes, float H) {
  if (active.empty()) return;
  // Starts one gap short because there is no gap after the last box.
  float total = -Gap;
  for (const Vec2& size : sizes) total += size.y + Gap;
  float cursor = H / 2;
  float remaining = total;
  for (std::size_t i = 0; i < active.size(); ++i) {
    engine::RectTransform& rect = *active[i]->box->rectTransform();
    const float boxH = sizes[i].y;
    float top = rect.AnchoredPosition().y + boxH / 2;
    // The lower limit leaves room for this box and those still to come; the cursor keeps it below
    // the previous one. The limit stays at or below the cursor as long as the whole stack fits in
    // H; otherwise the limit wins.
    top = top < remaining - H / 2 ? remaining - H / 2 : std::min(top, cursor);
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, top - boxH / 2});
    cursor = top - boxH - Gap;
    remaining -= boxH + Gap;
  }
}
