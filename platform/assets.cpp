/*
 * Finds sprites and sounds by name, keeping one object per name in process-wide maps so that
 * repeated requests return the same pointer. A first request builds a path under the root, reads
 * just enough of the PNG or WAV header to learn the size or length, and stores the result. Objects
 * made in code share those maps and are therefore found before the disk is consulted. The maps own
 * everything, so a returned pointer is valid until Clear.
 */
#include "platform/assets.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "platform/log.h"

namespace sp {
namespace {

struct Store {
  std::string root = "assets";
  std::map<std::string, std::unique_ptr<Sprite>> sprites;
  std::map<std::string, std::unique_ptr<AudioClip>> clips;
  std::set<std::string> missing;
};

Store& S() {
  static Store s;
  return s;
}

// PNG stores numbers high byte first: 00 00 07 80 is 1920.
uint32_t Be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool PngSize(const std::string& path, int* w, int* h) {
  std::ifstream f(path, std::ios::binary);
  unsigned char b[24];
  // Eight signature bytes, the first chunk's length and type (four each), then the width at offset
  // 16 and the height at 20.
  if (!f.read(reinterpret_cast<char*>(b), 24)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (int i = 0; i < 8; ++i) if (b[i] != sig[i]) return false;
  *w = static_cast<int>(Be32(b + 16));
  *h = static_cast<int>(Be32(b + 20));
  return *w > 0 && *h > 0 && *w < 100000 && *h < 100000;
}

// Length of a PCM WAV file from its fmt and data chunks.
bool WavLength(const std::string& path, float* seconds) {
  std::ifstream f(path, std::ios::binary);
  unsigned char hdr[12];
  if (!f.read(reinterpret_cast<char*>(hdr), 12)) return false;
  if (std::string(reinterpret_cast<char*>(hdr), 4) != "RIFF" || std::string(reinterpret_cast<char*>(hdr + 8), 4) != "WAVE") return false;
  uint32_t byteRate = 0;
  // Gives up after 64 chunks, which bounds the work on a malformed file.
  for (int guard = 0; guard < 64; ++guard) {
    unsigned char ch[8];
    if (!f.read(reinterpret_cast<char*>(ch), 8)) return false;
    std::string id(reinterpret_cast<char*>(ch), 4);
    uint32_t size = Le32(ch + 4);
    if (id == "fmt ") {
      unsigned char fmt[16];
      if (size < 16 || !f.read(reinterpret_cast<char*>(fmt), 16)) return false;
      byteRate = Le32(fmt + 8);
      (void)Le16;
      // Skips the rest of the chunk and the pad byte that follows an odd size: 18 skips 2 bytes,
      // 17 also skips 2.
      f.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (id == "data") {
      // The byte rate must be known by now, so fmt has to precede data. At 176400 bytes per
      // second, 352800 data bytes last 2 seconds.
      if (byteRate == 0) return false;
      *seconds = static_cast<float>(size) / static_cast<float>(byteRate);
      return true;
    } else {
      f.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return false;
}

}  // namespace

void Assets::SetRoot(const std::string& dir) { S().root = dir; }
const std::string& Assets::Root() { return S().root; }

std::string Assets::SpritePath(const Sprite& s) { return S().root + "/art/" + s.name + ".png"; }

const Sprite* Assets::GetSprite(const std::string& name) {
  auto& st = S();
  if (auto it = st.sprites.find(name); it != st.sprites.end()) return it->second.get();
  // A name with ".." could climb out of the art folder; it yields null without a log line.
  if (name.empty() || name.find("..") != std::string::npos) return nullptr;
  int w = 0, h = 0;
  std::string path = st.root + "/art/" + name + ".png";
  if (!PngSize(path, &w, &h)) {
    // The prefix keeps a sprite and a sound of the same name apart in the shared set. The failure
    // itself is not cached: the next request tries the file again, only silently.
    if (st.missing.insert("s:" + name).second) Log("Assets: no sprite '" + name + "' (" + path + ")");
    return nullptr;
  }
  auto s = std::make_unique<Sprite>();
  s->name = name;
  s->pixelWidth = w;
  s->pixelHeight = h;
  return (st.sprites[name] = std::move(s)).get();
}

const AudioClip* Assets::GetClip(const std::string& name) {
  auto& st = S();
  if (auto it = st.clips.find(name); it != st.clips.end()) return it->second.get();
  if (name.empty() || name.find("..") != std::string::npos) return nullptr;
  float len = 0;
  std::string path = st.root + "/sounds/" + name + ".wav";
  if (!WavLength(path, &len)) {
    if (st.missing.insert("c:" + name).second) Log("Assets: no sound '" + name + "' (" + path + ")");
    return nullptr;
  }
  auto c = std::make_unique<AudioClip>();
  c->name = name;
  c->length = len;
  c->path = path;
  return (st.clips[name] = std::move(c)).get();
}

// Remaking an asset of a known name updates it in place: components may hold pointers to it.
const Sprite* Assets::MakeSprite(const std::string& name, int w, int h) {
  auto& slot = S().sprites[name];
  if (!slot) slot = std::make_unique<Sprite>();
  slot->name = name;
  slot->pixelWidth = w;
  slot->pixelHeight = h;
  return slot.get();
}

// The path is emptied even when the slot held a clip read from disk, since an empty path marks
// clips made in code.
const AudioClip* Assets::MakeClip(const std::string& name, float length) {
  auto& slot = S().clips[name];
  if (!slot) slot = std::make_unique<AudioClip>();
  slot->name = name;
  slot->length = length;
  slot->path.clear();
  return slot.get();
}

void Assets::Clear() {
  S().sprites.clear();
  S().clips.clear();
  S().missing.clear();
}

}  // namespace sp
