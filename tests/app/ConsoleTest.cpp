/*
 * Checks the console's text protocol from outside by running the real numble with a complete input
 * and comparing its full output and exit code. Run starts the program through ChildProcess,
 * Headless supplies the usual arguments, and Lines splits the replies for an exact, ordered match.
 * A missing, extra or reordered reply therefore fails a test. The child's stream files and the
 * data folder share one temporary folder per test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/PreferenceStore.h"
#include "tests/app/ChildProcess.h"
#include "tests/engine/core/EngineFixture.h"

namespace numble::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// A final newline adds no entry, but a blank line does: "a\n\nb\n" gives "a", "" and "b", so a
// stray blank reply is noticed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ConsoleTest : public ::testing::Test {
 protected:
  ChildProcess::Result Run(std::vector<std::string> args, const std::string& input) {
    args.insert(args.begin(), ChildProcess::NumbleBinary().string());
    ChildProcess child(args, input, work.Path());
    // A failed start is recorded without stopping, since Wait still returns a result, with exit
    // code -1.
    EXPECT_TRUE(child.Started()) << args[0];
    return child.Wait(60s);
  }
  std::vector<std::string> Headless() {
    return {"--headless", "--console", "--data-dir", (work.Path() / "data").string()};
  }

  engine::testing::TempDir work;
};

TEST_F(ConsoleTest, RunsFramesReadsAPreferenceAndQuits) {
  const auto result = Run(Headless(), "frames 120\nprefs Nothing\nquit\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(Lines(result.out),
              ElementsAre(R"({"ok":true,"frame":120})", R"({"ok":true,"value":null})", R"({"ok":true})"));
  // The log's place shows that --data-dir was followed.
  EXPECT_TRUE(std::filesystem::exists(work.Path() / "data" / "numble.log"));
}

TEST_F(ConsoleTest, AnswersEveryCommandWithOneLineAndEndsCleanlyAtEndOfInput) {
  // The preference is written from the test process, and the store is closed before numble opens
  // the same data folder. The quotes and newline in the value check that a reply escapes them and
  // stays on one line.
  engine::PreferenceStore::Open(work.Path() / "data" / engine::PreferenceStore::DefaultFileName);
  ASSERT_TRUE(engine::PreferenceStore::Instance().SetString("Greeting", "hello \"you\"\n"));
  engine::PreferenceStore::Close();

  const auto result = Run(Headless(),
                          "frames 10\n\n \t\r\nframes 5\nframes -1\nframes x\nframes\nframes 1 2\nprefs\n"
                          "prefs Greeting\nteleport home\nframes 0");  // last line without a newline
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Twelve input lines give twelve replies. The frame count goes from 10 to 15, and the closing
  // "frames 0" still reports 15, so the refused commands ran no frames. No quit is sent; the end
  // of input alone must give exit code 0.
  EXPECT_THAT(Lines(result.out),
              ElementsAre(R"({"ok":true,"frame":10})", R"({"ok":false,"error":"empty line: no command"})",
                          R"({"ok":false,"error":"empty line: no command"})", R"({"ok":true,"frame":15})",
                          R"({"ok":false,"error":"frames needs one whole number >= 0"})",
                          R"({"ok":false,"error":"frames needs one whole number >= 0"})",
                          R"({"ok":false,"error":"frames needs one whole number >= 0"})",
                          R"({"ok":false,"error":"frames needs one whole number >= 0"})",
                          R"({"ok":false,"error":"prefs needs a key"})", R"({"ok":true,"value":"hello \"you\"\n"})",
                          R"({"ok":false,"error":"unknown command: teleport"})", R"({"ok":true,"frame":15})"));
}

TEST_F(ConsoleTest, AScriptFileDrivesTheSameCommands) {
  const auto script = work.Path() / "commands.txt";
  // The commands after quit are there to be ignored: a second "frames 3" that ran would add a
  // third reply.
  std::ofstream(script) << "frames 3\nquit\nframes 3\n";
  const auto result = Run({"--headless", "--script", script.string(), "--data-dir", (work.Path() / "d").string()}, "");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(Lines(result.out), ElementsAre(R"({"ok":true,"frame":3})", R"({"ok":true})"));
}

TEST_F(ConsoleTest, ABadCommandLineIsRefusedWithUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each case breaks one rule: an unknown name, a number with trailing letters, a missing value,
  // two options that conflict, and a script path that does not exist. The last is well formed and
  // fails only when the file is opened.
  for (const Case& c :
       {Case{{"--frobnicate"}, "unknown argument '--frobnicate'"},
        Case{{"--seed", "12ab"}, "--seed needs a whole number"}, Case{{"--data-dir"}, "needs a value"},
        Case{{"--console", "--script", "x"}, "exclude each other"},
        Case{{"--headless", "--script", (work.Path() / "missing").string()}, "cannot read the script"}}) {
    const auto result = Run(c.args, "");
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
    // Standard output stays empty, so a program reading replies never meets usage text there.
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace numble::testing
