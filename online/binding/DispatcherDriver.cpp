/*
 * Forwards its lifecycle to MainThreadDispatcher: creation and destruction maintain the
 * live-driver count, and each update drains the queue.
 */
#include "online/binding/DispatcherDriver.h"

#include "online/binding/MainThreadDispatcher.h"

namespace VeltoSDK {

void DispatcherDriver::OnCreate() { MainThreadDispatcher::DriverCreated(); }

void DispatcherDriver::Update() { MainThreadDispatcher::Drain(); }

void DispatcherDriver::OnDestroy() { MainThreadDispatcher::DriverDestroyed(); }

}  // namespace VeltoSDK
