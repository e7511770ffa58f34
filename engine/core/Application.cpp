/*
 * Forwards the quit request and the mode queries to Engine's static flag and options.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"

namespace engine {

void Application::Quit() { Engine::Quit(); }
bool Application::IsHeadless() { return Engine::Options().headless; }
bool Application::IsEditor() { return Engine::Options().editor; }

}  // namespace engine
