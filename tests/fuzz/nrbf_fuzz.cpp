// libFuzzer target for the room-file reader. Any input must be refused with a message or decoded;
// whatever is decoded must survive a write and a second read unchanged, so that a file the game
// can load is also one it can save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "play/my_level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  std::optional<MyLevelData> d = ReadMyLevelData(bytes, &error);
  if (!d) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::optional<MyLevelData> again = ReadMyLevelData(WriteMyLevelData(*d), &error);
  if (!again || !(*again == *d)) std::abort();
  return 0;
}
