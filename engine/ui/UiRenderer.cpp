#include "engine/ui/UiRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneRevision.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/RendererChoice.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasOrder.h"
#include "engine/ui/DamageCheck.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct WindowTarget {
  std::unique_ptr<SdlRenderBackend> backend;
  SDL_Window* window = nullptr;  // the window the backend was made for
  DamageTracker damage;
  std::string description;
  std::unique_ptr<DamageCheck> check;  // headless, once asked for
};

WindowTarget& Target() {
  static auto* target = new WindowTarget();  // never freed: dropped explicitly by Reset
  return *target;
}

// A graphic's draw this frame, in output pixels.
struct PreparedDraw {
  std::shared_ptr<Texture> texture;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  std::optional<PixelRect> clip;
  PixelRect bounds;  // the pixels it may touch
};

// Whole pixels, rounded outwards as the backends round a clip.
PixelRect Outward(float x0, float y0, float x1, float y1) {
  const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
  return {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
}

std::optional<PixelRect> ToOutput(const std::optional<Rect>& clip, float height) {
  if (!clip) return std::nullopt;
  return Outward(clip->x, height - clip->YMax(), clip->XMax(), height - clip->y);
}

// A quad's edges snap to the nearest pixel boundary and a turned copy's canvas is a pixel wider than the quad:
// the box of the vertices, grown by this much, holds every pixel a draw can change.
constexpr int BoundsMargin = 2;

PixelRect Bounds(const std::vector<Vertex>& vertices, const std::optional<PixelRect>& clip) {
  float x0 = vertices.front().position.x, x1 = x0, y0 = vertices.front().position.y, y1 = y0;
  for (const Vertex& v : vertices) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  const PixelRect box = Outward(x0 - BoundsMargin, y0 - BoundsMargin, x1 + BoundsMargin, y1 + BoundsMargin);
  return clip ? box.Intersection(*clip) : box;
}

std::vector<PreparedDraw> Collect(float height) {
  std::vector<PreparedDraw> draws;
  for (const OrderedGraphic& item : CanvasOrder::Collect()) {
    RectTransform* rect = item.graphic->rectTransform();
    if (!rect || !item.canvas || item.groupAlpha <= 0) continue;
    const Color tint = item.graphic->StateTint();
    MeshBuilder mesh(rect->LocalToWorld(), *item.canvas, height, {tint.r, tint.g, tint.b, tint.a * item.groupAlpha});
    // Populate first: a text renders (or finds) its texture while it builds its quad.
    item.graphic->Populate(mesh);
    if (mesh.Empty()) continue;
    PreparedDraw draw{item.graphic->MainTexture(), mesh.TakeVertices(), mesh.TakeIndices(), ToOutput(item.clip, height), {}};
    draw.bounds = Bounds(draw.vertices, draw.clip);
    if (!draw.bounds.Empty()) draws.push_back(std::move(draw));
  }
  return draws;
}

// An FNV-1a-style hash over everything that decides a draw's pixels.
class Signature {
 public:
  // Word by word where the data allows, byte by byte for the rest.
  template <typename T>
  void Add(const T* data, std::size_t count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const std::size_t size = count * sizeof(T);
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i, sizeof word);
      hash = (hash ^ word) * 0x100000001B3ull;
    }
    for (; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  }
  template <typename T>
  void Add(const T& value) {
    Add(&value, 1);
  }
  std::uint64_t Value() const { return hash; }

 private:
  std::uint64_t hash = 0xCBF29CE484222325ull;
};

std::vector<DamageTracker::Item> Items(const std::vector<PreparedDraw>& draws) {
  std::vector<DamageTracker::Item> items;
  items.reserve(draws.size());
  for (const PreparedDraw& d : draws) {
    Signature s;
    s.Add(d.texture ? d.texture->Id() : 0);
    s.Add(d.texture ? d.texture->Version() : 0);
    s.Add(d.vertices.data(), d.vertices.size());
    s.Add(d.indices.data(), d.indices.size());
    s.Add(d.clip.value_or(PixelRect{0, 0, -1, -1}));
    items.push_back({s.Value(), d.bounds});
  }
  return items;
}

std::vector<const Texture*> TexturesOf(const std::vector<PreparedDraw>& draws) {
  std::vector<const Texture*> textures;
  textures.reserve(draws.size());
  for (const PreparedDraw& d : draws) textures.push_back(d.texture.get());
  return textures;
}

