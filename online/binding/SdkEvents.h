/*
 * Gives SDK event names one spelling, as compile-time constants whose text equals their
 * identifiers. They are plain C strings: comparing one with the std::string a handler receives
 * compares the text, but == between two const char* values compares addresses.
 */
#pragma once

namespace VeltoSDK {

// Names of the events the SDK library raises through the event listener.
struct SdkEvents {
  // VeltoSdkClient::Initialize also emits this event itself when a library call throws. It spells
  // the name as its own literal, so a change here has to be made there too.
  static constexpr const char* OnInitResult = "OnInitResult";
  static constexpr const char* BootstrapProgress = "BootstrapProgress";
  static constexpr const char* TermsRequired = "TermsRequired";
  static constexpr const char* TermsAccepted = "TermsAccepted";
  static constexpr const char* LoginStateChanged = "LoginStateChanged";
  static constexpr const char* BootstrapBlocked = "BootstrapBlocked";
  static constexpr const char* BootstrapReady = "BootstrapReady";
  static constexpr const char* BootstrapExitRequested = "BootstrapExitRequested";
  static constexpr const char* PaymentUiStateChanged = "PaymentUiStateChanged";
  static constexpr const char* StoreCatalogResult = "StoreCatalogResult";
  static constexpr const char* PurchaseStarted = "PurchaseStarted";
  static constexpr const char* PurchasePending = "PurchasePending";
  static constexpr const char* PurchaseCanceled = "PurchaseCanceled";
  static constexpr const char* PurchaseStartFailed = "PurchaseStartFailed";
  // PurchaseResult::Parse reads this payload; a payload without a source reads as "purchase".
  static constexpr const char* PurchaseVerified = "PurchaseVerified";
  static constexpr const char* ServerGrantResult = "ServerGrantResult";
  static constexpr const char* PurchaseFinished = "PurchaseFinished";
  static constexpr const char* RecoveryStateChanged = "RecoveryStateChanged";
  static constexpr const char* RedeemStateChanged = "RedeemStateChanged";
  static constexpr const char* RedeemResult = "RedeemResult";
  static constexpr const char* CloudSyncStateChanged = "CloudSyncStateChanged";
  static constexpr const char* TelemetryStateChanged = "TelemetryStateChanged";
  static constexpr const char* SdkLog = "SdkLog";
};

}  // namespace VeltoSDK
