#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/TextMeasurer.h"
#include "platform/render/sdl/FontSet.h"
#include "platform/render/sdl/SpriteMesh.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;
struct SDL_Color;

namespace render {

class GlyphCache;
class TextureCache;

// Draws the draw list with SDL2: into a resizable window, where the game's portrait
// canvas is scaled to fit and letterboxed, or headless into a software surface of the
// canvas size that can be read back and saved as PNG.
class SdlRenderer final : public Renderer {
 public:
  struct Options {
    int width = 360;  // the canvas in pixels: the headless surface, the window's shape
    int height = 640;
    bool window = false;
    std::string title = "Quillmere";
    FontFiles fonts;  // empty paths: found among the installed fonts
    Color background{0.09f, 0.09f, 0.12f, 1.0f};
  };

  struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
  };
  // The window's first size: the canvas scaled, up or down, to the largest size of exactly its
  // shape that takes at most nine tenths of the display's usable area each way; the canvas
  // size itself when that area is unknown (0).
  static WindowSize FirstWindowSize(int canvasWidth, int canvasHeight, int usableWidth,
                                    int usableHeight);

  // Empty with a reason on failure (no display, no fonts are not failures: text is skipped).
  static std::unique_ptr<SdlRenderer> Create(const Options& options, std::string& error);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Render(const DrawList& list) override;

  // The area the game fills, in output pixels; the UI lays out for this size.
  Vector2 ViewportSize() const;
  // Fits the viewport to the window again; call on resize.
  void UpdateViewport();
  // A window position (SDL's pixels, y down) as a UI screen point (y up from the viewport's
  // bottom-left).
  Vector2 WindowToScreen(float x, float y) const;
  // A touch as SDL hands it for a window with a renderer: a fraction of the renderer's
  // current viewport (the canvas's letterboxed area once a frame is drawn), to the UI screen.
  Vector2 TouchToScreen(float x, float y) const;

  // What the last frame drew at a UI screen pixel (y up).
  Color PixelAt(int x, int y) const;
  // The last frame's viewport as PNG; in a window it is taken at the next frame's end.
  bool SaveScreenshot(const std::string& path, std::string& error);

  bool IsWindowed() const { return m_window != nullptr; }
  SDL_Window* Window() const { return m_window; }
  const std::shared_ptr<FontSet>& Fonts() const { return m_fonts; }
  // Layout measure from the same fonts, to hand to the UI system.
  std::shared_ptr<const TextMeasurer> CreateMeasurer() const;
  size_t CachedGlyphs() const;

 private:
  SdlRenderer() = default;
  bool Open(const Options& options, std::string& error);

  void BeginFrame();
  void Execute(const DrawCommand& command);
  void PushClip(const Rect& clip);
  void PopClip();
  void ApplyClip();

  void DrawSprite(const DrawCommand& command);
  void DrawProcedural(const DrawCommand& command, const Sprite& sprite);
  void DrawMesh(SDL_Texture* texture, const DrawCommand& command, const SpriteMesh::Source& source,
                Color color);
  // Draws the scratch mesh with a texture (or none) and a tint.
  void Submit(SDL_Texture* texture, Color color);
  bool FillPlainRectangle(SDL_Color tint);
  void DrawText(const DrawCommand& command);
  void DrawCaption(const DrawCommand& sprite, const std::string& caption, Color color);
  SDL_Texture* ProceduralTexture(const Sprite& sprite);

  bool WritePng(const std::string& path, std::string& error) const;
  Vector2 ToSdl(Vector2 screen) const { return {screen.x, m_viewport.height - screen.y}; }

  SDL_Window* m_window = nullptr;
  SDL_Surface* m_surface = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  bool m_videoStarted = false;
  Color m_background;
  Rect m_viewport;  // in output pixels, y down
  std::shared_ptr<FontSet> m_fonts;
  std::unique_ptr<GlyphCache> m_glyphs;
  std::unique_ptr<TextureCache> m_textures;
  struct ProceduralEntry {
    std::shared_ptr<const Texture> texture;
    std::string caption;
  };
  std::map<std::string, ProceduralEntry> m_procedural;
  std::vector<Rect> m_clips;
  bool m_clipEmpty = false;
  std::string m_pendingScreenshot;
  uint64_t m_frames = 0;
  // Scratch buffers reused across draws.
  std::vector<SpriteMesh::Vertex> m_mesh;
  std::vector<int> m_indices;
  std::vector<SDL_Vertex> m_vertices;
};

}  // namespace render
