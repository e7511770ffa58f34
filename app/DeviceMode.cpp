#include "app/DeviceMode.h"

#include "engine/core/SceneManager.h"
#include "online/host/VeltoSdkBootstrap.h"
#include "sdklib/AccountChooser.h"
#include "sdklib/LocalSdk.h"
#include "sdklib/VeltoSdkPlatformBridge.h"

void DeviceMode::Setup(bool editor) {
  // The library's built-in payment panel and account chooser come with it; they install themselves only when
  // there is a window, so headless runs keep the deterministic deciders.
  if (!editor) {
    velto_local::RegisterPlatformBridge();
    velto_local::LocalSdk::SetSignInUiFactory([] { return velto_local::AccountChooser::Create(); });
  }
  engine::SceneManager::OnAfterFirstSceneLoad(&Brambly::Sdk::VeltoSdkBootstrap::AutoStart);
}
