#include "tests/app/AppSessionFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace numble::testing {

void AppSessionFixture::Launch(const std::vector<std::string>& extra) {
  std::vector<std::string> args{"--seed", seed, "--data-dir", (work / "data").string(), "--log-level", "warning"};
  args.insert(args.end(), extra.begin(), extra.end());
  session = std::make_unique<ConsoleSession>(args, work.Path());
  PlayUntil(StartPage, 600000);
}

void AppSessionFixture::Close() {
  EXPECT_EQ(session->Quit(), 0) << session->Errors();
  EXPECT_THAT(session->Errors(), ::testing::Not(::testing::HasSubstr(" ERROR "))) << session->Errors();
  session.reset();
}

AppSessionFixture::Json AppSessionFixture::Send(const std::string& command) {
  Json reply = session->Send(command);
  EXPECT_TRUE(reply.value("ok", false)) << command << " -> " << reply.dump();
  return reply;
}

AppSessionFixture::Json AppSessionFixture::PlayUntil(const std::string& name, long long frames) {
  Json reply = Send("autoplay until " + name + " " + std::to_string(frames));
  EXPECT_TRUE(reply.value("reached", false)) << name << " -> " << reply.dump();
  return reply;
}

AppSessionFixture::Json AppSessionFixture::WaitFor(const std::function<bool(const Json&)>& done,
                                                   const std::string& step, int tries) {
  Json state = State();
  for (int i = 0; i < tries && !done(state) && state.value("ok", false); ++i) {
    Send(step);
    state = State();
  }
  EXPECT_TRUE(done(state)) << state.dump();
  return state;
}

AppSessionFixture::Json AppSessionFixture::WaitForRestingGame() {
  return WaitFor([](const Json& s) { return s["isDrag"] == true && s["pages"].back() == GamePage; }, "frames 30", 40);
}

AppSessionFixture::Json AppSessionFixture::SaveDocument() {
  const Json reply = Send("prefs SaveData");
  if (!reply["value"].is_string()) return Json::object();
  return Json::parse(reply["value"].get<std::string>());
}

bool AppSessionFixture::HasPage(const Json& state, const std::string& page) {
  const Json& pages = state["pages"];
  return std::find(pages.begin(), pages.end(), Json(page)) != pages.end();
}

bool AppSessionFixture::Shows(const std::string& suffix) {
  const Json objects = Send("tree")["objects"];
  return std::any_of(objects.begin(), objects.end(), [&](const Json& o) {
    const std::string path = o["path"];
    return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
  });
}

}  // namespace numble::testing
