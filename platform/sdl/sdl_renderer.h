#pragma once
// Draws a scene with an SDL renderer: the world through the main camera (sprites, lines, particles
// and world canvases, sorted by layer, order and hierarchy), then the overlay canvases.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"

struct SDL_Renderer;

namespace sp {

struct Sprite;

class SdlRenderer : public RenderBackend {
 public:
  // renderer is borrowed. With frameTarget the picture is drawn into an off-screen texture first,
  // so that the last frame can still be read after it was shown (windows); a software renderer on
  // a surface keeps the picture in that surface and needs none.
  SdlRenderer(SDL_Renderer* renderer, bool frameTarget);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Draw(const Scene& scene) override;
  bool SavePng(const std::string& path) override;  // the last drawn frame

  // Pictures made in code: rgba holds width*height pixels, 4 bytes each (r, g, b, a), top row
  // first. A sprite of that name draws with them instead of its file.
  void RegisterPixels(const std::string& spriteName, int width, int height, const std::vector<uint8_t>& rgba);
  // Renders what the main camera sees (world only, no overlay controls) at width x height into a
  // new sprite of that name (100 px per unit, pivot in the centre). Null when there is no camera.
  const Sprite* RenderToSprite(const Scene& scene, const std::string& spriteName, int width, int height) override;

  // A pixel of the last frame at a screen position (lower-left origin); black outside.
  Color ReadPixel(Vec2 screen);
  // The frame as rgba rows, top row first.
  bool ReadFrame(int* width, int* height, std::vector<uint8_t>* rgba);
  // Presents the frame on the renderer's window (no-op on surfaces).
  void Present();

  int lastDrawCalls() const;  // geometry submissions of the last frame
  void ClearCaches();         // textures and text, e.g. after the art changed on disk
  // Sprites with lines painted on them are painted again from their kept lines at their next
  // frame (the graphics device lost what was drawn into pictures).
  void ForgetPaintedPictures();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sp
