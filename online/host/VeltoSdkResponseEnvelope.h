#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Brambly::Sdk {

// The envelope in which the SDK delivers server results:
//   {"httpStatus": int, "code": int, "message": string, "data": object, "error_code": string}
// Envelopes made without a server exchange carry httpStatus 0, code -1 and error_code "SDK_NOT_READY".
class VeltoSdkResponseEnvelope {
 public:
  static constexpr const char* NotReadyCode = "SDK_NOT_READY";

  std::int64_t httpStatus = 0;  // 0 when no exchange took place
  std::int64_t code = -1;       // business result; 0 is success
  std::string message;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();  // empty object when missing or not one
  std::string errorCode;        // "error_code"; empty on success

  // Reads an envelope with the tolerant readers (missing or mistyped members take their defaults);
  // nullopt when the text is not a JSON object.
  static std::optional<VeltoSdkResponseEnvelope> Parse(std::string_view json);
  // The text of an envelope made locally because no server exchange could happen.
  static std::string NotReady(std::string_view message);

  // 2xx, code 0 and no error code.
  bool IsSuccess() const;
};

}  // namespace Brambly::Sdk
