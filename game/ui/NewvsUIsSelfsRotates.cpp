#include "game/ui/NewvsUIsSelfsRotates.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void NewvsUIsSelfsRotates::Update() {
  transform().SetLocalEulerAngles(transform().LocalEulerAngles() + angle * engine::Time::DeltaTime());
}
