/*
 * Turns the hook calls a component receives into strings in a list owned by the test, so the order
 * of calls across several objects can be compared in one assertion.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine::testing {

// Writes "tag.Hook" for every hook into a shared journal, so tests can assert order across objects.
class HookRecorder : public Component {
 public:
  HookRecorder(std::vector<std::string>& journal, std::string tag) : journal(journal), tag(std::move(tag)) {}

 protected:
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // The flag picks the word: true gives "tag.Pause" and false "tag.Resume".
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const char* hook) { journal.push_back(tag + "." + hook); }
  // Not owned. The list must outlive the component, including the OnDisable and OnDestroy calls
  // made while it is torn down.
  std::vector<std::string>& journal;
  std::string tag;
};

}  // namespace engine::testing
