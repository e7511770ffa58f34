#pragma once
#include "engine/core/Component.h"

namespace VeltoSDK {

// Per-frame drain of the MainThreadDispatcher, on the persistent object "VeltoSdkDispatcher". Holds no state.
class DispatcherDriver : public engine::Component {
 public:
  static constexpr const char* ObjectName = "VeltoSdkDispatcher";

 protected:
  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace VeltoSDK
