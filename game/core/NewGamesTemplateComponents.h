#pragma once

// Makes the game core's template components available to templates under their class names, together with
// the UI framework's. Idempotent; the object pools call it before they load their templates.
class NewGamesTemplateComponents {
 public:
  static void Register();
};
