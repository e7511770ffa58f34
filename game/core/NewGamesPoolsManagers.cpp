/*
 * Fills, serves and empties a set of object pools held in one shared static state.
 * LoadAllTemplates pairs a template with a pool for each kind of object, Take and Give do the work
 * of the inline Create and Recover calls, and ClearAll returns everything to the empty value that
 * IsEmpty compares against.
 */
#include "game/core/NewGamesPoolsManagers.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Template.h"
#include "game/core/NewGamesTemplateComponents.h"

void NewGamesPoolsManagers::Load(const char* name, TemplatePtr& pre, Pool& pool, int initial, int growth, int maximum) {
  pre = engine::Template::Load(std::string("Prefabs/") + name);
  // A failed load also nulls the pool, dropping one left by an earlier load, so template and pool
  // are present or absent together.
  pool = pre ? GeneratePool(pre, initial, growth, maximum) : nullptr;
}

void NewGamesPoolsManagers::LoadAllTemplates() {
  NewGamesTemplateComponents::Register();
  // The three numbers are the initial size, growth and maximum passed to the pool: 25, 5 and 50
  // here.
  Load("MergeItem", mergeItemPre, MergeItemPool, 25, 5, 50);
  Load("Card", cardPre, CardPool, 5, 1, 20);
  Load("MergeScore", scorePre, ScorePool, 10, 5, 25);
  Load("MergeEffect", mergeEffectPre, MergeEffectPool, 3, 3, 10);
  Load("MergeStar", mergeStarPre, MergeStarPool, 3, 3, 10);
  Load("Hammer", hammerPre, HammerPool, 1, 1, 2);
  Load("Rainbow", rainbowPre, RainbowPool, 1, 1, 5);
  Load("Diamond", diamondPre, DiamondPool, 1, 1, 5);
  Load("EliminateEffect", eliminatePre, EliminatePool, 5, 5, 20);
}

NewGamesPoolsManagers::Pool NewGamesPoolsManagers::GeneratePool(TemplatePtr _go, int _initSize, int _reallocSize,
                                                                int _maxSize) {
  return std::make_unique<NewParentObjectPool>(std::move(_go), _initSize, _reallocSize, _maxSize);
}

// Each pool gives its objects back before the whole state is reset by value.
void NewGamesPoolsManagers::ClearAll() {
  for (Pool* pool : Pools()) {
    if (*pool) (*pool)->ClearPool();
    pool->reset();
  }
  effectPreList.clear();
  for (auto& [id, pool] : EffectPoolDic) {
    if (pool) pool->ClearPool();
  }
  // Assigns into the existing object, so the header's static references to its members stay valid.
  state = State{};
}

// Pointers compare by address, so a single loaded template or pool is enough to make this false.
bool NewGamesPoolsManagers::IsEmpty() { return state == State{}; }

std::array<NewGamesPoolsManagers::Pool*, 9> NewGamesPoolsManagers::Pools() {
  return {&MergeItemPool, &CardPool,    &ScorePool,   &MergeEffectPool, &MergeStarPool,
          &HammerPool,    &RainbowPool, &DiamondPool, &EliminatePool};
}

engine::GameObject* NewGamesPoolsManagers::Take(const Pool& pool, engine::GameObject* parent) {
  if (!pool) return nullptr;
  engine::GameObject* object = pool->CreateObject();
  if (object) object->SetParent(parent, false);
  return object;
}

void NewGamesPoolsManagers::Give(const Pool& pool, engine::GameObject* obj) {
  if (!obj) return;
  if (!pool) {
    engine::GameObject::Destroy(obj);
    return;
  }
  // Unparented before the pool gets it, so it does not stay under the caller's parent.
  obj->SetParent(nullptr, false);
  pool->DestroyObject(obj);
}
