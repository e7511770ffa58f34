/*
 * Connects template JSON to the engine's components: a reader function takes the fields of a JSON
 * object and hands them to a component's setters, and RegisterAll ties that reader to a type name
 * in the ComponentRegistry. Image, Text, Button and InputField first run the reader of the base
 * they share, Graphic or Selectable. Fields are applied in the order of the calls here, not in the
 * order they stand in the JSON. Links to other objects go through the TemplateContext, which hands
 * the target to a callback.
 */
#include "engine/ui/EngineComponentTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
using C = TemplateContext;

void ReadGraphic(Graphic& g, const Json& f) {
  C::Field(f, "color", [&](const Json& v) { g.SetColor(C::ReadColor(v)); });
  C::Field(f, "raycastTarget", [&](const Json& v) { g.SetRaycastTarget(C::ReadBool(v)); });
}

// The order matters: sprite comes first and nativeSize last, so the size is taken when the sprite
// and the other settings are already in place. ctx is not needed, but the registered readers share
// one signature.
void ReadImage(Image& image, const Json& f, TemplateContext& ctx) {
  ReadGraphic(image, f);
  C::Field(f, "sprite", [&](const Json& v) {
    const std::string path = C::ReadString(v);
    auto sprite = Sprites::Load(path);
    // An empty result becomes an error that names the path, so a mistyped path stops the read
    // instead of leaving an image without its sprite.
    if (!sprite) throw TemplateError("no sprite at \"" + path + "\"");
    image.SetSprite(std::move(sprite));
  });
  // The names come without values, so their position in the list is what ties them to the
  // enumerators; keep both in the same order. The same holds for the other ReadEnum lists.
  C::Field(f, "imageType", [&](const Json& v) { image.SetType(C::ReadEnum<ImageType>(v, {"Simple", "Sliced", "Filled"})); });
  C::Field(f, "preserveAspect", [&](const Json& v) { image.SetPreserveAspect(C::ReadBool(v)); });
  C::Field(f, "cropAspect", [&](const Json& v) { image.SetCropAspect(C::ReadBool(v)); });
  C::Field(f, "fillCenter", [&](const Json& v) { image.SetFillCenter(C::ReadBool(v)); });
  C::Field(f, "fillMethod", [&](const Json& v) { image.SetFillMethod(C::ReadEnum<FillMethod>(v, {"Horizontal", "Vertical"})); });
  C::Field(f, "fillOrigin", [&](const Json& v) { image.SetFillOrigin(C::ReadInt(v)); });
  C::Field(f, "fillAmount", [&](const Json& v) { image.SetFillAmount(C::ReadFloat(v)); });
  C::Field(f, "pixelsPerUnitMultiplier", [&](const Json& v) { image.SetPixelsPerUnitMultiplier(C::ReadFloat(v)); });
  // An action rather than a stored setting: true calls SetNativeSize once during the read, false
  // does nothing.
  C::Field(f, "nativeSize", [&](const Json& v) {
    if (C::ReadBool(v)) image.SetNativeSize();
  });
  (void)ctx;
}