Rect ToRect(const PixelRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

void DrawOne(RenderBackend& backend, const PreparedDraw& draw, const std::optional<PixelRect>& clip) {
  backend.SetClip(clip ? std::optional<Rect>(ToRect(*clip)) : std::nullopt);
  backend.DrawTriangles(draw.texture.get(), draw.vertices, draw.indices);
}

// Draws draws[first, last) everywhere (no areas) or, area by area, what meets each area, clipped to it.
void DrawRange(RenderBackend& backend, const std::vector<PreparedDraw>& draws, std::size_t first, std::size_t last,
               const std::vector<PixelRect>& areas) {
  if (areas.empty()) {
    for (std::size_t i = first; i < last; ++i) DrawOne(backend, draws[i], draws[i].clip);
  }
  for (const PixelRect& area : areas) {
    for (std::size_t i = first; i < last; ++i) {
      const PreparedDraw& draw = draws[i];
      if (draw.bounds.Intersects(area)) DrawOne(backend, draw, draw.clip ? draw.clip->Intersection(area) : area);
    }
  }
}

void Finish(RenderBackend& backend) {
  backend.SetClip(std::nullopt);
  backend.EndFrame();
}

void Paint(RenderBackend& backend, const std::vector<PreparedDraw>& draws, const std::vector<PixelRect>& areas) {
  backend.BeginFrame(UiRenderer::Background, areas);
  DrawRange(backend, draws, 0, draws.size(), areas);
  Finish(backend);
}

// Starts from the output's copy of the steady draws under the changes, when it still holds them, and draws the
// rest: the pixels drawing everything gives, as the copy is of those very draws drawn in full.
bool PaintFromSaved(RenderBackend& backend, const DamageTracker& tracker, const std::vector<PreparedDraw>& draws,
                    const std::vector<PixelRect>& areas) {
  const DamageTracker::Saved saved = tracker.SavedPrefix();
  if (saved.image == 0 || !backend.BeginFrameFrom(saved.image, areas)) return false;
  DrawRange(backend, draws, saved.count, draws.size(), areas);
  Finish(backend);
  return true;
}

// Saving a copy costs a copy of the areas redrawn, and so does each start from it; it pays when they are redrawn
// over draws that cover them several times (a board and its tiles under a flash, a fading layer or a pulsing mark).
constexpr std::int64_t SaveWhenPrefixCovers = 2;  // the steady draws cover the areas at least twice over

// How many first draws to keep a copy of in this frame: 0 for none.
std::size_t PrefixWorthSaving(const DamageTracker& tracker, const std::vector<PreparedDraw>& draws,
                              const std::vector<PixelRect>& areas) {
  const std::size_t steady = tracker.SteadyPrefix();
  if (steady == 0) return 0;
  std::int64_t damaged = 0, covered = 0;
  for (const PixelRect& area : areas) {
    damaged += area.Area();
    for (std::size_t i = 0; i < steady; ++i) covered += draws[i].bounds.Intersection(area).Area();
  }
  return covered >= SaveWhenPrefixCovers * damaged ? steady : 0;
}

// Draws the areas (everything when none), keeping a copy of them after the first `prefix` draws for the frames
// to come.
void PaintSaving(RenderBackend& backend, DamageTracker& tracker, const std::vector<PreparedDraw>& draws,
                 std::size_t prefix, const std::vector<PixelRect>& areas) {
  backend.BeginFrame(UiRenderer::Background, areas);
  DrawRange(backend, draws, 0, prefix, areas);
  if (const std::uint64_t image = backend.SaveImage(areas)) tracker.SetSaved({prefix, image});
  DrawRange(backend, draws, prefix, draws.size(), areas);
  Finish(backend);
}

std::unique_ptr<SdlRenderBackend> MakeWindowBackend(SDL_Window* window, std::string& description) {
  using Preference = RendererChoice::Preference;
  const Preference preference = RendererChoice::Current(Engine::Options().renderer);
  const bool noGpu = preference == Preference::Automatic && !RendererChoice::HasGpuDevice();
  std::string reason = noGpu ? "no GPU device" : "asked for";
  if (preference != Preference::Software && !noGpu) {
    auto accelerated = SdlRenderBackend::ForWindow(window);
    const std::string name = accelerated ? accelerated->Description() : "";
    if (accelerated && (preference == Preference::Accelerated || !RendererChoice::IsSoftwareRasteriser(name))) {
      description = name;
      Log::Info("[Render] the window draws with " + description);
      return accelerated;
    }
    reason = accelerated ? name + " is a software rasteriser" : "no accelerated renderer";
  }
  auto backend = SdlRenderBackend::ForWindowSurface(window);
  if (backend) {
    description = backend->Description();
    Log::Info("[Render] the window draws with " + description + " (" + reason + ")");
  }
  return backend;
}

}  // namespace

void UiRenderer::Draw(RenderBackend& backend) {
  Screen::Override size(backend.Width(), backend.Height());
  Paint(backend, Collect(static_cast<float>(backend.Height())), {});
}

