#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace platform {

// The UI's fonts in the current ImGui context's atlas: DejaVu Sans and Sans Bold, each at a
// small and a large pixel size, with the glyphs the game's texts use (Latin-1 for Spanish,
// □ ★ ✩, dashes, arrows). A missing file is logged and ImGui's default font stands in.
class UiFonts {
 public:
  static constexpr float kSmallPx = 26.0f;
  static constexpr float kLargePx = 64.0f;
  static constexpr const char* kDefaultDir = "/usr/share/fonts/truetype/dejavu";
  static constexpr uint64_t kMaxFontFileBytes = uint64_t{64} << 20;

  // Where the faces are looked for, in order: the game's data folder's fonts/ (when the data
  // folder is known), then the system's DejaVu folder.
  static std::vector<std::string> folders(const std::string& assetsDir);

  // Adds the fonts to the atlas (before it is built), each face from the first folder that has
  // it as a readable regular file; a FIFO, folder, loop or unreadable file in its place is
  // logged and passed over. False when the regular face is missing.
  bool load(engine::Log& log, const std::vector<std::string>& fontDirs = {kDefaultDir});
  // The face that draws text of this pixel size best.
  ImFont* pick(float pixelSize, bool bold) const;
  // Whether the real faces were found (false: ImGui's default font only).
  bool haveDejaVu() const { return regular_[0] != nullptr; }
  // Zero-terminated pairs of code point ranges loaded into the atlas.
  static const ImWchar* glyphRanges();

 private:
  ImFont* regular_[2] = {nullptr, nullptr};
  ImFont* bold_[2] = {nullptr, nullptr};
  ImFont* fallback_ = nullptr;
  // The font files' bytes, kept for the atlas, which reads them whenever it is built.
  std::string regularData_;
  std::string boldData_;
};

}  // namespace platform
