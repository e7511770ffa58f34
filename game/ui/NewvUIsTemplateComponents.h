#pragma once

// Makes the UI framework's components available to templates under their class names, with readers of
// their authored fields. Idempotent; it runs before the first UI root is built, and code
// that loads templates earlier (object pools) calls it first.
class NewvUIsTemplateComponents {
 public:
  static void Register();
};
