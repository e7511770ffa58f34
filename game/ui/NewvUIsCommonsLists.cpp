/*
 * Turns one template object into list rows by cloning it, and falls back to the template's own
 * parent when no parent is set; index 3 of a template named Row becomes Row3.
 */
#include "game/ui/NewvUIsCommonsLists.h"

#include <string>

#include "engine/ui/Template.h"

void NewvUIsCommonsLists::OnCreate() {
  if (item) item->SetActive(false);
}

engine::Transform* NewvUIsCommonsLists::CreateItem(int index) {
  engine::GameObject* model = item.Get();
  if (!model) return nullptr;
  engine::GameObject* copy = engine::Template::Clone(*model, parent ? parent.Get() : model->Parent());
  if (!copy) return nullptr;
  copy->transform().SetLocalScale(engine::Vec3::One());
  copy->SetName(copy->Name() + std::to_string(index));
  copy->SetActive(true);
  return &copy->transform();
}
