/*
 * Registers the UI component classes by name, many with a reader that copies authored JSON fields
 * into the component. Small helpers each read one kind of value, and the registrations at the end
 * combine them. Plain values are stored at once, but references to other objects go to the
 * template context as callbacks that run later, when the whole template exists. Those callbacks
 * therefore must not point at locals of the readers. Values of the wrong shape raise a
 * TemplateError.
 */
#include "game/ui/NewvUIsTemplateComponents.h"

#include <memory>
#include <vector>

#include "engine/render/Sprites.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/TemplateContext.h"
#include "game/ui/NewEventsTriListener.h"
#include "game/ui/NewvTogglesWitchs.h"
#include "game/ui/NewvTouchsCompoments.h"
#include "game/ui/NewvTouschIgnores.h"
#include "game/ui/NewvUIEventPassers.h"
#include "game/ui/NewvUIsAnimators.h"
#include "game/ui/NewvUIsBubblingsEffects.h"
#include "game/ui/NewvUIsCommonsLists.h"
#include "game/ui/NewvUIsDownsHides.h"
#include "game/ui/NewvUIsFactorysProductsEffects.h"
#include "game/ui/NewvsUIsOpensURLs.h"
#include "game/ui/NewvsUIsPagesAnimators.h"
#include "game/ui/NewvsUIsPagesViews.h"
#include "game/ui/NewvsUIsSamsungsTouchs.h"
#include "game/ui/NewvsUIsSelfsRotates.h"
#include "game/ui/NewvsUIsSpritessWitchs.h"
#include "game/ui/NewvsUIsTriggersAnimators.h"
#include "game/ui/NewvsUIsWindowsOpensAnimations.h"

using engine::ComponentRegistry;
using engine::GameObject;
using engine::TemplateContext;
using Json = nlohmann::ordered_json;
using Info = NewvUIsAnimatorsInfo;

namespace {

// Enums are authored by name ("Other") or by their stored number.
template <typename E>
E ReadEnum(const Json& v, std::initializer_list<std::string_view> names) {
  // A number is used directly as the enum value, and the name list only supplies the upper limit,
  // so it needs one entry for each value from 0 up. With three names, 0 to 2 are accepted while -1
  // and 3 throw before the cast.
  if (v.is_number_integer()) {
    const int value = v.get<int>();
    if (value < 0 || value >= static_cast<int>(names.size())) throw engine::TemplateError("value out of range");
    return static_cast<E>(value);
  }
  return TemplateContext::ReadEnum<E>(v, names);
}

void ReadFloat(const Json& f, const char* key, float& out) {
  TemplateContext::Field(f, key, [&](const Json& v) { out = TemplateContext::ReadFloat(v); });
}

// The callback keeps a reference to `out` and writes it after this function has returned. Pass
// only a handle that stays at its address until then, such as a member of the component, never a
// local or an element of a growing list.
void ReadReference(const Json& f, const char* key, TemplateContext& ctx, engine::Handle<GameObject>& out) {
  TemplateContext::Field(f, key, [&](const Json& v) { ctx.Reference(v, [&out](GameObject& o) { out = &o; }); });
}

void ReadSprites(const Json& f, const char* key, std::vector<std::shared_ptr<engine::Sprite>>& out) {
  TemplateContext::Field(f, key, [&](const Json& list) {
    if (!list.is_array()) throw engine::TemplateError("expected a list of sprite paths");
    // Authored sprites replace what the list held; they are not added to it. A path that fails to
    // load throws, leaving the sprites before it in the list.
    out.clear();
    for (const Json& path : list) {
      auto sprite = engine::Sprites::Load(TemplateContext::ReadString(path));
      if (!sprite) throw engine::TemplateError("no sprite at \"" + path.get<std::string>() + "\"");
      out.push_back(std::move(sprite));
    }
  });
}

// Steps are stored in the component before their targets are resolved: `slot` finds the step again once
// the whole template exists (the lists no longer move then).
using StepSlot = std::function<Info&()>;

// Fills a step from its JSON object and returns it by value. The plain fields go straight into the
// local, while the target is left for a callback that asks `slot` for the stored step, since the
// local is gone by then.
Info ReadStep(const Json& f, TemplateContext& ctx, StepSlot slot) {
  Info info;
  TemplateContext::Field(f, "targetType", [&](const Json& v) {
    info.targetType = ReadEnum<Info::AniTargetType>(v, {"None", "Self", "Other"});
  });
  TemplateContext::Field(f, "Target", [&](const Json& v) {
    // The slot is captured by value because the callback outlives this call.
    ctx.Reference(v, [slot](GameObject& o) { slot().Target = &o; });
  });
  TemplateContext::Field(f, "aniType", [&](const Json& v) {
    info.aniType = ReadEnum<Info::AniType>(v, {"None", "Move", "Scale", "Color", "Fade"});
  });
  ReadFloat(f, "delayTime", info.delayTime);
  ReadFloat(f, "AniTime", info.AniTime);
  const auto vec3 = [&](const char* key, engine::Vec3& out) {
    TemplateContext::Field(f, key, [&](const Json& v) { out = TemplateContext::ReadVec3(v); });
  };
  vec3("StartPosition", info.StartPosition);
  vec3("EndPosition", info.EndPosition);
  vec3("StartScale", info.StartScale);
  vec3("EndScale", info.EndScale);
  const auto color = [&](const char* key, engine::Color& out) {
    TemplateContext::Field(f, key, [&](const Json& v) { out = TemplateContext::ReadColor(v); });
  };
  color("StartColor", info.StartColor);
  color("EndColor", info.EndColor);
  ReadFloat(f, "StartFade", info.StartFade);
  ReadFloat(f, "EndFade", info.EndFade);
  return info;
}

// A group's "InfoList" (absent stays absent); `group` finds the group again later.
template <typename Group>
void ReadSteps(const Json& f, TemplateContext& ctx, Group& read, std::function<Group&()> group) {
  TemplateContext::Field(f, "InfoList", [&](const Json& list) {
    if (!list.is_array()) throw engine::TemplateError("expected a list of steps");
    // Creating the list before the loop keeps an authored empty list distinct from a missing key:
    // the first gives a list with no steps, the second gives no list.
    read.InfoList.emplace();
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The step is remembered by its index and not by address, because later push_back calls can
      // move the earlier steps. The second step of the first group is found again as
      // DataList.at(0).InfoList->at(1).
      read.InfoList->push_back(ReadStep(list[i], ctx, [group, i]() -> Info& { return group().InfoList->at(i); }));
    }
  });
}

