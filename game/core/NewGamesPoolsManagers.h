#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/NewParentObjectPool.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

// The pools of the game page's visual objects, one per template under "Prefabs". Before LoadAllTemplates
// and after ClearAll there is no pool: a Create gives nothing and a Recover destroys the object.
class NewGamesPoolsManagers {
 public:
  using Pool = std::unique_ptr<NewParentObjectPool>;
  using TemplatePtr = std::shared_ptr<const engine::Template>;

  static void LoadAllTemplates();
  static Pool GeneratePool(TemplatePtr _go, int _initSize, int _reallocSize, int _maxSize);
  // Destroys every pool with its objects and forgets the templates.
  static void ClearAll();
  static bool IsEmpty();

  static engine::GameObject* CreateMergeItem(engine::GameObject* _parent) { return Take(MergeItemPool, _parent); }
  static engine::GameObject* CreateCard(engine::GameObject* _parent) { return Take(CardPool, _parent); }
  static engine::GameObject* CreateScore(engine::GameObject* _parent) { return Take(ScorePool, _parent); }
  static engine::GameObject* CreateMergeEffect(engine::GameObject* _parent) { return Take(MergeEffectPool, _parent); }
  static engine::GameObject* CreateMergeStar(engine::GameObject* _parent) { return Take(MergeStarPool, _parent); }
  static engine::GameObject* CreateHammer(engine::GameObject* _parent) { return Take(HammerPool, _parent); }
  static engine::GameObject* CreateRainbow(engine::GameObject* _parent) { return Take(RainbowPool, _parent); }
  static engine::GameObject* CreateDiamond(engine::GameObject* _parent) { return Take(DiamondPool, _parent); }
  static engine::GameObject* CreateEliminate(engine::GameObject* _parent) { return Take(EliminatePool, _parent); }

  static void RecoverMergeItem(engine::GameObject* obj) { Give(MergeItemPool, obj); }
  static void RecoverCard(engine::GameObject* obj) { Give(CardPool, obj); }
  static void RecoverScore(engine::GameObject* obj) { Give(ScorePool, obj); }
  static void RecoverMergeEffect(engine::GameObject* obj) { Give(MergeEffectPool, obj); }
  static void RecoverMergeStar(engine::GameObject* obj) { Give(MergeStarPool, obj); }
  static void RecoverHammer(engine::GameObject* obj) { Give(HammerPool, obj); }
  static void RecoverRainbow(engine::GameObject* obj) { Give(RainbowPool, obj); }
  static void RecoverDiamond(engine::GameObject* obj) { Give(DiamondPool, obj); }
  static void RecoverEliminate(engine::GameObject* obj) { Give(EliminatePool, obj); }

  // Every pool and template in one value, so that ClearAll cannot forget one.
  struct State {
    Pool MergeItemPool, CardPool, ScorePool, MergeEffectPool, MergeStarPool, HammerPool, RainbowPool, DiamondPool,
        EliminatePool;
    TemplatePtr mergeItemPre, cardPre, scorePre, mergeEffectPre, mergeStarPre, hammerPre, rainbowPre, diamondPre,
        eliminatePre;
    // Effect pools by effect id; nothing in the game fills them, ClearAll empties them.
    std::map<int, Pool> EffectPoolDic;
    std::vector<TemplatePtr> effectPreList;

    bool operator==(const State&) const = default;
  };
  static inline State state;

  static inline Pool& MergeItemPool = state.MergeItemPool;
  static inline Pool& CardPool = state.CardPool;
  static inline Pool& ScorePool = state.ScorePool;
  static inline Pool& MergeEffectPool = state.MergeEffectPool;
  static inline Pool& MergeStarPool = state.MergeStarPool;
  static inline Pool& HammerPool = state.HammerPool;
  static inline Pool& RainbowPool = state.RainbowPool;
  static inline Pool& DiamondPool = state.DiamondPool;
  static inline Pool& EliminatePool = state.EliminatePool;

  static inline TemplatePtr& mergeItemPre = state.mergeItemPre;
  static inline TemplatePtr& cardPre = state.cardPre;
  static inline TemplatePtr& scorePre = state.scorePre;
  static inline TemplatePtr& mergeEffectPre = state.mergeEffectPre;
  static inline TemplatePtr& mergeStarPre = state.mergeStarPre;
  static inline TemplatePtr& hammerPre = state.hammerPre;
  static inline TemplatePtr& rainbowPre = state.rainbowPre;
  static inline TemplatePtr& diamondPre = state.diamondPre;
  static inline TemplatePtr& eliminatePre = state.eliminatePre;

  static inline std::map<int, Pool>& EffectPoolDic = state.EffectPoolDic;
  static inline std::vector<TemplatePtr>& effectPreList = state.effectPreList;

 private:
  static std::array<Pool*, 9> Pools();
  // Loads "Prefabs/<name>" into `pre` and makes its pool; a missing template leaves no pool (logged).
  static void Load(const char* name, TemplatePtr& pre, Pool& pool, int initial, int growth, int maximum);
  static engine::GameObject* Take(const Pool& pool, engine::GameObject* parent);
  static void Give(const Pool& pool, engine::GameObject* obj);
};