bool UiRenderer::DrawChanges(RenderBackend& backend, DamageTracker& tracker) {
  // Read before collecting: a change made while the draws are built shows in the next frame's walk.
  const std::uint64_t revision = SceneRevision::Current();
  const int width = backend.Width(), height = backend.Height();
  if (tracker.Shows(revision, width, height)) return false;
  Screen::Override size(width, height);
  const std::vector<PreparedDraw> draws = Collect(static_cast<float>(height));
  backend.Showing(TexturesOf(draws));
  const DamageRegion damage = tracker.Update(Items(draws), width, height, revision);
  if (damage.Empty()) return false;
  if (!backend.KeepsPixels()) {
    Paint(backend, draws, {});
    return true;
  }
  const std::vector<PixelRect> areas = damage.Whole() ? std::vector<PixelRect>{} : damage.Rects();
  if (PaintFromSaved(backend, tracker, draws, areas)) return true;
  const std::vector<PixelRect> damaged = damage.Whole() ? std::vector<PixelRect>{{0, 0, width, height}} : areas;
  if (const std::size_t prefix = PrefixWorthSaving(tracker, draws, damaged)) {
    PaintSaving(backend, tracker, draws, prefix, areas);
  } else {
    Paint(backend, draws, areas);
  }
  return true;
}

void UiRenderer::Frame() {
  SDL_Window* window = Engine::Window();
  WindowTarget& target = Target();
  if (target.window != window) Reset();
  if (!window) {
    if (target.check) target.check->Frame();
    return;
  }
  // Nothing shows while minimised, and nothing is looked at while another window has the focus.
  if (Application::IsPaused() || !Application::IsFocused()) {
    target.damage.Invalidate();
    if (target.backend) target.backend->Idle();
    return;
  }
  if (target.backend && target.backend->Outgrown()) target.backend.reset();
  if (!target.backend) {
    target.backend = MakeWindowBackend(window, target.description);
    target.window = window;
    target.damage.Invalidate();
    if (!target.backend) return;
  }
  if (!DrawChanges(*target.backend, target.damage)) {
    target.backend->Idle();
    return;
  }
  // Once a process, the first frame with anything on it (the frames before show the bare background): how long a
  // player waits for a picture, read from the log's time by whoever measures it.
  static bool firstShown = false;
  if (target.damage.DrawnItems() > 0 && !std::exchange(firstShown, true)) {
    Log::Info("[Render] the first frame with a picture is shown");
  }
}

void UiRenderer::HandleSdlEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) Target().damage.Invalidate();
}

std::shared_ptr<Texture> UiRenderer::Capture(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                        SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  {
    auto backend = SdlRenderBackend::ForSurface(surface);
    if (!backend) {
      SDL_FreeSurface(surface);
      return nullptr;
    }
    Draw(*backend);
  }
  return Texture::FromSurface(surface);
}

bool UiRenderer::Screenshot(const std::filesystem::path& file, int width, int height) {
  const auto texture = Capture(width, height);
  if (!texture) {
    Log::Error("[Render] screenshot failed: cannot render offscreen");
    return false;
  }
  if (IMG_SavePNG(texture->Surface(), file.string().c_str()) != 0) {
    Log::Error("[Render] cannot write screenshot " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

RenderBackend* UiRenderer::WindowBackend() { return Target().backend.get(); }

const std::string& UiRenderer::WindowRenderer() { return Target().description; }

std::optional<UiRenderer::CheckTotals> UiRenderer::CheckDamage(int frames) {
  if (Engine::Window()) return std::nullopt;
  auto& check = Target().check;
  if (!check) check = std::make_unique<DamageCheck>(Screen::Width(), Screen::Height());
  check->Watch(frames);
  return CheckTotals{check->Checked(), check->Differences()};
}

void UiRenderer::Reset() {
  WindowTarget& target = Target();
  if (target.backend) {
    const auto mb = [](std::size_t bytes) { return std::to_string((bytes + (1u << 19)) >> 20); };
    Log::Info("[Render] the window's renderer held " + mb(target.backend->UploadBytes()) + " MB of uploaded images, " +
              mb(target.backend->ScaledCopyBytes()) + " MB of scaled copies, " +
              mb(target.backend->TurnedCopyBytes()) + " MB of turned copies, " + mb(target.backend->ScratchBytes()) +
              " MB of scratch, " + mb(target.backend->SavedImageBytes()) + " MB of saved image; the engine held " +
              mb(Texture::DecodedFileBytes()) + " MB of decoded images and " + mb(TextRasterizer::CachedBytes()) +
              " MB of rendered texts (" + std::to_string(TextRasterizer::CachedCount()) + ")");
  }
  if (target.backend && target.window && target.window != Engine::Window()) {
    // The window is gone and took its renderer with it: forget the backend without touching SDL.
    (void)target.backend.release();
  }
  target.backend.reset();
  target.window = nullptr;
  target.damage.Invalidate();
  target.description.clear();
  target.check.reset();
}

}  // namespace engine
