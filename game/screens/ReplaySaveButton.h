#pragma once
#include <optional>

#include "engine/core/Handle.h"
#include "game/core/RoundRecord.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine
class NewvsUIsGamesResults;

// The results page's "Save replay": writes the replay of the round the page shows into the data folder and
// says where. The round is taken as the page is shown, so a tap can only ever save that round, and at most
// once a showing.
class ReplaySaveButton {
 public:
  static constexpr const char* ButtonPath = "Static_Image_Bg/Button_SaveReplay";
  static constexpr const char* TextPath = "Static_Image_Bg/Text_ReplaySaved";

  void Attach(engine::Transform* root, NewvsUIsGamesResults& page);
  // A new showing of the page, for the round whose replay is `record` (none: nothing to save).
  void Show(const std::optional<RoundRecord>& record);
  void Save();

 private:
  engine::Handle<engine::Button> button;
  engine::Handle<engine::Text> where;
  std::optional<RoundRecord> shown;
};
