/*
 * Builds small JSON objects for host analytics events and hands them to the bridge. Both report
 * calls first check that the SDK is initialised, then have the matching build method list its
 * members, which Text and Number turn into finished strings and Object joins in the order given.
 * Text values go through Escape once, when the member is made, so Object must not escape them
 * again.
 */
#include "online/host/VeltoSdkDiagnostics.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "online/host/VeltoSdkBridge.h"

namespace Brambly::Sdk {

namespace {

// One member: its value is either text (escaped and quoted) or a number written as it stands.
struct Member {
  std::string_view key;
  std::string value;
  bool text = true;
};

Member Text(std::string_view key, std::string_view value) { return {key, VeltoSdkDiagnostics::Escape(value), true}; }
Member Number(std::string_view key, int value) { return {key, std::to_string(value), false}; }

std::string Object(std::initializer_list<Member> members) {
  std::string out = "{";
  for (const Member& member : members) {
    // Before the first member only the opening brace is there, so a length above 1 means a comma
    // is due.
    if (out.size() > 1) out += ',';
    out += '"';
    // Keys are written unescaped, so they must be plain literals like the ones used below.
    out += member.key;
    out += "\":";
    if (member.text) out += '"';
    out += member.value;
    if (member.text) out += '"';
  }
  out += '}';
  return out;
}

}  // namespace

std::string VeltoSdkDiagnostics::Escape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r':
      case '\n': out += ' '; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
          out += code;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string VeltoSdkDiagnostics::BuildProperties(std::string_view name, std::string_view reason) {
  return Object({Text("phase", "host"), Text("event", name), Text("reason", reason), Number("schema_version", 1)});
}

std::string VeltoSdkDiagnostics::BuildResultProperties(std::string_view reason, std::string_view actor,
                                                       std::string_view result, std::string_view errorCode,
                                                       int validRewards, int skippedRewards) {
  return Object({Text("reason", reason), Text("actor", actor), Text("result", result), Text("error_code", errorCode),
                 Number("valid_rewards", validRewards), Number("skipped_rewards", skippedRewards),
                 Number("schema_version", 1)});
}

void VeltoSdkDiagnostics::Report(std::string_view name, std::string_view reason) {
  if (!VeltoSdkBridge::IsInitialized()) return;
  VeltoSdkBridge::TrackEvent(std::string(name), BuildProperties(name, reason));
}

void VeltoSdkDiagnostics::ReportResult(std::string_view name, std::string_view reason, std::string_view actor,
                                       std::string_view result, std::string_view errorCode, int validRewards,
                                       int skippedRewards) {
  if (!VeltoSdkBridge::IsInitialized()) return;
  VeltoSdkBridge::TrackEvent(std::string(name),
                             BuildResultProperties(reason, actor, result, errorCode, validRewards, skippedRewards));
}

}  // namespace Brambly::Sdk
