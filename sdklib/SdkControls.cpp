#include "sdklib/SdkControls.h"

namespace velto_local {

SdkControls::Overrides SdkControls::Get() {
  std::lock_guard lock(mutex);
  return overrides;
}

void SdkControls::Reset() {
  std::lock_guard lock(mutex);
  overrides = Overrides{};
}

}  // namespace velto_local
