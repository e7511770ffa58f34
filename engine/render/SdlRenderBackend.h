#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/SavedImage.h"
#include "engine/render/ScratchTexture.h"
#include "engine/render/TextureCache.h"

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

struct TurnedQuad;

// SDL2 backend. Implements: blended textured and plain triangles through SDL_RenderGeometry, clipping,
// uploads of engine textures (again after they change), and a fast path for axis-aligned quads: they are
// copied as rectangles snapped to whole pixels (quads sharing an edge meet without a gap or an overlap,
// so nine-sliced images show no seams), and on a software renderer a scaled or tinted quad is drawn from a
// copy scaled and tinted once (a plain 1:1 blend costs a fraction of a scaled or tinted one, which SDL does
// pixel by pixel in its slowest blitters). Copies are made the first time a quad asks, so what a quad puts on
// the target never depends on earlier frames, and being 1:1 they clip exactly, so redrawing part of the
// output gives the pixels a full redraw gives; a copy is kept once asked for in a second frame (a step of an
// animation is made in a scratch texture lent for the frame, so it allocates nothing). On a software
// renderer textures are kept in the pixel order of the target, for the same reason. There, too, a turned
// quad (a spinning effect) is drawn from a copy turned once per degree, and a large translucent flat quad
// from a solid copy with one alpha, both through SDL's fast blitters instead of its triangle filler and
// per-pixel fill.
// On a software renderer every upload is a streaming texture in the target's format, which is where prepared
// and turned copies take their pixels from, written straight into their own streaming textures. A window's
// backend lives as long as the window, so once it holds an image it lets the engine free its decoded copy
// (decoded again from the file if ever needed, e.g. after the upload went stale or by another backend).
// When told what the scene shows (Showing), it keeps what it made of textures no longer shown (a page left, a
// pop-up gone) within a budget of bytes, and frees the least recently shown first.
// The frame may redraw only some areas of a target that keeps its pixels (a surface); the window's surface is
// then presented area by area. Such a target can also keep a copy of its pixels to start a later frame from.
// Does not implement: render targets, shaders, anything 3D.
class SdlRenderBackend final : public RenderBackend {
 public:
  // The window's renderer: accelerated, except on video drivers without one (dummy, offscreen), where it
  // asks for the software renderer. Null (logged) when SDL cannot make one.
  static std::unique_ptr<SdlRenderBackend> ForWindow(SDL_Window* window);
  // The software renderer drawing into `surface` (which must outlive the backend).
  static std::unique_ptr<SdlRenderBackend> ForSurface(SDL_Surface* surface);
  // The software renderer drawing into the window's own surface, presenting only the areas redrawn. The
  // surface is SDL's plain framebuffer, not one it would put through an accelerated renderer (a software
  // OpenGL on machines without a GPU) unless the environment asks for that.
  static std::unique_ptr<SdlRenderBackend> ForWindowSurface(SDL_Window* window);

  // `textureFormat`: the SDL pixel format textures are uploaded in (0: as their pixels are).
  // `keepsPixels`: the renderer draws into a surface of the caller's, which keeps its pixels between frames.
  SdlRenderBackend(SDL_Renderer* renderer, bool software, std::uint32_t textureFormat = 0, bool keepsPixels = false);
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;
  ~SdlRenderBackend() override;

  int Width() const override;
  int Height() const override;
  void BeginFrame(Color clear, const std::vector<PixelRect>& areas = {}) override;
  void SetClip(const std::optional<Rect>& pixels) override;
  void DrawTriangles(const Texture* texture, const std::vector<Vertex>& vertices,
                     const std::vector<int>& indices) override;
  void EndFrame() override;
  bool KeepsPixels() const override { return keepsPixels; }
  std::uint64_t SaveImage(const std::vector<PixelRect>& areas) override;
  bool BeginFrameFrom(std::uint64_t image, const std::vector<PixelRect>& areas) override;
  void Showing(const std::vector<const Texture*>& textures) override;
  // A frame that draws nothing: what is kept for animations ages as in a drawn frame, so it goes at rest.
  void Idle();

  // A window-surface backend whose window changed size since: its surface is gone, and a new backend is due.
  bool Outgrown() const;
  // What draws: SDL's renderer name, and for OpenGL the driver's renderer string ("opengl: llvmpipe (...)").
  std::string Description() const;

  SDL_Renderer* Renderer() const { return renderer; }
  bool IsSoftware() const { return software; }
  // Counters of the frame just drawn, for benchmarks.
  int QuadCopies() const { return quadCopies; }
  // Quads drawn from what was prepared for them: a scaled, tinted or turned copy, or a flat fill.
  int ScaledCacheHits() const { return scaledHits; }
  // Bytes held in copies made for quads drawn turned.
  std::size_t TurnedCopyBytes() const { return turnedCopies.Bytes(); }

