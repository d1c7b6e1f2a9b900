/*
 * Draws a list of sprite, text and clip commands with SDL, into a window or an off-screen surface.
 * Open builds the target, then the fonts, then the caches that depend on both. Render clears the
 * frame, runs the commands in order, writes a pending screenshot and presents. Sprites and glyphs
 * alike become a mesh in shared member buffers, which Submit hands to SDL. Screen y runs up from
 * the bottom of the viewport and SDL's y runs down, so clips, pointer positions and pixel reads
 * are flipped on the way.
 */
#include "platform/render/sdl/SdlRenderer.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "platform/render/Utf8.h"
#include "platform/render/sdl/GlyphCache.h"
#include "platform/render/sdl/ProceduralSpriteArt.h"
#include "platform/render/sdl/SdlTextMeasurer.h"
#include "platform/render/sdl/TextLayout.h"
#include "platform/render/sdl/TextureCache.h"

namespace render {

namespace {

// Texture copies of freed textures are dropped this often (in frames).
constexpr uint64_t kCollectEvery = 120;

uint8_t ToByte(float channel) {
  // Clamped before scaling, so channels outside 0..1 saturate instead of wrapping; 0.5 gives
  // 127.5, which rounds to 128.
  return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdlColor(Color color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

float Length(Vector2 v) {
  return v.Length();
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::Create(const Options& options, std::string& error) {
  std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
  // When Open stops partway, the destructor frees what was already created, since it checks each
  // handle before releasing it.
  if (!renderer->Open(options, error))
    return nullptr;
  return renderer;
}

bool SdlRenderer::Open(const Options& options, std::string& error) {
  // A canvas of zero or negative size still gets one pixel a side, so the target can be created.
  const int width = std::max(1, options.width);
  const int height = std::max(1, options.height);
  m_background = options.background;
  if (options.window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot start SDL video: ") + SDL_GetError();
      return false;
    }
    m_videoStarted = true;
    // SDL reads this hint when a texture is created, so it is set before there are any; "1" asks
    // for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Rect usable{};
    // Zero sizes tell FirstWindowSize that the desktop is unknown, and it then keeps the canvas
    // size.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
      usable = {};
    const WindowSize size = FirstWindowSize(width, height, usable.w, usable.h);
    m_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         size.width, size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window == nullptr) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
    // Where no accelerated renderer can be had, the software one still draws the window.
    if (m_renderer == nullptr)
      m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
  } else {
    // The textures' format, so drawing takes the fast blitters (see TextureCache).
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (m_surface == nullptr) {
      error = std::string("cannot create the frame surface: ") + SDL_GetError();
      return false;
    }
    // This renderer draws straight into m_surface, so the surface has to outlive it.
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
  }
  if (m_renderer == nullptr) {
    error = std::string("cannot create an SDL renderer: ") + SDL_GetError();
    return false;
  }
  // Blending is the mode every draw expects to find; code that switches it off must switch it back
  // on.
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  m_fonts =
      std::make_shared<FontSet>(FontLocator::Find(options.fonts.latin, options.fonts.japanese));
  // The glyph cache holds a reference to the font set, so the fonts must exist first and outlive
  // it.
  m_glyphs = std::make_unique<GlyphCache>(m_renderer, *m_fonts);
  m_textures = std::make_unique<TextureCache>(m_renderer);
  UpdateViewport();
  return true;
}

SdlRenderer::WindowSize SdlRenderer::FirstWindowSize(int canvasWidth, int canvasHeight,
                                                     int usableWidth, int usableHeight) {
  if (usableWidth <= 0 || usableHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0)
    return {std::max(1, canvasWidth), std::max(1, canvasHeight)};
  // Whole steps of the canvas's smallest shape (9 x 16 for 360 x 640), so the canvas fills the
  // window exactly; nine tenths leave room for the window's frame and the desktop's bars.
  const int unit = std::gcd(canvasWidth, canvasHeight);
  const int stepW = canvasWidth / unit;
  const int stepH = canvasHeight / unit;
  constexpr double kShare = 0.9;
  // Example: canvas 360 x 640 has unit 40 and steps of 9 x 16. On a usable 1920 x 1040 desktop the
  // width allows 192 steps and the height 58.5, so 58 steps make a 522 x 928 window.
  const int steps = std::max(
      1, static_cast<int>(std::min(kShare * usableWidth / stepW, kShare * usableHeight / stepH)));
  return {stepW * steps, stepH * steps};
}

SdlRenderer::~SdlRenderer() {
  // Textures belong to the renderer: free them before it goes.
  m_glyphs.reset();
  m_textures.reset();
  if (m_renderer != nullptr)
    SDL_DestroyRenderer(m_renderer);
  // The surface and the window are what the renderer draws into, so they go after it, and the
  // video subsystem goes last.
  if (m_surface != nullptr)
    SDL_FreeSurface(m_surface);
  if (m_window != nullptr)
    SDL_DestroyWindow(m_window);
  if (m_videoStarted)
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::shared_ptr<const TextMeasurer> SdlRenderer::CreateMeasurer() const {
  // The measurer gets the same font set that DrawText uses, so both work from the same faces and
  // remembered advances.
  return std::make_shared<SdlTextMeasurer>(m_fonts);
}

size_t SdlRenderer::CachedGlyphs() const {
  return m_glyphs->Size();
}

void SdlRenderer::UpdateViewport() {
  int outputW = 0;
  int outputH = 0;
  SDL_GetRendererOutputSize(m_renderer, &outputW, &outputH);
  // Off screen the canvas is the whole surface, whatever its shape, with no bars.
  if (m_surface != nullptr) {
    m_viewport = {0, 0, static_cast<float>(outputW), static_cast<float>(outputH)};
    return;
  }
  // The portrait canvas keeps its shape: the largest 9:16 area, centred, bars beside it.
  constexpr float kAspect = 360.0f / 640.0f;
  float w = static_cast<float>(outputW);
  float h = static_cast<float>(outputH);
  // A 1920 x 1080 output is wider than 9:16, so the height decides: w = floor(607.5) = 607 and the
  // left bar is floor(656.5) = 656 pixels. The max keeps an output of height zero from dividing by
  // zero.
  if (w / std::max(h, 1.0f) > kAspect)
    w = std::floor(h * kAspect);
  else
    h = std::floor(w / kAspect);
  // Whole numbers throughout, so BeginFrame can cast them to int without loss, and at least one
  // pixel a side, so later divisions by the size hold.
  m_viewport = {std::floor((static_cast<float>(outputW) - w) / 2),
                std::floor((static_cast<float>(outputH) - h) / 2), std::max(w, 1.0f),
                std::max(h, 1.0f)};
}

Vector2 SdlRenderer::ViewportSize() const {
  return m_viewport.Size();
}

Vector2 SdlRenderer::WindowToScreen(float x, float y) const {
  // Window coordinates are in points; the output may have more pixels (high DPI).
  float scaleX = 1;
  float scaleY = 1;
  if (m_window != nullptr) {
    int windowW = 0;
    int windowH = 0;
    int outputW = 0;
    int outputH = 0;
    SDL_GetWindowSize(m_window, &windowW, &windowH);
    SDL_GetRendererOutputSize(m_renderer, &outputW, &outputH);
    if (windowW > 0 && windowH > 0) {
      // A window 800 points wide with 1600 output pixels gives a scale of 2.
      scaleX = static_cast<float>(outputW) / static_cast<float>(windowW);
      scaleY = static_cast<float>(outputH) / static_cast<float>(windowH);
    }
  }
  const float px = x * scaleX - m_viewport.x;
  const float py = y * scaleY - m_viewport.y;
  // Nothing is clamped: a point on the bars comes out negative or beyond the viewport's size.
  return {px, m_viewport.height - py};
}

Vector2 SdlRenderer::TouchToScreen(float x, float y) const {
  SDL_Rect area{};
  // SDL is asked for the viewport it holds now, because m_viewport may already have been updated
  // while SDL keeps the old one until the next BeginFrame. When the two agree the offsets cancel,
  // and x = 0.5 lands in the middle of the canvas.
  SDL_RenderGetViewport(m_renderer, &area);
  const float px = static_cast<float>(area.x) + x * static_cast<float>(area.w) - m_viewport.x;
  const float py = static_cast<float>(area.y) + y * static_cast<float>(area.h) - m_viewport.y;
  return {px, m_viewport.height - py};
}

void SdlRenderer::BeginFrame() {
  SDL_RenderSetViewport(m_renderer, nullptr);
  SDL_RenderSetClipRect(m_renderer, nullptr);
  // Black covers the whole output, bars included, before the viewport narrows drawing to the
  // canvas.
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  const SDL_Rect viewport{static_cast<int>(m_viewport.x), static_cast<int>(m_viewport.y),
                          static_cast<int>(m_viewport.width), static_cast<int>(m_viewport.height)};
  // From here on SDL counts positions from the viewport's corner, so the background starts at (0,
  // 0) and clips need no offset.
  SDL_RenderSetViewport(m_renderer, &viewport);
  const SDL_Color background = ToSdlColor(m_background);
  // Over the cleared frame an opaque background is a plain fill, far cheaper than a blend.
  SDL_SetRenderDrawBlendMode(m_renderer,
                             background.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(m_renderer, background.r, background.g, background.b, background.a);
  const SDL_Rect all{0, 0, viewport.w, viewport.h};
  SDL_RenderFillRect(m_renderer, &all);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  // A clip left on the stack by the last list must not cut into this frame.
  m_clips.clear();
  m_clipEmpty = false;
}

void SdlRenderer::Render(const DrawList& list) {
  BeginFrame();
  for (const DrawCommand& command : list.Commands())
    Execute(command);
  SDL_RenderSetClipRect(m_renderer, nullptr);
  // The pixels are read before presenting, because the back buffer's content is undefined
  // afterwards. The path is cleared even after a failure, so a bad path is logged once and not
  // tried every frame.
  if (!m_pendingScreenshot.empty()) {
    std::string error;
    if (!WritePng(m_pendingScreenshot, error))
      SDL_Log("screenshot failed: %s", error.c_str());
    m_pendingScreenshot.clear();
  }
  SDL_RenderPresent(m_renderer);
  if (++m_frames % kCollectEvery == 0)
    m_textures->Collect();
}

void SdlRenderer::Execute(const DrawCommand& command) {
  // Clip commands run even while the current clip is empty, otherwise pushes and pops would no
  // longer pair up. Sprites and text are skipped when nothing of them could show.
  switch (command.kind) {
    case DrawKind::PushClip:
      PushClip(command.clip);
      return;
    case DrawKind::PopClip:
      PopClip();
      return;
    case DrawKind::Sprite:
      if (!m_clipEmpty && command.color.a > 0.0f)
        DrawSprite(command);
      return;
    case DrawKind::Text:
      if (!m_clipEmpty && command.color.a > 0.0f)
        DrawText(command);
      return;
  }
}

void SdlRenderer::PushClip(const Rect& clip) {
  m_clips.push_back(clip);
  ApplyClip();
}

void SdlRenderer::PopClip() {
  // A pop without a push is ignored, and ApplyClip then lifts the clip altogether.
  if (!m_clips.empty())
    m_clips.pop_back();
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  if (m_clips.empty()) {
    m_clipEmpty = false;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  // The list's clips are already nested; only the innermost applies.
  const Rect& clip = m_clips.back();
  // Edges are rounded rather than sizes, so two clips that share an edge meet without a gap or an
  // overlap. In a viewport 640 high, a clip from y 100 to 200 becomes rows 440 to 540.
  const long left = std::lround(clip.XMin());
  const long right = std::lround(clip.XMax());
  const long top = std::lround(m_viewport.height - clip.YMax());
  const long bottom = std::lround(m_viewport.height - clip.YMin());
  m_clipEmpty = right <= left || bottom <= top;
  // SDL keeps its former clip here, which does no harm because Execute draws nothing while
  // m_clipEmpty is set.
  if (m_clipEmpty)
    return;
  const SDL_Rect rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                      static_cast<int>(bottom - top)};
  SDL_RenderSetClipRect(m_renderer, &rect);
}

void SdlRenderer::DrawSprite(const DrawCommand& command) {
  SpriteMesh::Source source;
  SDL_Texture* texture = nullptr;
  if (command.texture) {
    texture = m_textures->Get(command.texture);
    const auto tw = static_cast<float>(command.texture->Width());
    const auto th = static_cast<float>(command.texture->Height());
    const Rect& uv = command.uvRect;
    // The command's v runs up from the bottom and is flipped here: the full rectangle (0, 0, 1, 1)
    // becomes 0, 1, 1, 0.
    source.uv = {uv.x, uv.x + uv.width, 1 - uv.y, 1 - (uv.y + uv.height)};
    source.textureSize = {tw, th};
    source.pixelSize = {tw * uv.width, th * uv.height};
  } else if (command.sprite && command.sprite->texture) {
    const Sprite& sprite = *command.sprite;
    texture = m_textures->Get(sprite.texture);
    const auto tw = static_cast<float>(sprite.texture->Width());
    const auto th = static_cast<float>(sprite.texture->Height());
    source.uv = SpriteMesh::FrameOf(sprite.rect, tw, th);
    source.textureSize = {tw, th};
    source.pixelSize = sprite.rect.Size();
    source.border = sprite.border;
    source.pixelsPerUnit = sprite.pixelsPerUnit;
  } else if (command.sprite) {
    DrawProcedural(command, *command.sprite);
    return;
  }
  DrawMesh(texture, command, source, command.color);
}

void SdlRenderer::DrawProcedural(const DrawCommand& command, const Sprite& sprite) {
  // This call must come first: it adds the entry that the next line looks up without checking for
  // a miss.
  SDL_Texture* texture = ProceduralTexture(sprite);
  const ProceduralEntry& entry = m_procedural.find(sprite.name)->second;
  SpriteMesh::Source source;
  // Taken from the painted texture, not the sprite, because Paint limits a side to 256 pixels and
  // the two sizes may differ.
  source.textureSize = {static_cast<float>(entry.texture->Width()),
                        static_cast<float>(entry.texture->Height())};
  source.pixelSize = sprite.rect.Size();
  source.border = sprite.border;
  source.pixelsPerUnit = sprite.pixelsPerUnit;
  DrawMesh(texture, command, source, command.color);
  const ProceduralSpriteArt::Look look = ProceduralSpriteArt::LookOf(sprite.name);
  DrawCaption(command, entry.caption, look.caption.WithAlpha(command.color.a));
}

SDL_Texture* SdlRenderer::ProceduralTexture(const Sprite& sprite) {
  // Art is kept by name alone, so the size of the first sprite seen under a name decides how large
  // its texture is painted.
  auto it = m_procedural.find(sprite.name);
  if (it == m_procedural.end()) {
    const int w = static_cast<int>(std::lround(std::max(sprite.rect.width, 1.0f)));
    const int h = static_cast<int>(std::lround(std::max(sprite.rect.height, 1.0f)));
    ProceduralEntry entry{ProceduralSpriteArt::Paint(sprite.name, w, h),
                          ProceduralSpriteArt::Caption(sprite.name)};
    it = m_procedural.emplace(sprite.name, std::move(entry)).first;
  }
  return m_textures->Get(it->second.texture);
}

void SdlRenderer::DrawMesh(SDL_Texture* texture, const DrawCommand& command,
                           const SpriteMesh::Source& source, Color color) {
  // Build fills the member buffers and Submit reads them, so nothing else may write to them in
  // between.
  SpriteMesh::Build(command, source, m_mesh, m_indices);
  Submit(texture, color);
}

void SdlRenderer::Submit(SDL_Texture* texture, Color color) {
  if (m_indices.empty())
    return;
  SpriteMesh::GuardRectangles(m_mesh, m_indices);
  // One tint goes on every vertex, and SDL multiplies it with the texture's colour.
  const SDL_Color tint = ToSdlColor(color);
  m_vertices.clear();
  for (const SpriteMesh::Vertex& vertex : m_mesh) {
    const Vector2 p = ToSdl(vertex.position);
    m_vertices.push_back({{p.x, p.y}, tint, {vertex.uv.x, vertex.uv.y}});
  }
  if (texture == nullptr && FillPlainRectangle(tint))
    return;
  SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                     m_indices.data(), static_cast<int>(m_indices.size()));
}

// SDL's software renderer blends every rectangle it makes of two untextured triangles, even an
// opaque one, which costs a read of the frame per pixel; filled as a rectangle, an opaque one is
// written straight. Only an upright rectangle of two triangles is taken.
bool SdlRenderer::FillPlainRectangle(SDL_Color tint) {
  // An opaque tint is required because the fill replaces the pixels beneath it instead of
  // blending.
  if (m_vertices.size() != 4 || m_indices.size() != 6 || tint.a != 255)
    return false;
  float minX = m_vertices[0].position.x;
  float maxX = minX;
  float minY = m_vertices[0].position.y;
  float maxY = minY;
  for (const SDL_Vertex& vertex : m_vertices) {
    minX = std::min(minX, vertex.position.x);
    maxX = std::max(maxX, vertex.position.x);
    minY = std::min(minY, vertex.position.y);
    maxY = std::max(maxY, vertex.position.y);
  }
  // Each vertex must sit on a corner of the bounding box. A quad turned by 45 degrees fails, as
  // its leftmost vertex lies halfway up. Exact comparison works because the bounds are copies of
  // these same values.
  for (const SDL_Vertex& vertex : m_vertices) {
    const bool onX = vertex.position.x == minX || vertex.position.x == maxX;
    const bool onY = vertex.position.y == minY || vertex.position.y == maxY;
    if (!onX || !onY)
      return false;
  }
  // SDL's own rectangle rule; an edge between pixels may fall one pixel off the triangles'.
  const SDL_FRect rect{minX, minY, maxX - minX, maxY - minY};
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, tint.r, tint.g, tint.b, tint.a);
  SDL_RenderFillRectF(m_renderer, &rect);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  return true;
}

void SdlRenderer::DrawCaption(const DrawCommand& sprite, const std::string& caption, Color color) {
  // Along the bottom edge, small, so a label drawn over the sprite stays readable.
  constexpr float kMinHeight = 32.0f;
  // Sprites lower than 32 units get no caption, as it would cover too much of them.
  if (caption.empty() || sprite.size.x <= 0 || sprite.size.y < kMinHeight)
    return;
  DrawCommand text;
  text.kind = DrawKind::Text;
  text.corners = sprite.corners;
  text.size = sprite.size;
  text.color = color;
  text.text = caption;
  text.alignment = TextAlignment::Bottom;
  text.wrap = false;
  text.overflow = TextOverflow::Truncate;
  // Ten code points on a 60 x 60 sprite give min(13.2, 9.6), so the size is 9.6; the clamp then
  // keeps it within 8 to 20.
  const auto length = static_cast<float>(std::max<size_t>(Utf8::CountCodePoints(caption), 1));
  text.fontSize =
      std::clamp(std::min(sprite.size.y * 0.22f, sprite.size.x * 1.6f / length), 8.0f, 20.0f);
  DrawText(text);
}

void SdlRenderer::DrawText(const DrawCommand& command) {
  if (command.text.empty() || !m_fonts->IsUsable() || command.fontSize <= 0.0f)
    return;
  // The box's frame on screen: from its top-left corner along its top and left edges.
  const Vector2 topLeft = command.corners[1];
  Vector2 across = command.corners[2] - command.corners[1];
  Vector2 down = command.corners[0] - command.corners[1];
  const Vector2 box = command.size;
  // A box scaled down to nothing on either axis (a label growing in from scale 0) shows nothing;
  // drawing it unscaled would put the text beside the point it collapsed to.
  if ((box.x > 0 && Length(across) <= 0) || (box.y > 0 && Length(down) <= 0))
    return;
  // Screen length per layout unit: a box 100 wide drawn 150 long has scale 1.5. The height is
  // consulted only when the box has no width.
  float scale = 1;
  if (box.x > 0 && Length(across) > 0)
    scale = Length(across) / box.x;
  else if (box.y > 0 && Length(down) > 0)
    scale = Length(down) / box.y;
  // Both vectors now span one layout unit on screen, so layout positions multiply straight into
  // them and rotated boxes need no special case. An edge without length falls back to the upright
  // axis; down is negative because y runs up.
  across = Length(across) > 0 ? across.Normalized() * scale : Vector2{scale, 0};
  down = Length(down) > 0 ? down.Normalized() * scale : Vector2{0, -scale};

  const FontSet::FaceId primary = m_fonts->FaceOf(command.font.get());
  // Laid out at the unscaled font size, so lines break in the same places while a label grows or
  // shrinks. A width of 0 is passed when wrapping is off.
  TextLayout layout = TextLayout::Lay(*m_fonts, command.text, primary, command.fontSize,
                                      command.wrap ? box.x : 0.0f, command.lineSpacing);
  if (command.overflow != TextOverflow::Overflow)
    layout.Truncate(*m_fonts, box.x, box.y, command.overflow == TextOverflow::Ellipsis);

  // Values count row by row: 7 gives column 1 and row 2, the middle of the bottom row.
  const int column = static_cast<int>(command.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(command.alignment) / 3;     // top, middle, bottom
  // Negative when the text is taller than its box; middle alignment then spills equally above and
  // below.
  const float spare = box.y - layout.Height();
  const float top = row == 0 ? 0.0f : row == 1 ? spare / 2 : spare;
  // Glyph images are made at the size they have on screen, so 20 at scale 1.5 is rendered at 30
  // instead of being stretched. Their measures are divided by scale to return to layout units.
  const int pixelSize = FontSet::PixelSize(command.fontSize * scale);
  const FontSet::FaceId base = m_fonts->BaseFace(primary);
  // Metrics exist only for whole pixel sizes, so the ascent is scaled back to the exact one: size
  // 10.5 reads the metrics of 11 and multiplies by 10.5 / 11.
  const float baseAscent =
      static_cast<float>(m_fonts->FaceMetrics(base, FontSet::PixelSize(command.fontSize)).ascent) *
      command.fontSize / static_cast<float>(FontSet::PixelSize(command.fontSize));
  float lineTop = top;
  for (const TextLayout::Line& line : layout.Lines()) {
    const float slack = box.x - line.width;
    const float left = column == 0 ? 0.0f : column == 1 ? slack / 2 : slack;
    for (const TextLayout::Glyph& glyph : line.glyphs) {
      const GlyphCache::Entry& image = m_glyphs->Get(glyph.face, glyph.codePoint, pixelSize);
      // Skipping a glyph shifts nothing, since every position comes from the layout.
      if (image.texture == nullptr)
        continue;
      // Faces differ in ascent: each glyph image hangs from the line's baseline.
      const float ascent =
          static_cast<float>(m_fonts->FaceMetrics(glyph.face, pixelSize).ascent) / scale;
      // With a baseAscent of 18 and a glyph face ascent of 20, the image starts 2 units above the
      // line's top, and both baselines meet.
      const Vector2 origin =
          topLeft + across * (left + glyph.x) + down * (lineTop + baseAscent - ascent);
      const Vector2 width = across * (static_cast<float>(image.width) / scale);
      const Vector2 height = down * (static_cast<float>(image.height) / scale);
      m_mesh.assign({{origin, {0, 0}},
                     {origin + width, {1, 0}},
                     {origin + width + height, {1, 1}},
                     {origin + height, {0, 1}}});
      // Corners run from top-left through top-right and bottom-right to bottom-left, and the two
      // triangles share the diagonal from 0 to 2.
      m_indices.assign({0, 1, 2, 0, 2, 3});
      Submit(image.texture, RichText::ColorAt(command.colorRuns, glyph.index, command.color));
    }
    lineTop += layout.LineAdvance();
  }
}

Color SdlRenderer::PixelAt(int x, int y) const {
  // Here y counts from the bottom: in a viewport 640 high, y = 0 reads row 639.
  const SDL_Rect rect{x, static_cast<int>(m_viewport.height) - 1 - y, 1, 1};
  uint8_t rgba[4] = {0, 0, 0, 0};
  if (SDL_RenderReadPixels(m_renderer, &rect, SDL_PIXELFORMAT_RGBA32, rgba, 4) != 0)
    return Color::Clear();
  return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

bool SdlRenderer::SaveScreenshot(const std::string& path, std::string& error) {
  if (m_window != nullptr) {
    // With a window, true means only that the shot is queued: the next Render writes it, and a
    // failure then goes to the log instead of `error`. Off screen the surface still holds the last
    // frame, so the file is written at once.
    m_pendingScreenshot = path;
    return true;
  }
  return WritePng(path, error);
}

bool SdlRenderer::WritePng(const std::string& path, std::string& error) const {
  const int w = static_cast<int>(m_viewport.width);
  const int h = static_cast<int>(m_viewport.height);
  // The max keeps a negative size from turning into a huge unsigned one.
  std::vector<uint8_t> rgba(static_cast<size_t>(std::max(0, w)) *
                            static_cast<size_t>(std::max(0, h)) * 4);
  // The null rectangle reads the current viewport, which leaves the bars out. RGBA32 means bytes
  // in the order r, g, b, a on any machine, the layout PNG_FORMAT_RGBA expects.
  if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
    error = SDL_GetError();
    return false;
  }
  png_image image{};
  // libpng's simplified calls refuse an image whose version is not set, and the other fields have
  // to start at zero.
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), w * 4, nullptr) == 0) {
    error = "cannot write " + path + ": " + image.message;
    return false;
  }
  return true;
}

}  // namespace render