// Shared reader for the animator components, whose groups differ only in the field that identifies
// them. `readKey` reads that field; the animation time and the steps are handled here for each
// kind of group.
template <typename Group, typename Animator>
void ReadGroups(Animator& animator, const Json& f, TemplateContext& ctx,
                const std::function<void(Group&, const Json&)>& readKey) {
  TemplateContext::Field(f, "DataList", [&](const Json& list) {
    if (!list.is_array()) throw engine::TemplateError("expected a list of animations");
    // Starting from an empty list makes the JSON index g equal to the group's position in
    // DataList, which the callbacks below rely on.
    animator.DataList.clear();
    for (std::size_t g = 0; g < list.size(); ++g) {
      Group group;
      readKey(group, list[g]);
      ReadFloat(list[g], "AnimationTime", group.AnimationTime);
      // The late callbacks reach the groups through this pointer, so the component must stay at
      // the same address until the template's references are resolved.
      Animator* owner = &animator;
      // Steps are read into the local group, yet their callbacks look in DataList, where the group
      // arrives only on the next line. This works because references are resolved after reading
      // and not during it.
      ReadSteps<Group>(list[g], ctx, group, [owner, g]() -> Group& { return owner->DataList.at(g); });
      animator.DataList.push_back(std::move(group));
    }
  });
}

// Gives ReadGroups the signature a registered reader needs, so that one function serves both
// animators whose groups are identified by an enable or disable type.
template <typename T>
void ReadPageGroups(T& animator, const Json& f, TemplateContext& ctx) {
  ReadGroups<NewvUIEDAnimatorData>(animator, f, ctx, [](NewvUIEDAnimatorData& group, const Json& g) {
    TemplateContext::Field(g, "aniType", [&](const Json& v) {
      group.aniType = ReadEnum<NewvUIEDAnimatorData::AniType>(v, {"None", "Enable", "Disable"});
    });
  });
}

