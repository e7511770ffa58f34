/*
 * Converts between envelope text and its fields, with the save data readers supplying the
 * defaults. An envelope built by NotReady parses back as a failure, since status 0, code -1 and
 * the error code each rule out success.
 */
#include "online/host/VeltoSdkResponseEnvelope.h"

#include "online/host/VeltoSdkSaveData.h"

namespace Brambly::Sdk {

std::optional<VeltoSdkResponseEnvelope> VeltoSdkResponseEnvelope::Parse(std::string_view json) {
  const std::optional<nlohmann::ordered_json> root = VeltoSdkSaveData::ParseObject(json);
  if (!root) return std::nullopt;
  VeltoSdkResponseEnvelope envelope;
  envelope.httpStatus = VeltoSdkSaveData::GetLong(*root, "httpStatus", 0);
  // The default is -1 because 0 means success: a reply of {"httpStatus":200} without a code must
  // not pass IsSuccess.
  envelope.code = VeltoSdkSaveData::GetLong(*root, "code", -1);
  envelope.message = VeltoSdkSaveData::GetString(*root, "message", "");
  // GetObject gives null for a missing or mistyped member, which leaves the empty object in place.
  if (const nlohmann::ordered_json* data = VeltoSdkSaveData::GetObject(*root, "data")) envelope.data = *data;
  envelope.errorCode = VeltoSdkSaveData::GetString(*root, "error_code", "");
  return envelope;
}

std::string VeltoSdkResponseEnvelope::NotReady(std::string_view message) {
  nlohmann::ordered_json envelope = {{"httpStatus", 0},
                                     {"code", -1},
                                     {"message", std::string(message)},
                                     {"data", nlohmann::ordered_json::object()},
                                     {"error_code", NotReadyCode}};
  return VeltoSdkSaveData::Serialize(envelope);
}

bool VeltoSdkResponseEnvelope::IsSuccess() const {
  return httpStatus >= 200 && httpStatus <= 299 && code == 0 && errorCode.empty();
}

}  // namespace Brambly::Sdk
