#pragma once
// Sprites and sound clips by name. The built asset folder holds art/NAME.png and sounds/NAME.wav;
// sizes and lengths are read from the file headers so the logic needs no drawing or audio backend.
#include <string>

#include "platform/math.h"

namespace sp {

struct Sprite {
  std::string name;
  int pixelWidth = 100, pixelHeight = 100;
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};
  // Nine-slice borders in pixels: left, bottom, right, top.
  float border[4] = {0, 0, 0, 0};
  float width() const { return pixelWidth / pixelsPerUnit; }
  float height() const { return pixelHeight / pixelsPerUnit; }
};

struct AudioClip {
  std::string name;
  float length = 0;  // seconds
  std::string path;  // empty for clips made in code
};

class Assets {
 public:
  static void SetRoot(const std::string& dir);  // the built asset folder
  static const std::string& Root();
  // Null when the file is missing (a log line names it once).
  static const Sprite* GetSprite(const std::string& name);
  static const AudioClip* GetClip(const std::string& name);
  // Assets made in code (tests, generated shapes).
  static const Sprite* MakeSprite(const std::string& name, int pixelWidth, int pixelHeight);
  static const AudioClip* MakeClip(const std::string& name, float length);
  static std::string SpritePath(const Sprite& s);
  static void Clear();
};

}  // namespace sp
