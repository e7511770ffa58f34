#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/TextLayout.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

// Short messages in rounded boxes above every other UI, independent of the pages: at most MaxVisible at
// once, stacked downwards from their anchor, each fading in, staying and fading out on the unscaled clock.
// Toasts queue, merge by key, replace the oldest or drop by policy; the overlay never takes a pointer.
// All static; main thread only.
class GameToast : public engine::Component {
 public:
  enum class QueuePolicy : std::int32_t { Enqueue = 0, DropNewest = 1, ReplaceOldest = 2 };

  struct Options {
    float duration = 2.5f;                          // seconds shown, at least 0.01
    float fadeIn = 0.15f;                           // seconds, within [0, duration]
    float fadeOut = 0.25f;                          // seconds, within [0, duration - fadeIn]
    engine::Vec2 anchor{0.5f, 0.89f};               // 0..1 in the safe area from bottom-left: above the board
    engine::Vec2 offset{0, 0};                      // canvas units added to the anchored position
    float maxWidthRatio = 0.8f;                     // box width limit per safe-area width, [0.05, 0.8]
    float lineSpacing = 1;                          // at least 0.1
    float cornerRadius = 40;                        // canvas units, at least 0.1
    engine::Vec2 padding{32, 20};                   // canvas units per side
    int maxLines = 4;                               // then the text is cut and ends with "…"
    int fontSize = 0;                               // 0 or less: the overlay's base size
    int priority = 0;                               // higher leaves the queue first
    engine::Color background{0.2f, 0.16f, 0.42f, 0.94f};  // the pages' deep purple
    engine::Color textColor{1, 1, 1, 1};
    std::string mergeKey;                           // empty: never merges
    float mergeWindow = 0.5f;                       // seconds since the earlier toast's last merge
    bool immediate = false;                         // skips MinInterval and the fade-in
    bool manualClose = false;                       // stays until Hide, ClearByKey or HideAll
    QueuePolicy queuePolicy = QueuePolicy::Enqueue;
    std::optional<std::int64_t> amount;             // summed on merge when a formatter is given
    std::function<std::string(std::int64_t)> formatter;
  };

  struct Entry {
    int id = 0;
    std::string text;
    Options options;
    double started = 0;  // unscaled seconds of activation or of the last merge
    double merged = 0;   // unscaled seconds of creation or of the last merge
    engine::Handle<engine::GameObject> box;  // the box object, with its rectangle
    engine::Handle<engine::Text> label;
    engine::Handle<engine::Image> background;
    engine::Handle<engine::CanvasGroup> group;
  };

  static inline int MaxVisible = 3;        // values below 1 count as 1
  static inline int MaxQueued = 32;        // values below 0 count as 0
  static inline float MinInterval = 0.12f;  // unscaled seconds between two activations
  static inline float Gap = 12;             // canvas units between stacked boxes
  static Options Defaults;  // used when a caller passes no options
  static constexpr int FallbackFontSize = 86;
  static constexpr const char* TipsTemplatePath = "Prefabs/UI/UIGameTips";
  static constexpr const char* Ellipsis = "…";

  // Id of the toast carrying the text (an earlier one's when merged); 0 for a blank text or a dropped toast.
  static int Show(std::string_view text);
  static int Show(std::string_view text, const Options& options);
  static void Hide(int id);
  static void ClearByKey(std::string_view key);
  static void HideAll();
  // The overlay, created on first read.
  static GameToast& Instance();
  static GameToast* Existing();

  // Read access for the automation console and tests.
  const std::vector<std::unique_ptr<Entry>>& Active() const { return active; }
  const std::vector<std::unique_ptr<Entry>>& Pending() const { return pending; }

 protected:
  void OnCreate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  using EntryPtr = std::unique_ptr<Entry>;
  static Options Sanitised(const Options& options);
  static bool IsBlank(std::string_view text);
  static std::int64_t SaturatingSum(std::int64_t a, std::int64_t b);
  // The merged text from the formatter; `fallback` when the formatter fails.
  static std::string Formatted(const Options& options, const std::string& fallback);
  // Keeps the first `allowed` lines of the label's text, ending with the ellipsis.
  static std::string CutToLines(const std::string& text, const std::vector<engine::TextLine>& lines, int allowed);
  bool HasFreePlace() const;

  int Submit(std::string text, const Options& options);
  Entry* FindMergeTarget(const Options& options, double now);
  void Activate(EntryPtr entry, double now);
  void Recycle(std::size_t activeIndex);
  void Remove(const std::function<bool(const Entry&)>& matches);
  void UpdateOpacity(double now);
  void ShowNextPending(double now);
  // Reuses a pooled entry's widgets, or creates them.
  void AttachWidgets(Entry& entry);
  void LoadFont();
  static const nlohmann::ordered_json* ChildNamed(const nlohmann::ordered_json& node, std::string_view name);
  void BuildRoundedSprite();
  void Layout();
  // Sizes one box and its label and places it at its anchor; returns the box's size.
  engine::Vec2 LayoutEntry(Entry& entry, float W, float H);
  static engine::Vec2 AnchoredPosition(const Options& options, engine::Vec2 box, float W, float H);
  // Pushes boxes at the same anchor downwards in arrival order, and the stack up from the bottom edge.
  void Stack(const std::vector<engine::Vec2>& sizes, float H);

  std::vector<EntryPtr> active;   // shown, oldest first
  std::vector<EntryPtr> pending;  // queued, in arrival order
  std::vector<EntryPtr> pool;     // recycled, widgets kept
  int nextId = 0;
  double nextShow = 0;            // unscaled seconds before which no non-immediate toast activates
  std::string font;               // fontconfig pattern or file; empty: the engine's default
  int baseFontSize = FallbackFontSize;
  engine::Handle<engine::GameObject> safe;  // "SafeArea", fitted to the screen's safe area
  std::shared_ptr<engine::Sprite> rounded;  // 40 x 40 rounded square, 16-pixel nine-slice border
  engine::Event<int, int>::Token sceneToken = 0;

  static inline engine::Handle<GameToast> instance;
};
