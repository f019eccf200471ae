/*
 * Draws a scene's sprites, lines, particles and controls through an SDL_Renderer, straight to the
 * window or into an off-screen frame that Present copies there. A draw collects the enabled
 * components into a FrameList, sorts them by layer, order and walk position, turns them into cells
 * and triangles, and submits these with one texture at a time. World items reach pixels through a
 * View of the main camera and canvases through a CanvasMap, with overlay canvases drawn last.
 * Textures, rendered texts, fonts and painted copies stay cached in Impl between frames. A frame
 * has to be drawn before it can be read back or saved.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/assets.h"
#include "platform/atomic_file.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sp {
namespace {

// Clamping comes before scaling because a channel above 1 would otherwise wrap around in eight
// bits: 1.2 gives 255, and 0.5 gives 127.5, rounded to 128.
SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Replaces the colour of a sprite whose texture cannot be had; the shape is then filled without a
// texture, so the gap shows on screen instead of passing unnoticed.
const Color kMissing = Color::Bytes(255, 0, 255);

// World units to target pixels (top-left origin) for one camera view.
struct View {
  // The camera's centre and half extents in world units. Both half extents are divisors below, so
  // neither may be zero.
  float cx = 0, cy = 0, halfW = 1, halfH = 1;
  // The rectangle of the target that the view fills, in pixels with y downwards.
  float ox = 0, oy = 0, ow = 1, oh = 1;
  // World y points up and pixel y down, hence cy + halfH - w.y. With cx = 0, halfW = 8, ox = 0 and
  // ow = 1600, a point at x = 4 lands on (4 + 8) / 16 * 1600 = 1200. The z coordinate plays no
  // part.
  SDL_FPoint operator()(Vec3 w) const {
    return {ox + (w.x - cx + halfW) / (2 * halfW) * ow, oy + (cy + halfH - w.y) / (2 * halfH) * oh};
  }
  // Taken from the height alone, yet used for widths in both directions; that holds because
  // CameraView derives halfW from the target's aspect ratio.
  float pxPerUnit() const { return oh / (2 * halfH); }
};

// Canvas units to target pixels.
struct CanvasMap {
  bool world = false;
  // Pixels per canvas unit, and the target's height for turning canvas y, which grows upwards from
  // the bottom edge, into pixel y.
  float sx = 1, sy = 1, targetH = 0;  // overlay
  Affine2 toWorld;                     // world canvases
  View view;
  float pxPerUnit = 1;
  // An overlay point needs only scaling and the y flip; a point on a world canvas goes first to
  // world units and then through the camera's view, so such a canvas moves and zooms with the
  // world.
  SDL_FPoint operator()(Vec2 u) const {
    if (!world) return {u.x * sx, targetH - u.y * sy};
    Vec2 w = toWorld(u);
    return view({w.x, w.y, 0});
  }
};

enum class Kind { Sprite, Line, Particles, WorldCanvas };

// One entry of the sorted world pass. The kind decides which type comp is cast to in DrawWorld, so
// the two must agree; group is an index into FrameList::groups for a world canvas and -1 for the
// rest.
struct Item {
  int layer, order, seq;
  Kind kind;
  const Component* comp;
  int group;
};

// The graphics of one canvas in walk order, drawn as one block. seq is the place in the walk where
// the canvas was first needed and settles ties of layer and order.
struct Group {
  const Canvas* canvas;
  int layer, order, seq;
  bool world;
  std::vector<const Graphic*> graphics;
};

// What one draw needs from the scene. It holds plain pointers into the scene, so the scene must
// stay unchanged until the drawing is done.
struct FrameList {
  std::vector<Item> world;
  std::vector<Group> groups;
  std::vector<const SpriteMask*> masks;
  const Camera* camera = nullptr;
};

bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out) { return SDL_IntersectRect(&a, &b, out) == SDL_TRUE; }

// Rounds outwards so that partly covered pixels count: x from 10.2 to 19.5 gives left 10 and width
// 10. It needs at least one point, since the starting bounds are far outside the range of int.
SDL_Rect RectAround(const SDL_FPoint* p, size_t n) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (size_t i = 0; i < n; ++i) {
    x0 = std::min(x0, p[i].x); x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y); y1 = std::max(y1, p[i].y);
  }
  int ix = static_cast<int>(std::floor(x0)), iy = static_cast<int>(std::floor(y0));
  return {ix, iy, static_cast<int>(std::ceil(x1)) - ix, static_cast<int>(std::ceil(y1)) - iy};
}

std::string FontFile(bool bold) { return bold ? "ComicNeue-Bold.otf" : "ComicNeue-Regular.otf"; }

// Textures without a single see-through pixel are copied without blending, which is much faster
// in software (room backgrounds fill the screen).
int kOpaqueMark = 0;
// The mark is the address of kOpaqueMark kept as the texture's user data; the variable's value
// means nothing.
bool IsOpaque(SDL_Texture* t) { return t && SDL_GetTextureUserData(t) == &kOpaqueMark; }

// Says yes only when it is certain: layouts that are not four bytes per pixel count as
// see-through, which costs speed but keeps the picture right.
bool OpaquePixels(const SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (f->BytesPerPixel != 4) return false;
  if (f->Amask == 0) return f->palette == nullptr;
  for (int y = 0; y < s->h; ++y) {
    // Rows are found by pitch rather than width, because a surface may pad its rows.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & f->Amask) != f->Amask) return false;
  }
  return true;
}

// One cell of a grid that lands on the screen as an upright, unmirrored rectangle: a plain copy,
// the fast path of software drawing. (Turned or mirrored copies are slower there than triangles.)
struct Cell {
  SDL_FRect dst;
  // Ordered so that u0 <= u1 and v0 <= v1; Submit relies on it when it works out the source
  // rectangle.
  float u0, v0, u1, v1;
  SDL_Color color;
};

}  // namespace

// Pictures become textures in the frame's own pixel layout: software drawing then copies and
// blends them on its fast paths instead of converting every pixel of every picture every frame.
SDL_Texture* TextureOf(SDL_Renderer* r, SDL_Surface* s) {
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return SDL_CreateTextureFromSurface(r, s);
  SDL_Surface* same = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  // If the conversion fails, the surface is used as it is: slower to draw, but still a picture. In
  // each case the caller keeps ownership of s; only the converted copy is freed here.
  if (!same) return SDL_CreateTextureFromSurface(r, s);
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, same);
  SDL_FreeSurface(same);
  return t;
}

// Holds the drawing state and the caches. The SDL renderer is borrowed: textures made with it are
// destroyed here but the renderer itself is not, so it has to outlive this object.
struct SdlRenderer::Impl {
  SDL_Renderer* r = nullptr;
  // Whether drawing goes to the off-screen frame; EnsureTarget turns it off for good when that
  // texture cannot be made.
  bool useFrame = false;
  SDL_Texture* frame = nullptr;
  int tw = 0, th = 0;  // the current target size
  // Set at the end of the first completed draw; until then there are no pixels to read back.
  bool drawn = false;
  int drawCalls = 0;
  // The clock of the text and painted caches: entries note the frame they were last used in, and
  // eviction compares that with this count.
  long frameNo = 0;
  bool ttf = false;

  // A null t records a failed load, so a missing file is not tried again on each draw. A
  // registered picture came from RegisterPixels and has no file to be reloaded from, which is why
  // ClearCaches spares it.
  struct Tex {
    SDL_Texture* t = nullptr;
    int w = 0, h = 0;
    bool registered = false;
  };
  std::unordered_map<std::string, Tex> textures;
  SDL_Texture* dot = nullptr;

  // Letters and rim are rendered in white and tinted when drawn, so a text that only changes
  // colour or fades keeps its entry. The rim is a picture of its own with its own size, ow by oh.
  struct TextEntry {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    int w = 0, h = 0, ow = 0, oh = 0, outlinePx = 0;
    long used = 0;
  };
  std::unordered_map<std::string, TextEntry> texts;
  // Keyed by bold, pixel size and outline width. A null font is stored as well, so a failed search
  // through the font paths happens once per key.
  std::map<std::tuple<bool, int, int>, TTF_Font*> fonts;
  std::set<std::string> warned;

  // Sprites with lines painted on them: a copy of the sprite's picture with the lines in it,
  // painted once each. The SpritePaint's revision tells a stale copy (cleared, or a new SpritePaint
  // where an old one was) from a current one.
  struct Painted {
    SDL_Texture* t = nullptr;
    // The texture the copy was made from, kept only for comparison; it belongs to the texture
    // cache.
    SDL_Texture* base = nullptr;
    uint64_t revision = 0;
    // How many strokes are already in the copy, so that later strokes can be added without
    // repainting the earlier ones.
    size_t count = 0;
    bool flipX = false, flipY = false;
    long used = 0;
  };
  std::unordered_map<const SpritePaint*, Painted> painted;

  // Geometry waiting to be drawn: Grid, Strip and DrawRadial append to these three lists and
  // Submit draws and empties them. Whatever is pending goes out with a single texture, so Submit
  // has to run before the texture changes.
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  std::vector<Cell> cells;
  // Our own copy of the clip rectangle SDL is using, which Visible tests against. It must change
  // together with SDL's, or things would be skipped that should be seen.
  SDL_Rect clip{0, 0, 0, 0};

  void Warn(const std::string& key, const std::string& line) {
    // insert reports whether the key is new, so a problem that recurs on each frame is logged
    // once, until ClearAll empties the set.
    if (warned.insert(key).second) Log(line);
  }

  // ---- resources

  Tex* TextureFor(const Sprite& s) {
    auto it = textures.find(s.name);
    // An entry without a texture is a load that failed before; the caller gets null again without
    // touching the disk.
    if (it != textures.end()) return it->second.t ? &it->second : nullptr;
    std::string path = Assets::SpritePath(s);
    // The entry is made before loading, so an early return leaves the empty one behind as the
    // record of failure. An unordered_map keeps its elements in place when it grows, so the
    // pointer returned stays good until the entry is erased.
    Tex& t = textures[s.name];
    SDL_Surface* surf = IMG_Load(path.c_str());
    if (!surf) {
      Warn("tex:" + s.name, "Renderer: no picture for sprite '" + s.name + "' (" + path + "): " + IMG_GetError() +
                                "; drawing a placeholder");
      return nullptr;
    }
    t.t = TextureOf(r, surf);
    t.w = surf->w;
    t.h = surf->h;
    // Opacity is read from the surface, so this has to come before the surface is freed.
    if (t.t && OpaquePixels(surf)) SDL_SetTextureUserData(t.t, &kOpaqueMark);
    SDL_FreeSurface(surf);
    if (!t.t) {
      Warn("tex:" + s.name, "Renderer: cannot make a texture for '" + s.name + "': " + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(t.t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.t, SDL_ScaleModeLinear);
    return &t;
  }

  // The surface wraps the caller's bytes without copying them, so rgba must hold w * h * 4 bytes
  // and stay alive until the return. The const_cast only satisfies SDL's signature; the pixels are
  // not written to.
  SDL_Texture* FromRgba(int w, int h, const uint8_t* rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_Texture* t = TextureOf(r, s);
    bool opaque = true;
    // Looks at each fourth byte, the alpha, and stops at the first that is below 255.
    for (size_t i = 3; opaque && i < static_cast<size_t>(w) * static_cast<size_t>(h) * 4; i += 4) opaque = rgba[i] == 255;
    SDL_FreeSurface(s);
    if (t) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      if (opaque) SDL_SetTextureUserData(t, &kOpaqueMark);
    }
    return t;
  }

  // A soft round dot: what a particle without a sprite looks like.
  void MakeDot() {
    const int n = 64;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Pixel centres are mapped onto -1 to 1, so the dot is symmetric: x = 0 gives 0.5 / 64 * 2
        // - 1 = -0.984.
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Solid out to two thirds of the radius, then fading to nothing at the rim: at d = 0.9 the
        // alpha is 0.3, stored as 76. The corners, where d exceeds 1, clamp to 0.
        float a = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f);
        uint8_t* p = &px[(y * n + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(a * 255);
      }
    dot = FromRgba(n, n, px.data());
  }

  // The outline width is a setting of an opened font, so an outlined font is opened separately and
  // the plain one of the same size stays as it is.
  TTF_Font* FontFor(bool bold, int px, int outline) {
    auto key = std::make_tuple(bold, px, outline);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = nullptr;
    std::vector<std::string> tries = {Assets::Root() + "/fonts/" + FontFile(bold),
                                      "/usr/share/fonts/opentype/comic-neue/" + FontFile(bold)};
    // Regular text falls back to the bold face when its own file is nowhere to be found; bold text
    // has no such fallback.
    if (!bold) {
      tries.push_back(Assets::Root() + "/fonts/" + FontFile(true));
      tries.push_back("/usr/share/fonts/opentype/comic-neue/" + FontFile(true));
    }
    for (auto& path : tries)
      if ((f = TTF_OpenFont(path.c_str(), px))) break;
    if (!f) Warn("font", std::string("Renderer: no font found (") + tries[0] + "): texts are not drawn");
    else if (outline > 0) TTF_SetFontOutline(f, outline);
    fonts[key] = f;
    return f;
  }

  // Returns the cached picture of a text, rendering it on first use, or null if that fails now or
  // failed before. The rim is px / 8 in whole numbers but at least 2: 32-pixel letters get 4, and
  // 10-pixel letters get 2 rather than 1.
  TextEntry* TextFor(const Text& t, int px, int wrapPx, bool outline) {
    // A bold rim an eighth of the letter height: captions sit on stripes, dims and busy art.
    int outlinePx = outline ? std::max(2, px / 8) : 0;
    // The key holds what shapes the pixels: text, size, wrap width, weight, alignment and rim. The
    // control character keeps the end of the text apart from the numbers after it.
    std::string key = t.text + '\x1f' + std::to_string(px) + '/' + std::to_string(wrapPx) + '/' +
                      std::to_string(t.bold) + std::to_string(static_cast<int>(t.alignment)) + std::to_string(outlinePx);
    if (auto it = texts.find(key); it != texts.end()) {
      it->second.used = frameNo;
      return it->second.fill ? &it->second : nullptr;
    }
    // Eviction runs before the new entry is made, so the reference taken below cannot be swept
    // away by it. It drops only entries unused for a while, so 512 is the point where sweeping
    // starts and not a hard limit.
    if (texts.size() > 512) EvictTexts();
    TextEntry& e = texts[key];
    e.used = frameNo;
    e.outlinePx = outlinePx;
    int align = t.alignment == Text::Align::Left ? TTF_WRAPPED_ALIGN_LEFT
                : t.alignment == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER;
    auto render = [&](TTF_Font* f, int* w, int* h) -> SDL_Texture* {
      if (!f) return nullptr;
      // Set before each rendering because the cached font is shared by texts of different
      // alignment.
      TTF_SetFontWrappedAlign(f, align);
      // A wrap width of 0 would tell SDL_ttf to break at newlines only, so at least one pixel is
      // passed.
      SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                       static_cast<Uint32>(std::max(wrapPx, 1)));
      if (!s) {
        Warn("text:" + t.text, std::string("Renderer: cannot draw text '") + t.text + "': " + TTF_GetError());
        return nullptr;
      }
      SDL_Texture* tex = TextureOf(r, s);
      *w = s->w;
      *h = s->h;
      SDL_FreeSurface(s);
      if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
      }
      return tex;
    };
    e.fill = render(FontFor(t.bold, px, 0), &e.w, &e.h);
    // The rim is optional: if only this step fails, the text is still drawn without it. Without
    // the fill there is nothing to surround, so it is not tried.
    if (e.fill && outlinePx > 0) e.outline = render(FontFor(t.bold, px, outlinePx), &e.ow, &e.oh);
    return e.fill ? &e : nullptr;
  }

  // Cached pictures nobody drew for two seconds of frames go, their textures with them.
  template <class Cache, class Release>
  void EvictUnused(Cache& cache, Release release) {
    std::erase_if(cache, [&](const auto& entry) {
      // An entry last used in frame 100 is kept up to frame 220 and goes at 221. release runs
      // while the entry still exists, because its texture pointers vanish with it.
      if (frameNo - entry.second.used <= 120) return false;
      release(entry.second);
      return true;
    });
  }

  void EvictTexts() {
    EvictUnused(texts, [](const TextEntry& e) {
      if (e.fill) SDL_DestroyTexture(e.fill);
      if (e.outline) SDL_DestroyTexture(e.outline);
    });
  }

  // Drops the pictures, texts, painted copies and remembered warnings; fonts, the dot and the
  // frame stay. Painted copies have to go too: they recognise their base picture by its address,
  // and a later texture could be given the address of a destroyed one.
  void ClearAll(bool keepRegistered) {
    for (auto it = textures.begin(); it != textures.end();) {
      if (keepRegistered && it->second.registered) { ++it; continue; }
      if (it->second.t) SDL_DestroyTexture(it->second.t);
      it = textures.erase(it);
    }
    for (auto& [k, e] : texts) {
      if (e.fill) SDL_DestroyTexture(e.fill);
      if (e.outline) SDL_DestroyTexture(e.outline);
    }
    texts.clear();
    ForgetPainted();
    warned.clear();
  }

  // Loses no strokes: these live in the SpritePaint, and the copy is painted again from them the
  // next time its sprite is drawn.
  void ForgetPainted() {
    for (auto& [k, e] : painted)
      if (e.t) SDL_DestroyTexture(e.t);
    painted.clear();
  }

  // A painted copy nobody drew for a while has lost its SpritePaint with the scene.
  void EvictPainted() {
    EvictUnused(painted, [](const Painted& e) {
      if (e.t) SDL_DestroyTexture(e.t);
    });
  }

  // ---- geometry

  void Vertex(SDL_FPoint p, SDL_Color c, SDL_FPoint uv) { verts.push_back({p, c, uv}); }

  // A grid of quads (at most 4 x 4 corners): corner (i, j) at pos(i, j) with texture coordinate
  // (us[i], vs[j]). Upright cells become plain copies; the rest become triangles.
  template <class Pos>
  void Grid(int nx, int ny, const float* us, const float* vs, SDL_Color c, Pos pos) {
    // Sixteen corners are enough for the largest grid, the 4 x 4 of a sliced picture.
    SDL_FPoint p[16];
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) p[j * nx + i] = pos(i, j);
    // Upright means that each column keeps the x of the first row and each row the y of the first
    // column, within a hundredth of a pixel. One corner out of line sends the whole grid to the
    // triangles.
    bool upright = true;
    for (int j = 0; j < ny && upright; ++j)
      for (int i = 0; i < nx && upright; ++i)
        upright = std::fabs(p[j * nx + i].x - p[i].x) < 0.01f && std::fabs(p[j * nx + i].y - p[j * nx].y) < 0.01f;
    for (int j = 0; j + 1 < ny; ++j)
      for (int i = 0; i + 1 < nx; ++i) {
        if (upright) {
          float x0 = p[i].x, x1 = p[i + 1].x, y0 = p[j * nx].y, y1 = p[(j + 1) * nx].y;
          // Mirrored means that pixels and texture run in opposite directions. An ordinary sprite
          // goes up the screen while v falls from 1 to 0, so both differences are negative and it
          // counts as unmirrored; with flipX, x falls while u rises, and the cell becomes
          // triangles.
          bool mirrored = ((x1 < x0) != (us[i + 1] < us[i])) || ((y1 < y0) != (vs[j + 1] < vs[j]));
          if (!mirrored) {
            cells.push_back({{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)},
                             std::min(us[i], us[i + 1]), std::min(vs[j], vs[j + 1]), std::max(us[i], us[i + 1]),
                             std::max(vs[j], vs[j + 1]), c});
            continue;
          }
        }
        // Indices count from the vertices already waiting, so several grids can share one batch.
        int base = static_cast<int>(verts.size());
        int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        for (auto& k : corners) Vertex(p[k[1] * nx + k[0]], c, {us[k[0]], vs[k[1]]});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
  }

  // Touching the clip's edge counts as visible, so the test may let through something that shows
  // nothing but does not drop anything that overlaps the clip.
  bool Visible(float x0, float y0, float x1, float y1) const {
    return x1 >= static_cast<float>(clip.x) && x0 <= static_cast<float>(clip.x + clip.w) &&
           y1 >= static_cast<float>(clip.y) && y0 <= static_cast<float>(clip.y + clip.h);
  }

  // Sends the collected cells and triangles, skipping what falls wholly outside the clip.
  void Submit(SDL_Texture* tex) {
    // Draws the cells first and the triangles second, whatever order they were added in, so shapes
    // of both sorts that must overlap in a given order need a Submit between them.
    int tw = 1, th = 1;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    for (const Cell& c : cells) {
      if (c.dst.w <= 0 || c.dst.h <= 0 || !Visible(c.dst.x, c.dst.y, c.dst.x + c.dst.w, c.dst.y + c.dst.h)) continue;
      if (!tex) {
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(r, &c.dst);
      } else {
        // Texture coordinates become whole texels: in a texture 64 wide, u from 0 to 0.25 copies
        // texels 0 to 15. A slice that rounds to nothing still copies one texel, since an empty
        // source would draw nothing.
        int sx = static_cast<int>(std::lround(c.u0 * static_cast<float>(tw)));
        int sy = static_cast<int>(std::lround(c.v0 * static_cast<float>(th)));
        int ex = static_cast<int>(std::lround(c.u1 * static_cast<float>(tw)));
        int ey = static_cast<int>(std::lround(c.v1 * static_cast<float>(th)));
        SDL_Rect src{sx, sy, std::max(ex - sx, 1), std::max(ey - sy, 1)};
        SDL_FRect dst = c.dst;
        // Art shown at its own size lands on whole pixels, so software drawing copies it unscaled.
        if (std::fabs(dst.w - static_cast<float>(src.w)) < 0.5f && std::fabs(dst.h - static_cast<float>(src.h)) < 0.5f) {
          // For example, a cell of 64 texels to be shown 64.3 pixels wide at x = 10.6 is drawn 64
          // wide at x = 11.
          dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(src.w), static_cast<float>(src.h)};
        }
        // Tint, alpha and blend mode stay with the texture after a draw, so they are set anew for
        // each cell; otherwise a copy would take on the look of the previous one.
        SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(tex, c.color.a);
        // Blending is skipped only for an opaque picture at full alpha; a fading opaque picture
        // still has to mix with what lies under it.
        SDL_SetTextureBlendMode(tex, IsOpaque(tex) && c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(r, tex, &src, &dst);
      }
      ++drawCalls;
    }
    cells.clear();
    if (!verts.empty() && !idx.empty()) {
      // The triangles are one SDL call, so they are tested by their common bounds: either the
      // batch is sent whole or not at all.
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (auto& v : verts) {
        x0 = std::min(x0, v.position.x); x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y); y1 = std::max(y1, v.position.y);
      }
      if (Visible(x0, y0, x1, y1)) {
        if (tex) {
          // Texel centres only: the software triangle filler reads past the edge at exactly 0 or 1.
          float iu = 0.5f / static_cast<float>(tw), iv = 0.5f / static_cast<float>(th);
          for (auto& v : verts) {
            v.tex_coord.x = std::clamp(v.tex_coord.x, iu, 1 - iu);
            v.tex_coord.y = std::clamp(v.tex_coord.y, iv, 1 - iv);
          }
          // Vertices carry their own colours, so the texture's tint goes back to neutral; a tint
          // left over from a cell would be multiplied in as well.
          SDL_SetTextureColorMod(tex, 255, 255, 255);
          SDL_SetTextureAlphaMod(tex, 255);
          SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
        SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
        ++drawCalls;
      }
    }
    // Emptied even when the batch was skipped, so that the next Submit does not draw it with
    // another texture.
    verts.clear();
    idx.clear();
  }

  void SetClip(const SDL_Rect& c) {
    clip = c;
    SDL_RenderSetClipRect(r, &clip);
  }

  // Draws through the masks: inside every mask touching the drawing, or outside the first one.
  template <class DrawFn>
  void Masked(MaskInteraction mi, const std::vector<SDL_Rect>& masks, DrawFn draw) {
    // Without any masks, a sprite visible only inside them is not drawn at all, while the other
    // two modes draw normally.
    if (mi == MaskInteraction::None || masks.empty()) {
      if (mi != MaskInteraction::VisibleInsideMask) draw();
      return;
    }
    // draw runs once per visible region and may not run at all. Submit empties the pending
    // geometry, so draw has to build its shapes anew each time, as DrawSprite does.
    SDL_Rect saved = clip;
    if (mi == MaskInteraction::VisibleInsideMask) {
      for (auto& m : masks) {
        SDL_Rect c;
        if (!Intersect(m, saved, &c)) continue;
        SetClip(c);
        draw();
      }
    } else {
      const SDL_Rect& m = masks.front();
      // Above, below, left and right of the mask, without overlap, so see-through sprites are not
      // blended twice. A mask at (40, 40) of 20 x 20 in a clip of 100 x 100 leaves 100 x 40 above
      // and below it and 40 x 20 on either side.
      SDL_Rect pieces[4] = {{saved.x, saved.y, saved.w, m.y - saved.y},
                            {saved.x, m.y + m.h, saved.w, saved.y + saved.h - (m.y + m.h)},
                            {saved.x, m.y, m.x - saved.x, m.h},
                            {m.x + m.w, m.y, saved.x + saved.w - (m.x + m.w), m.h}};
      for (auto& p : pieces) {
        SDL_Rect c;
        // A mask reaching past the clip gives pieces of zero or negative size, which are dropped;
        // the intersection cuts back those that stick out.
        if (p.w <= 0 || p.h <= 0 || !Intersect(p, saved, &c)) continue;
        SetClip(c);
        draw();
      }
    }
    SetClip(saved);
  }

  // ---- collection

  void Collect(const Scene& scene, FrameList& f) {
    std::unordered_map<const Canvas*, int> groupOf;
    // Counts objects, not components, in walk order; it settles ties of layer and order, so what
    // is met later is drawn on top.
    int seq = 0;
    // Finds or makes the group of a canvas. The answer is -1 when there is no canvas, or when it
    // or its root canvas is switched off, and graphics with that answer are left out of the frame.
    auto groupFor = [&](const Canvas* c, int atSeq) -> int {
      if (!c || !c->isActiveAndEnabled() || !c->rootCanvas()->isActiveAndEnabled()) return -1;
      if (auto it = groupOf.find(c); it != groupOf.end()) return it->second;
      bool world = c->rootCanvas()->renderMode == Canvas::Mode::World;
      f.groups.push_back({c, SortingLayers::Index(c->sortingLayerName), c->sortingOrder, atSeq, world, {}});
      return groupOf[c] = static_cast<int>(f.groups.size() - 1);
    };
    scene.Walk(false, [&](const GameObject* o) {
      ++seq;
      for (auto& cu : o->components()) {
        const Component* c = cu.get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* rd = dynamic_cast<const Renderer*>(c)) {
          Kind k;
          if (dynamic_cast<const SpriteRenderer*>(c)) k = Kind::Sprite;
          else if (dynamic_cast<const LineRenderer*>(c)) k = Kind::Line;
          else if (dynamic_cast<const ParticleSystem*>(c)) k = Kind::Particles;
          else continue;
          f.world.push_back({SortingLayers::Index(rd->sortingLayerName), rd->sortingOrder, seq, k, c, -1});
        } else if (auto* g = dynamic_cast<const Graphic*>(c)) {
          const Canvas* cv = g->canvas();
          int gi = groupFor(cv, seq);
          if (gi >= 0) f.groups[static_cast<size_t>(gi)].graphics.push_back(g);
        } else if (auto* cv = dynamic_cast<const Canvas*>(c)) {
          // Gives the group its place at the canvas's own position in the walk, unless one of its
          // graphics was met first.
          groupFor(cv, seq);
        } else if (auto* m = dynamic_cast<const SpriteMask*>(c)) {
          f.masks.push_back(m);
        } else if (!f.camera && o->tag == "MainCamera") {
          // The first active camera on an object tagged MainCamera wins; once it is found, later
          // ones are not looked at.
          if (auto* cam = dynamic_cast<const Camera*>(c)) f.camera = cam;
        }
      }
      return true;
    });
    // A world canvas enters the sorted list as a single item, so its graphics stay together
    // between the sprites and lines around it. This waits for the walk to end, when the groups are
    // complete.
    for (size_t i = 0; i < f.groups.size(); ++i) {
      const Group& g = f.groups[i];
      if (g.world) f.world.push_back({g.layer, g.order, g.seq, Kind::WorldCanvas, g.canvas, static_cast<int>(i)});
    }
    std::sort(f.world.begin(), f.world.end(), [](const Item& a, const Item& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      return a.seq < b.seq;
    });
  }

  // ---- world drawing

  void DrawSprite(const SpriteRenderer& sr, const View& v, const std::vector<SDL_Rect>& masks) {
    const Sprite* s = sr.sprite;
    // Leaving early for an invisible sprite also spares loading its picture.
    if (!s || sr.color.a <= 0) return;
    const GameObject* o = sr.gameObject();
    Tex* tex = TextureFor(*s);
    Color col = tex ? sr.color : kMissing;
    SDL_Color c = ToSdl(col);
    SDL_Texture* picture = tex ? tex->t : nullptr;
    const SpritePaint* paint = tex ? o->GetComponent<SpritePaint>() : nullptr;
    if (paint && (!paint->isActiveAndEnabled() || paint->strokes().empty())) paint = nullptr;
    // Only a simple sprite shows its picture once and whole, so only there can lines be painted
    // into the picture. Sliced and tiled sprites, and renderers that cannot paint into textures,
    // keep paint set and get the lines drawn over them.
    if (paint && sr.drawMode == DrawMode::Simple) {
      if (SDL_Texture* withPaint = PaintedPicture(sr, *paint, *tex)) {
        picture = withPaint;
        // Null from here on means that the lines are already in the picture; drawing them over it
        // as well would blend them twice.
        paint = nullptr;
      }
    }
    // The origin and the two unit axes, taken through the object's transform, are enough to place
    // any corner by adding multiples of them, turned or scaled objects included.
    Vec3 p0 = o->TransformPoint({0, 0, 0});
    Vec3 ax = o->TransformPoint({1, 0, 0}) - p0, ay = o->TransformPoint({0, 1, 0}) - p0;
    // Corners are measured from the pivot, so negating a coordinate mirrors the sprite about its
    // pivot and not about its middle.
    float fx = sr.flipX ? -1.0f : 1.0f, fy = sr.flipY ? -1.0f : 1.0f;
    auto W = [&](float x, float y) { return v(p0 + ax * (x * fx) + ay * (y * fy)); };
    Vec2 sz = sr.localSize();
    // With the pivot at (0.5, 0) and a size of 2 x 3, x runs from -1 to 1 and y from 0 to 3.
    float x0 = -s->pivot.x * sz.x, y0 = -s->pivot.y * sz.y, x1 = x0 + sz.x, y1 = y0 + sz.y;

    auto build = [&]() {
      if (sr.drawMode == DrawMode::Sliced && (s->border[0] + s->border[1] + s->border[2] + s->border[3]) > 0) {
        float ppu = s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100;
        float bl = s->border[0] / ppu, bb = s->border[1] / ppu, br = s->border[2] / ppu, bt = s->border[3] / ppu;
        // Borders that do not fit are shrunk together so they meet instead of crossing: two of 0.6
        // across a width of 1 are scaled by 1 / 1.2 to 0.5 each. Only the geometry shrinks; the
        // texture coordinates below still cover the full borders.
        float kx = (bl + br) > sz.x && (bl + br) > 0 ? sz.x / (bl + br) : 1;
        float ky = (bb + bt) > sz.y && (bb + bt) > 0 ? sz.y / (bb + bt) : 1;
        float xs[4] = {x0, x0 + bl * kx, x1 - br * kx, x1}, ys[4] = {y0, y0 + bb * ky, y1 - bt * ky, y1};
        float pw = static_cast<float>(s->pixelWidth), ph = static_cast<float>(s->pixelHeight);
        // Borders are stored left, bottom, right, top. Left and right borders of 16 in a picture
        // 64 wide give 0, 0.25, 0.75 and 1. In vs the bottom comes first, at 1, because texture
        // rows count from the top.
        float us[4] = {0, s->border[0] / pw, 1 - s->border[2] / pw, 1};
        float vs[4] = {1, 1 - s->border[1] / ph, s->border[3] / ph, 0};
        Grid(4, 4, us, vs, c, [&](int i, int j) { return W(xs[i], ys[j]); });
      } else if (sr.drawMode == DrawMode::Tiled && s->width() > 0 && s->height() > 0) {
        float tw = s->width(), th = s->height();
        // Tiles start at the bottom left. The small tolerance keeps rounding in the running sum
        // from adding a hair-thin extra tile at the far edge.
        for (float y = y0; y < y1 - 1e-5f; y += th)
          for (float x = x0; x < x1 - 1e-5f; x += tw) {
            float xe = std::min(x + tw, x1), ye = std::min(y + th, y1);
            // The last tile of a row or column is cut, not squeezed: with tiles 1 wide across 2.5,
            // the third is 0.5 wide and shows u from 0 to 0.5.
            float us[2] = {0, (xe - x) / tw}, vs[2] = {1, 1 - (ye - y) / th};
            float xs[2] = {x, xe}, ys[2] = {y, ye};
            Grid(2, 2, us, vs, c, [&](int i, int j) { return W(xs[i], ys[j]); });
          }
      } else {
        float us[2] = {0, 1}, vs[2] = {1, 0}, xs[2] = {x0, x1}, ys[2] = {y0, y1};
        Grid(2, 2, us, vs, c, [&](int i, int j) { return W(xs[i], ys[j]); });
      }
    };
    // Lines drawn over the sprite are part of the masked drawing, so the masks cut them along with
    // it.
    Masked(sr.maskInteraction, masks, [&] {
      build();
      Submit(picture);
      if (paint) DrawPaintOver(*paint, v);
    });
  }

  // The triangles of painted lines from the first'th on: toPixels takes a point in the painted
  // object's coordinates to target pixels, pxPerUnit is how many pixels one of its units spans.
  template <class ToPixels>
  void PaintedStrips(const SpritePaint& paint, size_t first, float pxPerUnit, ToPixels toPixels) {
    const auto& strokes = paint.strokes();
    std::vector<SDL_FPoint> p;
    for (size_t i = first; i < strokes.size(); ++i) {
      const SpritePaint::Stroke& st = strokes[i];
      p.resize(st.points.size());
      for (size_t j = 0; j < p.size(); ++j) p[j] = toPixels(st.points[j]);
      // Stroke widths are full widths in the object's units; Strip wants half widths in pixels.
      Strip(p, st.startWidth * 0.5f * pxPerUnit, st.endWidth * 0.5f * pxPerUnit, st.startColor, st.endColor);
    }
  }

  // The sprite's picture with its painted lines in it, brought up to date; null where pictures
  // cannot be drawn into (the lines are then drawn over the sprite each frame).
  SDL_Texture* PaintedPicture(const SpriteRenderer& sr, const SpritePaint& paint, const Tex& base) {
    if (!SDL_RenderTargetSupported(r) || base.w <= 0 || base.h <= 0) return nullptr;
    Painted& e = painted[&paint];
    e.used = frameNo;
    // A fresh copy starts again from the base picture. A change of flip also calls for it, since
    // the lines sit at different pixels then, and so do fewer strokes than were painted, because a
    // line cannot be taken out of the copy.
    const bool fresh = !e.t || e.base != base.t || e.revision != paint.revision() || e.flipX != sr.flipX ||
                       e.flipY != sr.flipY || e.count > paint.strokes().size();
    if (!fresh && e.count == paint.strokes().size()) return e.t;
    if (!e.t) {
      e.t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, base.w, base.h);
      if (!e.t) {
        Warn("paint", std::string("Renderer: cannot paint onto pictures (") + SDL_GetError() +
                          "); painted lines are drawn over their sprites instead");
        // The entry goes so that no empty one stays in the cache. The reference e is dead after
        // this, hence the immediate return.
        painted.erase(&paint);
        return nullptr;
      }
      SDL_SetTextureScaleMode(e.t, SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(e.t, SDL_BLENDMODE_BLEND);
      // Lines blended onto an opaque picture leave it opaque: it keeps the fast copy.
      if (IsOpaque(base.t)) SDL_SetTextureUserData(e.t, &kOpaqueMark);
    }
    // This may happen in the middle of drawing a frame, so the current target and clip are saved
    // and put back at the end.
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    const SDL_Rect savedClip = clip;
    SDL_SetRenderTarget(r, e.t);
    SDL_RenderSetClipRect(r, nullptr);
    if (fresh) {
      // Without blending, the base's alpha is copied as it is, and whatever the new texture held
      // is overwritten. The tint left from earlier draws is reset too; the sprite's own colour is
      // applied when the copy is drawn, so it must not be in the copy already.
      SDL_SetTextureBlendMode(base.t, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(base.t, 255, 255, 255);
      SDL_SetTextureAlphaMod(base.t, 255);
      SDL_RenderCopy(r, base.t, nullptr, nullptr);
      SDL_SetTextureBlendMode(base.t, SDL_BLENDMODE_BLEND);
      e.base = base.t;
      e.revision = paint.revision();
      e.flipX = sr.flipX;
      e.flipY = sr.flipY;
      // Zero makes the step below paint all the strokes again; otherwise it begins after those
      // already there.
      e.count = 0;
    }
    // Submit skips what lies outside clip, so it has to describe the picture here and not the
    // screen.
    clip = {0, 0, base.w, base.h};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // The object's coordinates onto the picture's pixels, as DrawSprite lays the picture out.
    const Vec2 sz = sr.localSize();
    if (sz.x > 0 && sz.y > 0) {
      const float fx = sr.flipX ? -1.0f : 1.0f, fy = sr.flipY ? -1.0f : 1.0f;
      const float x0 = -sr.sprite->pivot.x * sz.x, y1 = (1 - sr.sprite->pivot.y) * sz.y;
      const float kx = static_cast<float>(base.w) / sz.x, ky = static_cast<float>(base.h) / sz.y;
      // For a 64 x 64 picture of size 1 x 1 with its pivot in the middle, (0, 0) goes to pixel
      // (32, 32) and (0.5, 0.5) to (64, 0). The flip factors mirror the points beforehand, because
      // the copy is mirrored again when the sprite is drawn.
      PaintedStrips(paint, e.count, 0.5f * (kx + ky), [&](Vec2 q) {
        return SDL_FPoint{(q.x * fx - x0) * kx, (y1 - q.y * fy) * ky};
      });
    }
    Submit(nullptr);
    e.count = paint.strokes().size();
    // The target goes back before the clip, since the clip is set on whichever target is current.
    SDL_SetRenderTarget(r, prev);
    SetClip(savedClip);
    return e.t;
  }

  // The painted lines drawn over their sprite, through the object's transform.
  void DrawPaintOver(const SpritePaint& paint, const View& v) {
    const GameObject* o = paint.gameObject();
    // A line has one width, so the two scales are averaged: a scale of (2, -1) widens it by 1.5.
    // The absolute values keep a mirrored object from making the width negative.
    const Vec3 k = o->lossyScale();
    PaintedStrips(paint, 0, 0.5f * (std::fabs(k.x) + std::fabs(k.y)) * v.pxPerUnit(),
                  [&](Vec2 q) { return v(o->TransformPoint({q.x, q.y, 0})); });
    Submit(nullptr);
  }

  // A line's triangles through target pixels p: half widths in pixels, the colour and width
  // changing with the distance along the line.
  void Strip(const std::vector<SDL_FPoint>& p, float startHalf, float endHalf, Color startColor, Color endColor) {
    const size_t n = p.size();
    if (n < 2) return;
    std::vector<float> d(n, 0);
    // Distance covered up to each point, so colour and width follow length and not the number of
    // points: for (0, 0), (30, 40), (30, 100) it is 0, 50, 110, and the middle point sits at t =
    // 0.45.
    for (size_t i = 1; i < n; ++i) d[i] = d[i - 1] + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    const float total = d.back();
    // When all the points coincide there is no direction, and t would be divided by zero.
    if (total <= 0) return;
    // Unit directions of the segments; a repeated point borrows its neighbour's.
    std::vector<SDL_FPoint> u(n - 1, SDL_FPoint{1, 0});
    for (size_t i = 0; i + 1 < n; ++i) {
      float dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y, len = std::sqrt(dx * dx + dy * dy);
      if (len > 1e-4f) u[i] = {dx / len, dy / len};
      else if (i > 0) u[i] = u[i - 1];
    }
    int base = static_cast<int>(verts.size());
    for (size_t i = 0; i < n; ++i) {
      float t = d[i] / total;
      // At least half a pixel to either side, so a thin or distant line stays about one pixel wide
      // instead of vanishing.
      float hw = std::max(Lerp(startHalf, endHalf, t), 0.5f);
      // The directions into and out of the point; the first and last points have one segment and
      // use it for both, which gives square ends.
      SDL_FPoint a = u[i == 0 ? 0 : i - 1], b = u[i + 1 < n ? i : n - 2];
      SDL_FPoint na{-a.y, a.x}, nb{-b.y, b.x};
      SDL_FPoint m{na.x + nb.x, na.y + nb.y};
      float ml = std::sqrt(m.x * m.x + m.y * m.y);
      // When the line turns straight back the two normals cancel out, so the outgoing one is used
      // alone.
      if (ml < 1e-4f) m = nb;
      else m = {m.x / ml, m.y / ml};
      // Mitred joins, limited so that a sharp turn does not shoot a spike out.
      float cosHalf = std::max(m.x * nb.x + m.y * nb.y, 0.35f);
      // The join is lengthened to keep the line's width round a corner: at a right angle cosHalf
      // is 0.707 and the reach 1.41 half widths. The lower bound of 0.35 stops it at about 2.86.
      float k = hw / cosHalf;
      SDL_Color c = ToSdl(Lerp(startColor, endColor, t));
      Vertex({p[i].x + m.x * k, p[i].y + m.y * k}, c, {0, 0});
      Vertex({p[i].x - m.x * k, p[i].y - m.y * k}, c, {0, 0});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
      // Each point gave two vertices, so segment i joins vertices 2i to 2i + 3, counted from base
      // because earlier strokes may still be waiting in the batch.
      int a = base + static_cast<int>(2 * i);
      idx.insert(idx.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
  }

  void DrawLine(const LineRenderer& lr, const View& v) {
    const size_t n = lr.points.size();
    if (n < 2) return;
    const GameObject* o = lr.gameObject();
    std::vector<SDL_FPoint> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = v(lr.useWorldSpace ? lr.points[i] : o->TransformPoint(lr.points[i]));
    // Line widths are in world units in both modes, so the object's own scale moves its points but
    // does not thicken the line.
    const float half = 0.5f * v.pxPerUnit();
    Strip(p, lr.startWidth * half, lr.endWidth * half, lr.startColor, lr.endColor);
    Submit(nullptr);
  }

  void DrawParticles(const ParticleSystem& ps, const View& v) {
    if (ps.particles().empty()) return;
    SDL_Texture* tex = dot;
    if (ps.sprite) {
      Tex* t = TextureFor(*ps.sprite);
      // A particle sprite that cannot be loaded falls back to the dot, not to the placeholder
      // colour.
      tex = t ? t->t : dot;
    }
    float ppu = v.pxPerUnit();
    float us[2] = {0, 1}, vs[2] = {1, 0};
    // All the particles share one texture, so they are collected and sent with a single Submit.
    for (auto& p : ps.particles()) {
      float h = ps.SizeOf(p) * 0.5f * ppu;
      SDL_FPoint c = v({p.pos.x, p.pos.y, 0});
      Grid(2, 2, us, vs, ToSdl(ps.ColorOf(p)), [&](int i, int j) {
        // Corner j = 0 is the lower one, which is +h in pixels, and it goes with v = 1, the bottom
        // row of the texture.
        return SDL_FPoint{c.x + (i ? h : -h), c.y + (j ? -h : h)};
      });
    }
    Submit(tex);
  }

  // ---- controls

  void DrawImage(const Image& im, const CanvasMap& map) {
    const GameObject* o = im.gameObject();
    const Sprite* sprite = im.sprite;
    Color col = im.color;
    // An enabled Button on the same object has the last word on sprite and tint. It is asked
    // before the alpha test, so a tint with no alpha hides the image.
    if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
      sprite = b->CurrentSprite(sprite);
      col = Mul(col, b->CurrentTint());
    }
    if (col.a <= 0) return;
    Tex* tex = sprite ? TextureFor(*sprite) : nullptr;
    // An image without any sprite is a plain coloured panel; the placeholder colour is only for a
    // sprite whose picture is missing.
    if (sprite && !tex) col = kMissing;
    SDL_Color c = ToSdl(col);
    Rect R = RectTransform::RectOf(o);
    Affine2 M = RectTransform::AffineOf(o);
    auto P = [&](float x, float y) { return map(M({x, y})); };
    // Shrinks the rectangle to the picture's proportions and centres it: a 200 x 100 picture in a
    // 100 x 100 rectangle becomes 100 x 50, moved up by 25. The fills below then work on the
    // smaller rectangle.
    if (im.preserveAspect && sprite && im.type != Image::Type::Sliced && sprite->pixelHeight > 0 && R.h > 0) {
      float sa = static_cast<float>(sprite->pixelWidth) / static_cast<float>(sprite->pixelHeight);
      if (R.w / R.h > sa) { float w = R.h * sa; R.x += (R.w - w) * 0.5f; R.w = w; }
      else { float h = R.w / sa; R.y += (R.h - h) * 0.5f; R.h = h; }
    }
    float x0 = R.x, y0 = R.y, x1 = R.x + R.w, y1 = R.y + R.h;
    SDL_Texture* t = tex ? tex->t : nullptr;

    if (im.type == Image::Type::Sliced && sprite && (sprite->border[0] + sprite->border[1] + sprite->border[2] + sprite->border[3]) > 0) {
      // Borders keep their reference size: 100 canvas units per sprite unit.
      float k = 100.0f / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100);
      // A border of 10 pixels takes 10 canvas units at 100 pixels per unit and 20 at 50.
      float bl = sprite->border[0] * k, bb = sprite->border[1] * k, br = sprite->border[2] * k, bt = sprite->border[3] * k;
      float kx = (bl + br) > R.w && (bl + br) > 0 ? R.w / (bl + br) : 1;
      float ky = (bb + bt) > R.h && (bb + bt) > 0 ? R.h / (bb + bt) : 1;
      float xs[4] = {x0, x0 + bl * kx, x1 - br * kx, x1}, ys[4] = {y0, y0 + bb * ky, y1 - bt * ky, y1};
      float pw = static_cast<float>(sprite->pixelWidth), ph = static_cast<float>(sprite->pixelHeight);
      float us[4] = {0, sprite->border[0] / pw, 1 - sprite->border[2] / pw, 1};
      float vs[4] = {1, 1 - sprite->border[1] / ph, sprite->border[3] / ph, 0};
      Grid(4, 4, us, vs, c, [&](int i, int j) { return P(xs[i], ys[j]); });
      Submit(t);
      return;
    }
    if (im.type == Image::Type::Filled) {
      float f = Clamp01(im.fillAmount);
      if (f <= 0) return;
      if (im.fillMethod == Image::FillMethod::Radial360) {
        DrawRadial(R, f, im.fillOrigin, im.fillClockwise, c, P);
        Submit(t);
        return;
      }
      float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // v from the bottom here
      if (im.fillMethod == Image::FillMethod::Horizontal) {
        // Origin 1 fills from the right or the top, other values from the left or the bottom. The
        // texture is cut along with the shape, so the picture is uncovered and not squeezed: a
        // quarter of a width of 200 from the right is the last 50 units, with u from 0.75 to 1.
        if (im.fillOrigin == 1) { x0 = x1 - R.w * f; u0 = 1 - f; }
        else { x1 = x0 + R.w * f; u1 = f; }
      } else {
        if (im.fillOrigin == 1) { y0 = y1 - R.h * f; v0 = 1 - f; }
        else { y1 = y0 + R.h * f; v1 = f; }
      }
      float xs[2] = {x0, x1}, ys[2] = {y0, y1}, us[2] = {u0, u1}, vs[2] = {1 - v0, 1 - v1};
      Grid(2, 2, us, vs, c, [&](int i, int j) { return P(xs[i], ys[j]); });
      Submit(t);
      return;
    }
    float xs[2] = {x0, x1}, ys[2] = {y0, y1}, us[2] = {0, 1}, vs[2] = {1, 0};
    Grid(2, 2, us, vs, c, [&](int i, int j) { return P(xs[i], ys[j]); });
    Submit(t);
  }

  // A pie of the rectangle: from the origin side's middle, sweeping f of a full turn.
  template <class Pos>
  void DrawRadial(const Rect& R, float f, int origin, bool clockwise, SDL_Color c, Pos P) {
    const float kPi = 3.14159265358979f;
    float cx = R.x + R.w * 0.5f, cy = R.y + R.h * 0.5f, hw = R.w * 0.5f, hh = R.h * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    // In degrees, by origin: bottom, right, top, left.
    static const float starts[4] = {-90, 0, 90, 180};
    float start = starts[std::clamp(origin, 0, 3)] * kDeg2Rad;
    float sweep = f * 2 * kPi, dir = clockwise ? -1.0f : 1.0f;
    std::vector<float> offs = {0, sweep};
    float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
    for (float a : corners) {
      // How far along the sweep a corner lies, in 0 to a full turn for either direction. Adding
      // two turns keeps the value positive, since fmod keeps the sign of what it divides.
      float off = std::fmod((a - start) * dir + 4 * kPi, 2 * kPi);
      // A corner inside the sweep needs a vertex, or the pie would cut across it. A quarter
      // clockwise from the top of a square has points at 0, 45 and 90 degrees: top middle, corner,
      // right middle.
      if (off > 0 && off < sweep) offs.push_back(off);
    }
    std::sort(offs.begin(), offs.end());
    auto edge = [&](float a) {
      float ca = std::cos(a), sa = std::sin(a);
      // The ray from the centre ends at the nearer of the vertical and horizontal sides. A ray
      // parallel to one pair never meets it, so that distance is made huge and the other wins.
      float t = std::min(std::fabs(ca) > 1e-6f ? hw / std::fabs(ca) : 1e30f, std::fabs(sa) > 1e-6f ? hh / std::fabs(sa) : 1e30f);
      return Vec2{cx + ca * t, cy + sa * t};
    };
    auto uv = [&](Vec2 p) { return SDL_FPoint{(p.x - R.x) / R.w, 1 - (p.y - R.y) / R.h}; };
    int base = static_cast<int>(verts.size());
    // The centre starts a fan: each triangle joins it with two neighbouring points on the edge,
    // which is why the offsets had to be sorted.
    Vertex(P(cx, cy), c, {0.5f, 0.5f});
    for (float off : offs) {
      Vec2 q = edge(start + dir * off);
      Vertex(P(q.x, q.y), c, uv(q));
    }
    for (size_t i = 0; i + 1 < offs.size(); ++i)
      idx.insert(idx.end(), {base, base + 1 + static_cast<int>(i), base + 2 + static_cast<int>(i)});
  }

  void DrawText(const Text& tx, const CanvasMap& map) {
    if (tx.text.empty() || tx.color.a <= 0 || !ttf) return;
    const GameObject* o = tx.gameObject();
    Rect R = RectTransform::RectOf(o);
    Affine2 M = RectTransform::AffineOf(o);
    float ppu = map.pxPerUnit;
    // Letters are rendered at the size they will have on the target, so they are not blurred by
    // scaling; a new scale means a new cache entry.
    int px = static_cast<int>(std::lround(static_cast<float>(tx.fontSize) * ppu));
    // Sizes too small to read or too large to render sensibly are left out.
    if (px < 2 || px > 1024) return;
    int wrap = std::max(1, static_cast<int>(std::lround(R.w * ppu)));
    bool outline = tx.outlineColor.a > 0;
    TextEntry* e = TextFor(tx, px, wrap, outline);
    if (!e) return;
    // The picture's size goes back to canvas units, because the map turns units into pixels again
    // when the quad is placed.
    float w = static_cast<float>(e->w) / ppu, h = static_cast<float>(e->h) / ppu;
    float x = tx.alignment == Text::Align::Left ? R.x : tx.alignment == Text::Align::Right ? R.x + R.w - w : R.x + (R.w - w) * 0.5f;
    // Centred vertically in the rectangle; a text taller than it sticks out equally above and
    // below.
    float y = R.y + (R.h - h) * 0.5f;
    float us[2] = {0, 1}, vs[2] = {1, 0};
    auto quad = [&](SDL_Texture* t, float qx, float qy, float qw, float qh, Color col) {
      float xs[2] = {qx, qx + qw}, ys[2] = {qy, qy + qh};
      Grid(2, 2, us, vs, ToSdl(col), [&](int i, int j) { return map(M({xs[i], ys[j]})); });
      Submit(t);
    };
    if (e->outline) {
      // The rim's picture is larger by outlinePx on each side, so it starts that much further out
      // to line up with the letters.
      float op = static_cast<float>(e->outlinePx) / ppu;
      Color oc = tx.outlineColor;
      // The rim fades together with its text.
      oc.a *= tx.color.a;
      quad(e->outline, x - op, y - op, static_cast<float>(e->ow) / ppu, static_cast<float>(e->oh) / ppu, oc);
    }
    // The letters go last, over the inner part of the rim.
    quad(e->fill, x, y, w, h, tx.color);
  }

  void DrawGroup(const Group& g, const CanvasMap& map) {
    for (const Graphic* gr : g.graphics) {
      if (auto* im = dynamic_cast<const Image*>(gr)) DrawImage(*im, map);
      else if (auto* t = dynamic_cast<const Text*>(gr)) DrawText(*t, map);
    }
  }

  CanvasMap WorldCanvasMap(const Canvas& c, const View& v) {
    CanvasMap m;
    m.world = true;
    m.view = v;
    // The canvas origin and one step along each of its axes, in world units, fix the whole affine
    // map: the steps become its columns and the origin its offset.
    Vec3 p0 = c.CanvasToWorld({0, 0}), px = c.CanvasToWorld({1, 0}), py = c.CanvasToWorld({0, 1});
    m.toWorld = {px.x - p0.x, py.x - p0.x, px.y - p0.y, py.y - p0.y, p0.x, p0.y};
    m.pxPerUnit = Distance(px.xy(), p0.xy()) * v.pxPerUnit();
    return m;
  }

  void DrawWorld(const FrameList& f, const View& v) {
    std::vector<SDL_Rect> masks;
    for (auto* m : f.masks) {
      Bounds b = m->bounds();
      // The lower bound in the world is the lower edge on screen, with the larger pixel y;
      // RectAround sorts that out. Masks act as upright rectangles, whatever shape their sprite
      // has.
      SDL_FPoint c[2] = {v({b.min().x, b.min().y, 0}), v({b.max().x, b.max().y, 0})};
      masks.push_back(RectAround(c, 2));
    }
    for (const Item& it : f.world) {
      switch (it.kind) {
        case Kind::Sprite: DrawSprite(*static_cast<const SpriteRenderer*>(it.comp), v, masks); break;
        case Kind::Line: DrawLine(*static_cast<const LineRenderer*>(it.comp), v); break;
        case Kind::Particles: DrawParticles(*static_cast<const ParticleSystem*>(it.comp), v); break;
        case Kind::WorldCanvas: {
          const Group& g = f.groups[static_cast<size_t>(it.group)];
          DrawGroup(g, WorldCanvasMap(*g.canvas, v));
          break;
        }
      }
    }
  }

  View CameraView(const Camera& cam, float ox, float oy, float ow, float oh) {
    View v;
    Vec3 p = cam.gameObject()->position();
    v.cx = p.x;
    v.cy = p.y;
    // Zero or less would break the divisions in View, so a fixed size takes its place.
    v.halfH = cam.orthographicSize > 0 ? cam.orthographicSize : 5.4f;
    // Follows the target's proportions, so a unit is as many pixels wide as high: halfH = 5 on
    // 1600 x 900 gives 8.89.
    v.halfW = oh > 0 ? v.halfH * ow / oh : v.halfH;
    v.ox = ox; v.oy = oy; v.ow = ow; v.oh = oh;
    return v;
  }

  bool EnsureTarget() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) {
      Warn("size", "Renderer: the output has no size; not drawing");
      return false;
    }
    // Once the output has a size again the warning is forgotten, so the next loss is reported
    // anew.
    warned.erase("size");
    // tw and th still hold the previous frame's size here, so the texture is remade only when the
    // window has changed; they are updated after this check.
    if (useFrame && (!frame || w != tw || h != th)) {
      if (frame) SDL_DestroyTexture(frame);
      frame = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      if (!frame) {
        Warn("frame", std::string("Renderer: no off-screen frame (") + SDL_GetError() + "); drawing straight to the window");
        useFrame = false;
      }
    }
    tw = w;
    th = h;
    return true;
  }

  void DrawScene(const Scene& scene) {
    ++frameNo;
    drawCalls = 0;
    if (!EnsureTarget()) return;
    if (useFrame) SDL_SetRenderTarget(r, frame);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // Untextured triangles (lines, plain panels) blend with the renderer's draw mode.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    FrameList f;
    Collect(scene, f);
    // From Screen's units to target pixels, which differ when the output has another resolution.
    float kx = static_cast<float>(tw) / static_cast<float>(Screen::width());
    float ky = static_cast<float>(th) / static_cast<float>(Screen::height());
    if (f.camera) {
      Rect pr = f.camera->pixelRect();
      // The camera's rectangle counts from the bottom and SDL from the top: on a target 1080 high,
      // y = 0 and height 540 give oy = 540, the lower half.
      float ox = pr.x * kx, oy = static_cast<float>(th) - (pr.y + pr.h) * ky, ow = pr.w * kx, oh = pr.h * ky;
      SDL_Rect view{static_cast<int>(std::lround(ox)), static_cast<int>(std::lround(oy)), static_cast<int>(std::lround(ow)),
                    static_cast<int>(std::lround(oh))};
      SDL_Color bg = ToSdl(f.camera->backgroundColor);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
      SDL_RenderFillRect(r, &view);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
      SetClip(view);
      DrawWorld(f, CameraView(*f.camera, ox, oy, ow, oh));
    } else {
      Warn("camera", "Renderer: no main camera (an active Camera tagged MainCamera); drawing controls only");
    }

    // Overlay canvases belong to the whole target and not to the camera's part of it, so the clip
    // opens up again.
    SetClip({0, 0, tw, th});
    std::vector<const Group*> overlay;
    for (auto& g : f.groups)
      if (!g.world) overlay.push_back(&g);
    std::stable_sort(overlay.begin(), overlay.end(), [](const Group* a, const Group* b) {
      if (a->layer != b->layer) return a->layer < b->layer;
      if (a->order != b->order) return a->order < b->order;
      return a->seq < b->seq;
    });
    for (const Group* g : overlay) {
      CanvasMap m;
      float sf = g->canvas->rootCanvas()->scaleFactor();
      m.sx = sf * kx;
      m.sy = sf * ky;
      m.targetH = static_cast<float>(th);
      m.pxPerUnit = sf * ky;
      DrawGroup(*g, m);
    }
    SDL_RenderSetClipRect(r, nullptr);
    if (useFrame) SDL_SetRenderTarget(r, nullptr);
    if (frameNo % 60 == 0) EvictPainted();
    drawn = true;
  }

  bool Read(int* w, int* h, std::vector<uint8_t>* rgba) {
    if (!drawn) return false;
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    // What was drawn is in the off-screen frame when there is one, so it must be the target while
    // reading; the caller's target is put back afterwards.
    if (useFrame) SDL_SetRenderTarget(r, frame);
    rgba->assign(static_cast<size_t>(tw) * static_cast<size_t>(th) * 4, 0);
    int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba->data(), tw * 4);
    if (useFrame) SDL_SetRenderTarget(r, prev);
    if (rc != 0) {
      Log(std::string("Renderer: cannot read the frame: ") + SDL_GetError());
      return false;
    }
    *w = tw;
    *h = th;
    return true;
  }
};

// A null renderer is accepted: drawing and reading then do nothing. A failing SDL_ttf only
// switches texts off.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool frameTarget) : impl_(std::make_unique<Impl>()) {
  impl_->r = renderer;
  impl_->useFrame = frameTarget;
  if (!renderer) Log("Renderer: no SDL renderer; nothing will be drawn");
  if (TTF_Init() == 0) impl_->ttf = true;
  else Log(std::string("Renderer: text drawing is off: ") + TTF_GetError());
  IMG_Init(IMG_INIT_PNG);
  if (renderer) impl_->MakeDot();
}

SdlRenderer::~SdlRenderer() {
  // Textures go while the SDL renderer still exists, and fonts are closed before TTF_Quit takes
  // the library down. TTF_Quit is called only if TTF_Init succeeded.
  impl_->ClearAll(false);
  for (auto& [k, f] : impl_->fonts)
    if (f) TTF_CloseFont(f);
  impl_->fonts.clear();
  if (impl_->dot) SDL_DestroyTexture(impl_->dot);
  if (impl_->frame) SDL_DestroyTexture(impl_->frame);
  if (impl_->ttf) TTF_Quit();
}

void SdlRenderer::Draw(const Scene& scene) {
  if (impl_->r) impl_->DrawScene(scene);
}

bool SdlRenderer::ReadFrame(int* w, int* h, std::vector<uint8_t>* rgba) { return impl_->r && impl_->Read(w, h, rgba); }

namespace {

// The PNG is made in memory and then written like every other file of ours: a full disk leaves
// the older picture (or none), never a cut-off one.
bool EncodePng(SDL_Surface* s, std::vector<uint8_t>* out) {
  // A stream for SDL_image that appends to the vector. It holds only a pointer to it, so out must
  // live until the encoding is done.
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = out;
  rw->size = [](SDL_RWops* ops) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ops->hidden.unknown.data1)->size());
  };
  // The stream can only grow, so a seek moves nothing and reports the end.
  rw->seek = [](SDL_RWops* ops, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ops->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ops, const void* p, size_t size, size_t n) -> size_t {
    auto* v = static_cast<std::vector<uint8_t>*>(ops->hidden.unknown.data1);
    const auto* b = static_cast<const uint8_t*>(p);
    v->insert(v->end(), b, b + size * n);
    return n;
  };
  rw->close = [](SDL_RWops* ops) -> int {
    SDL_FreeRW(ops);
    return 0;
  };
  // The 1 hands the stream over: IMG_SavePNG_RW closes it, which runs the close function above and
  // frees it.
  return IMG_SavePNG_RW(s, rw, 1) == 0;
}

}  // namespace

bool SdlRenderer::SavePng(const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  if (!ReadFrame(&w, &h, &px)) {
    Log("Renderer: no frame to save as " + path);
    return false;
  }
  // The surface uses px directly, so px must stay unchanged until the surface is freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  std::vector<uint8_t> png;
  bool encoded = s && EncodePng(s, &png);
  if (s) SDL_FreeSurface(s);
  if (!encoded) {
    Log("Renderer: cannot make a PNG for " + path + ": " + IMG_GetError());
    return false;
  }
  std::string error;
  if (!WriteFileAtomic(path, png, &error)) {
    Log("Renderer: the screenshot " + path + " was not written: " + error);
    return false;
  }
  return true;
}

Color SdlRenderer::ReadPixel(Vec2 screen) {
  Impl& m = *impl_;
  if (!m.r || !m.drawn) return {0, 0, 0, 1};
  float kx = static_cast<float>(m.tw) / static_cast<float>(Screen::width());
  float ky = static_cast<float>(m.th) / static_cast<float>(Screen::height());
  // Screen points count from the bottom left and pixels from the top left: on a target 1080 high,
  // screen y = 0 reads row 1079. Points outside give the same opaque black as before the first
  // draw.
  int x = static_cast<int>(std::floor(screen.x * kx)), y = m.th - 1 - static_cast<int>(std::floor(screen.y * ky));
  if (x < 0 || y < 0 || x >= m.tw || y >= m.th) return {0, 0, 0, 1};
  SDL_Texture* prev = SDL_GetRenderTarget(m.r);
  if (m.useFrame) SDL_SetRenderTarget(m.r, m.frame);
  uint8_t p[4] = {0, 0, 0, 255};
  SDL_Rect one{x, y, 1, 1};
  SDL_RenderReadPixels(m.r, &one, SDL_PIXELFORMAT_RGBA32, p, 4);
  if (m.useFrame) SDL_SetRenderTarget(m.r, prev);
  return Color::Bytes(p[0], p[1], p[2], p[3]);
}

void SdlRenderer::RegisterPixels(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
  Impl& m = *impl_;
  if (!m.r) return;
  // A longer buffer is accepted and its tail ignored; a shorter one would be read past its end.
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
    Log("Renderer: pixels for '" + name + "' do not match their size");
    return;
  }
  auto& t = m.textures[name];
  if (t.t) SDL_DestroyTexture(t.t);
  t.t = m.FromRgba(w, h, rgba.data());
  t.w = w;
  t.h = h;
  // Keeps the picture through ClearCaches. If making the texture failed, the entry stays with a
  // null one, and sprites of this name show the placeholder.
  t.registered = true;
  if (!t.t) Log("Renderer: cannot make a texture for '" + name + "': " + SDL_GetError());
}

const Sprite* SdlRenderer::RenderToSprite(const Scene& scene, const std::string& name, int w, int h) {
  Impl& m = *impl_;
  // Takes the main camera's view of the world into a picture of its own size. Overlay canvases are
  // not in it, since only DrawWorld runs. The return is null on bad sizes, without a camera, or
  // when SDL fails.
  if (!m.r || w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
  FrameList f;
  m.Collect(scene, f);
  if (!f.camera) {
    Log("Renderer: no main camera to take the picture '" + name + "'");
    return nullptr;
  }
  SDL_Texture* target = SDL_CreateTexture(m.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) {
    Log(std::string("Renderer: no off-screen picture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Texture* prev = SDL_GetRenderTarget(m.r);
  SDL_Rect savedClip = m.clip;
  SDL_SetRenderTarget(m.r, target);
  SDL_RenderSetClipRect(m.r, nullptr);
  SDL_Color bg = ToSdl(f.camera->backgroundColor);
  SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m.r, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(m.r);
  SDL_SetRenderDrawBlendMode(m.r, SDL_BLENDMODE_BLEND);
  m.SetClip({0, 0, w, h});
  m.DrawWorld(f, m.CameraView(*f.camera, 0, 0, static_cast<float>(w), static_cast<float>(h)));
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  int rc = SDL_RenderReadPixels(m.r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
  // The target, clip and our copy of the clip return to what they were, so a picture can be taken
  // between other drawing.
  SDL_RenderSetClipRect(m.r, nullptr);
  SDL_SetRenderTarget(m.r, prev);
  m.clip = savedClip;
  SDL_DestroyTexture(target);
  if (rc != 0) {
    Log(std::string("Renderer: cannot read the picture: ") + SDL_GetError());
    return nullptr;
  }
  // The pixels go into the texture cache under the name first, so a sprite drawn by that name
  // finds them there instead of looking for a file.
  RegisterPixels(name, w, h, px);
  return Assets::MakeSprite(name, w, h);
}

void SdlRenderer::Present() {
  Impl& m = *impl_;
  if (!m.r) return;
  // With an off-screen frame the window has received nothing yet, so the frame is copied over
  // first; without one the drawing is already there and is only shown.
  if (m.useFrame && m.frame) {
    SDL_SetRenderTarget(m.r, nullptr);
    SDL_RenderSetClipRect(m.r, nullptr);
    SDL_RenderCopy(m.r, m.frame, nullptr, nullptr);
  }
  SDL_RenderPresent(m.r);
}

int SdlRenderer::lastDrawCalls() const { return impl_->drawCalls; }
// Pictures read from files load again when next drawn; registered ones are kept, as nothing here
// could bring them back.
void SdlRenderer::ClearCaches() { impl_->ClearAll(true); }
void SdlRenderer::ForgetPaintedPictures() { impl_->ForgetPainted(); }

}  // namespace sp