// Registers the components that move, rotate or otherwise animate. The key strings in the readers
// are the template format: renaming one here means changing the templates that use it.
void RegisterAnimations() {
  ComponentRegistry::Register<NewvUIsAnimators>(
      "NewvUIsAnimators", [](NewvUIsAnimators& a, const Json& f, TemplateContext& ctx) {
        ReadGroups<NewvUIsAnimatorsData>(a, f, ctx, [](NewvUIsAnimatorsData& group, const Json& g) {
          TemplateContext::Field(g, "AnimatorName",
                                 [&](const Json& v) { group.AnimatorName = TemplateContext::ReadString(v); });
        });
      });
  ComponentRegistry::Register<NewvsUIsPagesAnimators>("NewvsUIsPagesAnimators", &ReadPageGroups<NewvsUIsPagesAnimators>);
  ComponentRegistry::Register<NewvsUIsTriggersAnimators>("NewvsUIsTriggersAnimators",
                                                         &ReadPageGroups<NewvsUIsTriggersAnimators>);
  // Registered without a reader, as no authored field is read for this class.
  ComponentRegistry::Register<NewvsUIsWindowsOpensAnimations>("NewvsUIsWindowsOpensAnimations");
  ComponentRegistry::Register<NewvsUIsSelfsRotates>(
      "NewvsUIsSelfsRotates", [](NewvsUIsSelfsRotates& r, const Json& f, TemplateContext&) {
        TemplateContext::Field(f, "angle", [&](const Json& v) { r.angle = TemplateContext::ReadVec3(v); });
      });
  ComponentRegistry::Register<NewvUIsBubblingsEffects>(
      "NewvUIsBubblingsEffects", [](NewvUIsBubblingsEffects& b, const Json& f, TemplateContext&) {
        // Key names are matched by spelling and case: this component reads `sprites`, while the
        // sprite switch further down reads `Sprites`.
        ReadSprites(f, "sprites", b.sprites);
        ReadFloat(f, "intervalTime", b.intervalTime);
        ReadFloat(f, "horizontalDeviation", b.horizontalDeviation);
        ReadFloat(f, "minScale", b.minScale);
        ReadFloat(f, "maxScale", b.maxScale);
        ReadFloat(f, "moveDistance", b.moveDistance);
        ReadFloat(f, "minDuration", b.minDuration);
        ReadFloat(f, "maxDuration", b.maxDuration);
        ReadFloat(f, "minAngle", b.minAngle);
        ReadFloat(f, "maxAngle", b.maxAngle);
      });
  ComponentRegistry::Register<NewvUIsFactorysProductsEffects>("NewvUIsFactorysProductsEffects");
}

// Registers the components for input, paging and switching, along with the list factory. The
// readers that take object references need the context argument; the others leave it unnamed.
void RegisterPointers() {
  ComponentRegistry::Register<NewEventsTriListener>("NewEventsTriListener");
  ComponentRegistry::Register<NewvUIEventPassers>("NewvUIEventPassers");
  ComponentRegistry::Register<NewvTouschIgnores>(
      "NewvTouschIgnores",
      [](NewvTouschIgnores& t, const Json& f, TemplateContext& ctx) { ReadReference(f, "_target", ctx, t._target); });
  ComponentRegistry::Register<NewvTogglesWitchs>(
      "NewvTogglesWitchs", [](NewvTogglesWitchs& t, const Json& f, TemplateContext&) {
        TemplateContext::Field(f, "isOn", [&](const Json& v) { t.isOn = TemplateContext::ReadBool(v); });
      });
  ComponentRegistry::Register<NewvsUIsSpritessWitchs>(
      "NewvsUIsSpritessWitchs", [](NewvsUIsSpritessWitchs& s, const Json& f, TemplateContext&) {
        ReadSprites(f, "Sprites", s.Sprites);
        TemplateContext::Field(f, "SpriteState", [&](const Json& v) { s.SpriteState = TemplateContext::ReadInt(v); });
      });
  ComponentRegistry::Register<NewvUIsDownsHides>("NewvUIsDownsHides");
  ComponentRegistry::Register<NewvsUIsSamsungsTouchs>("NewvsUIsSamsungsTouchs");
  ComponentRegistry::Register<NewvsUIsPagesViews>(
      "NewvsUIsPagesViews", [](NewvsUIsPagesViews& p, const Json& f, TemplateContext& ctx) {
        // The reference is filled in later, so `content` is still unresolved while the two numbers
        // below are being read.
        ReadReference(f, "content", ctx, p.content);
        ReadFloat(f, "sensitivity", p.sensitivity);
        ReadFloat(f, "smooting", p.smooting);
      });
  ComponentRegistry::Register<NewvTouchsCompoments>(
      "NewvTouchsCompoments", [](NewvTouchsCompoments& t, const Json& f, TemplateContext& ctx) {
        ReadReference(f, "content", ctx, t.content);
        ReadReference(f, "icon", ctx, t.icon);
        ReadFloat(f, "Distance", t.Distance);
      });
  ComponentRegistry::Register<NewvsUIsOpensURLs>(
      "NewvsUIsOpensURLs", [](NewvsUIsOpensURLs& o, const Json& f, TemplateContext&) {
        TemplateContext::Field(f, "Url", [&](const Json& v) { o.Url = TemplateContext::ReadString(v); });
      });
  ComponentRegistry::Register<NewvUIsCommonsLists>(
      "NewvUIsCommonsLists", [](NewvUIsCommonsLists& l, const Json& f, TemplateContext& ctx) {
        ReadReference(f, "item", ctx, l.item);
        ReadReference(f, "parent", ctx, l.parent);
      });
}

}  // namespace

// The flag is a function-local static and lasts for the whole process, so a UI root that is built
// again after being destroyed does not register the classes a second time.
void NewvUIsTemplateComponents::Register() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a nested call during registration would return at once.
  done = true;
  RegisterAnimations();
  RegisterPointers();
}
