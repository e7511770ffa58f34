/*
 * Pins the exact behaviour and error texts of the interop layer. Echo supplies methods that
 * return, throw and throw with a nested cause, and ErrorOf turns the outcome of a call into one
 * string, so a test compares message and cause together. The later tests cover value conversions,
 * the class registry and the application context. Registry entries belong to the whole process, so
 * the test that adds one also removes it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/AppContext.h"
#include "engine/platform/InteropException.h"
#include "engine/platform/InteropProxy.h"
#include "engine/platform/InteropRegistry.h"

// What the binding relies on at the interop boundary: calls by name with checked arguments, foreign errors
// surfacing as InteropException with their cause, proxies checked by interface, classes found by name.
namespace {

using engine::InteropException;
using engine::InteropValue;

class Echo : public engine::InteropProxy {
 public:
  Echo() : InteropProxy("test.Echo$Listener") {
    // Indexing without a size check relies on the declared count of 1: a call with no arguments is
    // refused before the handler runs, as the first test shows.
    Define("echo", 1, [](engine::InteropArgs a) { return a[0]; });
    Define("fail", 0, [](engine::InteropArgs) -> InteropValue { throw std::runtime_error("inner trouble"); });
    Define("failNested", 0, [](engine::InteropArgs) -> InteropValue {
      try {
        throw std::runtime_error("root cause");
      } catch (...) {
        // Must be thrown from inside the catch block, because throw_with_nested picks up the
        // exception being handled. That makes "root cause" the inner error of "outer message".
        std::throw_with_nested(std::logic_error("outer message"));
      }
    });
  }
};

// Joins message and cause as "outer message | root cause", or gives the message alone when the
// cause is empty. Other exception types are not caught, so an error that was not converted at the
// boundary fails the test instead of passing as text.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const InteropException& e) {
    return std::string(e.what()) + (e.Cause().empty() ? "" : " | " + e.Cause());
  }
  return "no error";
}

TEST(InteropBoundaryTest, CallsAreCheckedByNameAndArgumentCount) {
  Echo echo;
  EXPECT_EQ(echo.Call("echo", {"hi"}).AsString(), "hi");
  EXPECT_EQ(ErrorOf([&] { echo.Call("nothing"); }), "no such method: test.Echo$Listener.nothing");
  EXPECT_EQ(ErrorOf([&] { echo.Call("echo"); }),
            "wrong argument count for test.Echo$Listener.echo: expected 1, got 0");
}

TEST(InteropBoundaryTest, ErrorsOfTheOtherSideSurfaceWithTheirCause) {
  Echo echo;
  EXPECT_EQ(ErrorOf([&] { echo.Call("fail"); }), "inner trouble");
  EXPECT_EQ(ErrorOf([&] { echo.Call("failNested"); }), "outer message | root cause");
}

TEST(InteropBoundaryTest, ValuesRefuseTheWrongKind) {
  EXPECT_EQ(ErrorOf([] { InteropValue("text").AsBool(); }), "interop value is string, expected bool");
  EXPECT_EQ(ErrorOf([] { InteropValue(true).AsString(); }), "interop value is bool, expected string");
  EXPECT_FALSE(InteropValue().AsOptionalString().has_value());
  // An object value built from a null pointer counts as null, so code that tests IsNull need not
  // check for an empty object as well.
  EXPECT_TRUE(InteropValue(std::shared_ptr<engine::InteropObject>()).IsNull());
  // An integer can be read as a double: number kinds convert, while the text and bool cases above
  // refuse.
  EXPECT_EQ(InteropValue(3).AsDouble(), 3.0);

  const InteropValue proxy(std::make_shared<Echo>());
  // The match is by interface name, so the same object is accepted under the name Echo was built
  // with and refused under another.
  EXPECT_TRUE(proxy.AsProxy("test.Echo$Listener"));
  EXPECT_EQ(ErrorOf([&] { proxy.AsProxy("test.Other"); }), "interop value does not implement test.Other");
  EXPECT_EQ(ErrorOf([] { InteropValue(engine::AppContext::Current()).AsProxy("test.Echo$Listener"); }),
            "interop value does not implement test.Echo$Listener") << "a platform object is not a proxy";
}

TEST(InteropBoundaryTest, RegistryCreatesByClassNameUntilUnregistered) {
  EXPECT_EQ(ErrorOf([] { engine::InteropRegistry::Create("test.Missing"); }), "class not found: test.Missing");
  int made = 0;
  engine::InteropRegistry::Register("test.Made", [&] {
    ++made;
    return std::make_shared<Echo>();
  });
  // Both results stay alive until the comparison ends, so a reused address cannot make two
  // separate objects look equal.
  EXPECT_NE(engine::InteropRegistry::Create("test.Made"), engine::InteropRegistry::Create("test.Made"));
  EXPECT_EQ(made, 2);
  // Registering the same name again replaces the factory without an Unregister. It also drops the
  // earlier lambda, which holds a reference to the local counter.
  engine::InteropRegistry::Register("test.Made", []() -> std::shared_ptr<engine::InteropObject> {
    throw std::runtime_error("constructor failed");
  });
  EXPECT_EQ(ErrorOf([] { engine::InteropRegistry::Create("test.Made"); }), "constructor failed");
  engine::InteropRegistry::Unregister("test.Made");
  EXPECT_FALSE(engine::InteropRegistry::IsRegistered("test.Made"));
}

TEST(InteropBoundaryTest, AppContextAnswersAsTheCurrentActivity) {
  engine::AppContext context;
  context.SetDataDir("/tmp/numble-context");
  EXPECT_EQ(context.Call("getDataDir").AsString(), "/tmp/numble-context");
  EXPECT_EQ(context.Call("getPackageName").AsString(), engine::AppContext::DefaultPackageId);
  EXPECT_FALSE(context.Call("requestRestart").AsBool()) << "no restart without the app's handler";
  // A handler that declines gives the same answer as having none, and the restart flag stays down.
  // The flag goes up when the handler returns true.
  context.SetRestartHandler([] { return false; });
  EXPECT_FALSE(context.Call("requestRestart").AsBool());
  EXPECT_FALSE(context.RestartRequested());
  context.SetRestartHandler([] { return true; });
  EXPECT_TRUE(context.Call("requestRestart").AsBool());
  EXPECT_TRUE(context.RestartRequested());
}

}  // namespace
