#include "engine/ui/UiRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct WindowTarget {
  std::unique_ptr<SdlRenderBackend> backend;
  SDL_Window* window = nullptr;  // the window the backend was made for
};

WindowTarget& Target() {
  static auto* target = new WindowTarget();  // never freed: dropped explicitly by Reset
  return *target;
}

std::optional<Rect> ToOutput(const std::optional<Rect>& clip, float height) {
  if (!clip) return std::nullopt;
  return Rect{clip->x, height - clip->YMax(), clip->width, clip->height};
}

}  // namespace

void UiRenderer::Draw(RenderBackend& backend) {
  Screen::Override size(backend.Width(), backend.Height());
  const float height = static_cast<float>(backend.Height());
  backend.BeginFrame(Background);
  for (const OrderedGraphic& item : CanvasOrder::Collect()) {
    RectTransform* rect = item.graphic->rectTransform();
    if (!rect || !item.canvas || item.groupAlpha <= 0) continue;
    const Color tint = item.graphic->StateTint();
    MeshBuilder mesh(rect->LocalToWorld(), *item.canvas, height, {tint.r, tint.g, tint.b, tint.a * item.groupAlpha});
    // Populate first: a text renders (or finds) its texture while it builds its quad.
    item.graphic->Populate(mesh);
    if (mesh.Empty()) continue;
    const auto texture = item.graphic->MainTexture();
    backend.SetClip(ToOutput(item.clip, height));
    backend.DrawTriangles(texture.get(), mesh.Vertices(), mesh.Indices());
  }
  backend.SetClip(std::nullopt);
  backend.EndFrame();
}

void UiRenderer::Frame() {
  SDL_Window* window = Engine::Window();
  WindowTarget& target = Target();
  if (target.window != window) Reset();
  if (!window) return;
  if (!target.backend) {
    target.backend = SdlRenderBackend::ForWindow(window);
    target.window = window;
    if (!target.backend) return;
  }
  Draw(*target.backend);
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

void UiRenderer::Reset() {
  WindowTarget& target = Target();
  if (target.backend && target.window && target.window != Engine::Window()) {
    // The window is gone and took its renderer with it: forget the backend without touching SDL.
    (void)target.backend.release();
  }
  target.backend.reset();
  target.window = nullptr;
}

}  // namespace engine
