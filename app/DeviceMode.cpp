#include "app/DeviceMode.h"

#include "engine/core/SceneManager.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "sdklib/VeltoSdkPlatformBridge.h"

void DeviceMode::Setup(bool editor) {
  // The library's built-in payment panel comes with it; it installs itself only when there is a window.
  if (!editor) velto_local::RegisterPlatformBridge();
  engine::SceneManager::OnAfterFirstSceneLoad(&Brambly::Sdk::VeltoSdkBootstrap::AutoStart);
}