  static constexpr std::size_t TurnedBudget = 16u << 20;  // bytes of turned copies kept
  static constexpr std::size_t ScaledBudget = 24u << 20;  // bytes of scaled, tinted and solid copies kept
  // Bytes of uploads and copies kept for textures that are not shown.
  static constexpr std::size_t HiddenBudget = 8u << 20;
  void SetHiddenBudget(std::size_t bytes) { hiddenBudget = bytes; }
  // Bytes held in scaled, tinted and solid copies.
  std::size_t ScaledCopyBytes() const { return scaledCopies.Bytes(); }
  // Bytes of the uploaded images (a software renderer's own copy of each image's pixels).
  std::size_t UploadBytes() const;
  // Bytes of the scratch textures lent to copies drawn in a single frame, and of the saved copy of the target.
  std::size_t ScratchBytes() const { return copyScratch.Bytes() + solidScratch.Bytes(); }
  std::size_t SavedImageBytes() const { return savedImage.Bytes(); }
  // Whether the frame just begun started from a saved copy.
  bool StartedFromSaved() const { return fromSaved; }

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::int64_t lastFrame = 0;
    std::weak_ptr<const void> owner;  // the texture's lifetime
    std::size_t bytes = 0;
  };
  struct Shown {
    std::int64_t last = 0;            // the Showing call that last named it
    std::weak_ptr<const void> owner;  // the texture's lifetime
  };

  // What BeginFrame and BeginFrameFrom share.
  void Begin(const std::vector<PixelRect>& areas);
  // The end of a frame, drawn or not.
  void Tick();
  SDL_Texture* Upload(const Texture& texture);
  SDL_Texture* MakeTexture(SDL_Surface* rgba);
  // An empty streaming texture in the upload format (software renderer).
  SDL_Texture* Lockable(int w, int h);
  // A streaming texture holding `rgba`'s pixels in the upload format.
  SDL_Texture* MakeLockable(SDL_Surface* rgba);
  // The single colour of a small texture region (a flat panel drawn from a blank sprite), remembered.
  std::optional<SDL_Color> Uniform(const Texture& texture, const SDL_Rect& region);
  bool TryQuadCopy(const Texture* texture, const Vertex* quad);
  // A flat fill or a prepared copy for the quad, when it has one (software renderer).
  bool DrawPrepared(const Texture& texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color tint);
  // A blended fill of `dst` in `c`.
  void Fill(const SDL_Rect& dst, SDL_Color c);
  // An opaque w x h image of `c`'s colour without an alpha channel.
  SDL_Texture* SolidCopy(int w, int h, SDL_Color c);
  void Copy(SDL_Texture* source, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color tint);
  enum class Put { Blend, Copy };
  // A plain 1:1 blend, or copy of an opaque one, of a streaming texture straight onto the target surface: SDL's
  // pixels, several times faster than its blitter and shared among the drawing threads; false when this cannot (no
  // surface, other formats), drawing nothing.
  bool PutOntoTarget(SDL_Texture* source, const SDL_Rect& src, const SDL_Rect& dst, Put how, std::uint8_t fade = 255);
  // Draws the quad's fade from its untinted copy (or upload), faded as it is blended onto the target surface.
  bool DrawFaded(const Texture& texture, const SDL_Rect& src, const SDL_Rect& dst, std::uint8_t alpha);
  // The quad as a turned rectangle of `texture`, when a turned copy can draw it (software renderer).
  std::optional<TurnedQuad> Turned(const Texture* texture, const Vertex* quad) const;
  // Draws the quad from a copy of its region turned, scaled and tinted once per angle step, or, when its size changes
  // every frame, turned in the frame's scratch as far as it shows.
  bool TryTurnedCopy(const Texture& texture, const TurnedQuad& quad);
  // The clip rectangle in force, else the whole output.
  PixelRect ClipArea() const;
  void DrawGeometry(const Texture* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices);
  // The copy for `entry` of `cache`, w x h in `format`, its pixels written by `fill`: in a texture of its own, kept
  // there, when `own` (a steady copy); else in `scratch`, so that the steps of an animation neither allocate nor
  // crowd out the copies in use. What to draw from (its top-left w x h); null when it failed.
  SDL_Texture* MakeCopy(TextureCache& cache, TextureCache::Entry& entry, bool own, ScratchTexture& scratch,
                        std::uint32_t format, int w, int h, const Texture* source,
                        const std::function<bool(SDL_Surface*)>& fill);
  // The region `src` of `texture` scaled to dw x dh and tinted.
  SDL_Texture* PreparedCopy(const Texture& texture, const SDL_Rect& src, int dw, int dh, std::uint32_t tint);
  void DropStale();
  // Frees what was made of textures no longer shown, the least recently shown first, down to the hidden budget.
  void DropHidden();
  // Bytes of the upload and the copies made of the texture `id`.
  std::size_t BytesOf(std::uint64_t id) const;
  // Frees the upload and the copies made of the texture `id`.
  void Forget(std::uint64_t id);

  SDL_Renderer* renderer;
  bool software;
  std::uint32_t textureFormat;
  bool keepsPixels;
  bool releasesPixels = false;  // the engine may free an image's decoded pixels once uploaded here
  SDL_Window* surfaceWindow = nullptr;  // the window whose surface this draws into, presented by EndFrame
  SDL_Surface* targetSurface = nullptr;  // the surface drawn into, when this draws into one
  std::vector<PixelRect> frameAreas;    // the areas the frame redraws; empty: all of it
  std::int64_t frame = 0;
  std::unordered_map<std::uint64_t, Uploaded> uploads;
  std::unordered_map<std::uint64_t, Shown> shown;  // texture id -> when the scene last showed it
  std::int64_t showings = 0;                       // Showing calls so far
  std::size_t hiddenBudget = HiddenBudget;
  TextureCache scaledCopies;
  TextureCache turnedCopies;
  ScratchTexture copyScratch;   // scaled and tinted copies made for one frame
  ScratchTexture solidScratch;  // solid copies made for one frame
  SavedImage savedImage;
  bool fromSaved = false;
  std::unordered_map<std::string, std::optional<SDL_Color>> uniform;  // region key -> its one colour
  int quadCopies = 0;
  int scaledHits = 0;
};

}  // namespace engine
