// A guard against a caller's mistake returns as before and tells of it, once for each place.
#include "engine/core/Precondition.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine {
namespace {

// Counts the calls that got past a guard. It is shared by both functions, so the test resets it
// first.
int guarded = 0;

void First(bool valid) {
  if (!NUMBLE_EXPECT(valid)) return;
  ++guarded;
}

// Repeats the condition of First word for word, which shows that failures are told apart by place
// and not by text.
void Second(bool valid) {
  if (!NUMBLE_EXPECT(valid)) return;
  ++guarded;
}

TEST(PreconditionTest, EachPlaceLogsItsFirstFailureOnlyAndAHeldConditionNothing) {
  LogCapture log;
  guarded = 0;
  First(true);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // Three failures in one place add a single error. The later failure in Second brings the count
  // to 2, while guarded stays at the 1 from First(true).
  for (int i = 0; i < 3; ++i) First(false);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "valid failed at"));
  Second(false);
  EXPECT_EQ(log.Count(LogLevel::Error), 2) << "another place logs its own";
  EXPECT_EQ(guarded, 1) << "a failed condition still returns early";
}

class PreconditionEngineTest : public testing::EngineFixture {};

TEST_F(PreconditionEngineTest, RemovingAnotherObjectsComponentIsRefusedAndTold) {
  GameObject* owner = GameObject::Create("Owner");
  GameObject* other = GameObject::Create("Other");
  struct Probe : Component {};
  Probe* probe = owner->AddComponent<Probe>();
  LogCapture log;
  // The probe belongs to Owner, so Other must leave it attached.
  other->RemoveComponentImmediate(probe);
  EXPECT_EQ(owner->GetComponent<Probe>(), probe);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "component->owner == this failed at"));
}

}  // namespace
}  // namespace engine