void ReadText(Text& text, const Json& f, TemplateContext&) {
  ReadGraphic(text, f);
  C::Field(f, "text", [&](const Json& v) { text.SetText(C::ReadString(v)); });
  C::Field(f, "font", [&](const Json& v) { text.SetFont(C::ReadString(v)); });
  C::Field(f, "fontSize", [&](const Json& v) { text.SetFontSize(C::ReadInt(v)); });
  C::Field(f, "alignment", [&](const Json& v) {
    const std::string name = C::ReadString(v);
    // Accepts two spellings of the middle anchor: "MiddleCenter" is rewritten to "Center", the
    // name in the list, and other names pass unchanged. Both spellings thus give the fifth entry.
    text.SetAlignment(C::ReadEnum<TextAnchor>(Json(name == "MiddleCenter" ? "Center" : name), {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "Center",
                                                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"}));
  });
  C::Field(f, "lineSpacing", [&](const Json& v) { text.SetLineSpacing(C::ReadFloat(v)); });
  C::Field(f, "horizontalOverflow", [&](const Json& v) {
    text.SetHorizontalOverflow(C::ReadEnum<HorizontalWrapMode>(v, {"Wrap", "Overflow"}));
  });
  C::Field(f, "verticalOverflow", [&](const Json& v) {
    text.SetVerticalOverflow(C::ReadEnum<VerticalWrapMode>(v, {"Truncate", "Overflow"}));
  });
  C::Field(f, "richText", [&](const Json& v) { text.SetRichText(C::ReadBool(v)); });
}

// Base reader for Button and InputField. The target graphic arrives through a callback that
// captures the selectable itself and no local of this function, so it does not depend on this call
// still running.
void ReadSelectable(Selectable& s, const Json& f, TemplateContext& ctx) {
  C::Field(f, "interactable", [&](const Json& v) { s.SetInteractable(C::ReadBool(v)); });
  C::Field(f, "targetGraphic", [&](const Json& v) {
    ctx.ComponentReference<Graphic>(v, [&s](Graphic& g) { s.SetTargetGraphic(&g); });
  });
  // The colours are changed on a copy and written back in one call. Starting from the current
  // block keeps what is not assigned: if only pressed is set, the other four go back as they were.
  ColorBlock colors = s.Colors();
  C::Field(f, "normalColor", [&](const Json& v) { colors.normal = C::ReadColor(v); });
  C::Field(f, "highlightedColor", [&](const Json& v) { colors.highlighted = C::ReadColor(v); });
  C::Field(f, "pressedColor", [&](const Json& v) { colors.pressed = C::ReadColor(v); });
  C::Field(f, "selectedColor", [&](const Json& v) { colors.selected = C::ReadColor(v); });
  C::Field(f, "disabledColor", [&](const Json& v) { colors.disabled = C::ReadColor(v); });
  s.SetColors(colors);
}

void ReadInputField(InputField& field, const Json& f, TemplateContext& ctx) {
  ReadSelectable(field, f, ctx);
  C::Field(f, "characterLimit", [&](const Json& v) { field.SetCharacterLimit(C::ReadInt(v)); });
  C::Field(f, "textComponent", [&](const Json& v) {
    ctx.ComponentReference<Text>(v, [&field](Text& t) { field.SetTextComponent(&t); });
  });
  C::Field(f, "placeholder", [&](const Json& v) {
    ctx.ComponentReference<Graphic>(v, [&field](Graphic& g) { field.SetPlaceholder(&g); });
  });
  // After the references: the text is shown in the text component.
  C::Field(f, "text", [&](const Json& v) {
    // The text goes through a reference to ".", though the object passed in is ignored, so that it
    // takes the same route as the text component. The callback holds its own copy of the string,
    // since the local one ends with this lambda.
    std::string text = C::ReadString(v);
    ctx.Reference(Json("."), [&field, text](GameObject&) { field.SetText(text); });
  });
}

void ReadScrollRect(ScrollRect& s, const Json& f, TemplateContext& ctx) {
  C::Field(f, "content", [&](const Json& v) { ctx.Reference(v, [&s](GameObject& o) { s.SetContent(&o); }); });
  C::Field(f, "viewport", [&](const Json& v) { ctx.Reference(v, [&s](GameObject& o) { s.SetViewport(&o); }); });
  C::Field(f, "horizontal", [&](const Json& v) { s.SetHorizontal(C::ReadBool(v)); });
  C::Field(f, "vertical", [&](const Json& v) { s.SetVertical(C::ReadBool(v)); });
  C::Field(f, "movementType", [&](const Json& v) {
    s.SetMovement(C::ReadEnum<MovementType>(v, {"Unrestricted", "Clamped"}));
  });
  C::Field(f, "inertia", [&](const Json& v) { s.SetInertia(C::ReadBool(v)); });
  C::Field(f, "decelerationRate", [&](const Json& v) { s.SetDecelerationRate(C::ReadFloat(v)); });
  C::Field(f, "scrollSensitivity", [&](const Json& v) { s.SetScrollSensitivity(C::ReadFloat(v)); });
}

void ReadCanvas(Canvas& c, const Json& f, TemplateContext& ctx) {
  C::Field(f, "renderMode", [&](const Json& v) {
    c.SetRenderMode(C::ReadEnum<RenderMode>(v, {"ScreenSpaceOverlay", "ScreenSpaceCamera"}));
  });
  // The camera is a component in its own right, so it is found by reference, and the canvas is
  // given its plain address.
  C::Field(f, "worldCamera", [&](const Json& v) {
    ctx.ComponentReference<Camera>(v, [&c](Camera& cam) { c.SetWorldCamera(&cam); });
  });
  C::Field(f, "planeDistance", [&](const Json& v) { c.SetPlaneDistance(C::ReadFloat(v)); });
  C::Field(f, "sortingOrder", [&](const Json& v) { c.SetSortingOrder(C::ReadInt(v)); });
  C::Field(f, "overrideSorting", [&](const Json& v) { c.SetOverrideSorting(C::ReadBool(v)); });
  C::Field(f, "pixelPerfect", [&](const Json& v) { c.SetPixelPerfect(C::ReadBool(v)); });
  C::Field(f, "referencePixelsPerUnit", [&](const Json& v) { c.SetReferencePixelsPerUnit(C::ReadFloat(v)); });
}

// The fields of both scale modes are passed on whichever mode is chosen, so a scaleFactor next to
// ScaleWithScreenSize is not rejected here. That field sets the constant factor.
void ReadScaler(CanvasScaler& s, const Json& f, TemplateContext&) {
  C::Field(f, "uiScaleMode", [&](const Json& v) {
    s.SetUiScaleMode(C::ReadEnum<ScaleMode>(v, {"ConstantPixelSize", "ScaleWithScreenSize"}));
  });
  C::Field(f, "referenceResolution", [&](const Json& v) { s.SetReferenceResolution(C::ReadVec2(v)); });
  C::Field(f, "screenMatchMode", [&](const Json& v) {
    s.SetScreenMatchMode(C::ReadEnum<ScreenMatchMode>(v, {"MatchWidthOrHeight", "Expand", "Shrink"}));
  });
  C::Field(f, "matchWidthOrHeight", [&](const Json& v) { s.SetMatchWidthOrHeight(C::ReadFloat(v)); });
  C::Field(f, "scaleFactor", [&](const Json& v) { s.SetConstantScaleFactor(C::ReadFloat(v)); });
}

void ReadGroup(CanvasGroup& g, const Json& f, TemplateContext&) {
  C::Field(f, "alpha", [&](const Json& v) { g.SetAlpha(C::ReadFloat(v)); });
  C::Field(f, "interactable", [&](const Json& v) { g.SetInteractable(C::ReadBool(v)); });
  C::Field(f, "blocksRaycasts", [&](const Json& v) { g.SetBlocksRaycasts(C::ReadBool(v)); });
  C::Field(f, "ignoreParentGroups", [&](const Json& v) { g.SetIgnoreParentGroups(C::ReadBool(v)); });
}

void ReadCamera(Camera& c, const Json& f, TemplateContext&) {
  C::Field(f, "orthographicSize", [&](const Json& v) { c.SetOrthographicSize(C::ReadFloat(v)); });
  C::Field(f, "depth", [&](const Json& v) { c.SetDepth(C::ReadFloat(v)); });
  // The mask is read as one integer, not as a list of layer names.
  C::Field(f, "cullingMask", [&](const Json& v) { c.SetCullingMask(C::ReadInt(v)); });
  C::Field(f, "clearFlags", [&](const Json& v) {
    c.SetClearFlags(C::ReadEnum<CameraClearFlags>(v, {"Skybox", "SolidColor", "Depth", "Nothing"}));
  });
  C::Field(f, "backgroundColor", [&](const Json& v) { c.SetBackgroundColor(C::ReadColor(v)); });
}

// Only sets the source up: playOnAwake goes to its setter like the other flags, and nothing here
// starts playback.
void ReadAudioSource(AudioSource& s, const Json& f, TemplateContext&) {
  C::Field(f, "clip", [&](const Json& v) {
    const std::string path = C::ReadString(v);
    auto clip = AudioClip::Load(path);
    if (!clip) throw TemplateError("no audio clip at \"" + path + "\"");
    s.SetClip(std::move(clip));
  });
  C::Field(f, "loop", [&](const Json& v) { s.SetLoop(C::ReadBool(v)); });
  C::Field(f, "volume", [&](const Json& v) { s.SetVolume(C::ReadFloat(v)); });
  C::Field(f, "mute", [&](const Json& v) { s.SetMute(C::ReadBool(v)); });
  C::Field(f, "playOnAwake", [&](const Json& v) { s.SetPlayOnAwake(C::ReadBool(v)); });
}

}  // namespace

// The string beside each type is the name it is registered under, so changing one changes what
// templates have to write.
void EngineComponentTypes::RegisterAll() {
  ComponentRegistry::Register<Image>("Image", ReadImage);
  ComponentRegistry::Register<Text>("Text", ReadText);
  // Button adds no fields of its own; the lambda only adapts ReadSelectable, which takes the base
  // type, to a reader that takes a Button.
  ComponentRegistry::Register<Button>("Button", [](Button& b, const Json& f, TemplateContext& ctx) {
    ReadSelectable(b, f, ctx);
  });
  ComponentRegistry::Register<InputField>("InputField", ReadInputField);
  ComponentRegistry::Register<ScrollRect>("ScrollRect", ReadScrollRect);
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup", ReadGroup);
  ComponentRegistry::Register<Canvas>("Canvas", ReadCanvas);
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler", ReadScaler);
  // Registered without a reader, as this type and RectMask2D read no template fields.
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
  ComponentRegistry::Register<Camera>("Camera", ReadCamera);
  // The single field is read in place. The setter raises negative thresholds to 0, so -5 in a
  // template is stored as 0.
  ComponentRegistry::Register<EventSystem>("EventSystem", [](EventSystem& e, const Json& f, TemplateContext&) {
    C::Field(f, "pixelDragThreshold", [&](const Json& v) { e.SetPixelDragThreshold(C::ReadInt(v)); });
  });
  ComponentRegistry::Register<AudioSource>("AudioSource", ReadAudioSource);
}

}  // namespace engine
