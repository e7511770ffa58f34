/*
 * Turns one text line into one handler call and one JSON reply. Submit trims the line, splits off
 * the command name, finds its handler and either writes the reply at once or keeps the handler's
 * check in pending. Poll repeats that check until it yields a reply, and Abandon writes an error
 * in its place. Submit does not test pending itself, so callers ask Busy first: a second waiting
 * command would replace the first one's check.
 */
#include "app/AutomationConsole.h"

#include <exception>
#include <sstream>

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

AutomationConsole::AutomationConsole(std::function<void(const std::string&)> write) : writeLine(std::move(write)) {}

void AutomationConsole::Write(const Json& reply) {
  // Invalid UTF-8 from a command's text is replaced rather than thrown on: the reply must go out.
  writeLine(reply.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void AutomationConsole::Submit(std::string_view line) {
  line = Trim(line);
  if (line.empty()) {
    Write(ErrorReply("empty line: no command"));
    return;
  }
  const auto space = line.find_first_of(" \t");
  const std::string_view name = line.substr(0, space);
  Args args;
  // The line is already trimmed, so text does follow the separator: "prefs  a b" gives the rest "a
  // b" and the words a and b.
  if (space != std::string_view::npos) args.rest = std::string(Trim(line.substr(space)));
  std::istringstream words(args.rest);
  for (std::string word; words >> word;) args.words.push_back(word);

  const Handler* handler = Find(name);
  if (!handler) {
    Write(ErrorReply("unknown command: " + std::string(name)));
    return;
  }
  Outcome outcome;
  try {
    outcome = (*handler)(args);
  } catch (const std::exception& e) {
    outcome = Fail(std::string(name) + " failed: " + e.what());
  }
  if (outcome.reply) {
    Write(*outcome.reply);
  } else if (outcome.pending) {
    pending = std::move(outcome.pending);
    // The first check runs at once, so "frames 0" is answered within Submit.
    Poll();
  } else {
    Write(ErrorReply(std::string(name) + " gave no reply"));
  }
}

void AutomationConsole::Poll() {
  if (!pending) return;
  std::optional<Json> reply;
  try {
    reply = pending();
  } catch (const std::exception& e) {
    reply = ErrorReply(std::string("command failed: ") + e.what());
  }
  if (!reply) return;
  // Cleared before the write, so Busy is already false when the reply goes out.
  pending = nullptr;
  Write(*reply);
}

void AutomationConsole::Abandon(const std::string& reason) {
  if (!pending) return;
  pending = nullptr;
  Write(ErrorReply(reason));
}
