#pragma once

// Device mode, the app's default: the local SDK library serves the host's SDK calls through the interop
// registry, and the online-services host object starts once the first scene has loaded. Inside the editor
// (--editor) no library is registered and the host goes offline at once.
class DeviceMode {
 public:
  // Call after Engine::Init and before the first scene load.
  static void Setup(bool editor);
};
