#include "platform/ui/ui_fonts.h"

#include <filesystem>

#include "engine/log.h"

namespace platform {

const ImWchar* UiFonts::glyphRanges() {
  static const ImWchar kRanges[] = {
      0x0020, 0x00FF,  // Basic Latin and Latin-1: ¿ ¡ á é í ó ú ñ Ñ ü
      0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
      0x20AC, 0x20AC,  // €
      0x2190, 0x2193,  // arrows
      0x25A0, 0x25CF,  // □ ■ ▲ ▶ ▼ ◀ ○ ●
      0x2605, 0x2606,  // ★ ☆
      0x2713, 0x2714,  // ✓ ✔
      0x2729, 0x2729,  // ✩
      0,
  };
  return kRanges;
}

bool UiFonts::load(engine::Log& log, const std::string& fontDir) {
  ImGuiIO& io = ImGui::GetIO();
  const std::string regularPath = fontDir + "/DejaVuSans.ttf";
  const std::string boldPath = fontDir + "/DejaVuSans-Bold.ttf";
  const float sizes[2] = {kSmallPx, kLargePx};

  auto add = [&](const std::string& path, float size) -> ImFont* {
    ImFontConfig cfg;
    // Large glyphs are sharp enough without horizontal oversampling; it keeps the atlas small.
    cfg.OversampleH = size > 40.0f ? 1 : 2;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    return io.Fonts->AddFontFromFileTTF(path.c_str(), size, &cfg, glyphRanges());
  };

  std::error_code ec;
  if (std::filesystem::is_regular_file(regularPath, ec)) {
    for (int i = 0; i < 2; ++i) regular_[i] = add(regularPath, sizes[i]);
  } else {
    log.error("ui: font " + regularPath +
              " not found (install fonts-dejavu-core); using ImGui's default font, which has "
              "no □ ★ ✩ or accented letters");
  }
  if (std::filesystem::is_regular_file(boldPath, ec)) {
    for (int i = 0; i < 2; ++i) bold_[i] = add(boldPath, sizes[i]);
  } else {
    log.error("ui: font " + boldPath + " not found; bold text uses the regular face");
  }
  if (regular_[0] == nullptr && bold_[0] == nullptr) {
    fallback_ = io.Fonts->AddFontDefault();
  }
  // The first font added is ImGui's default (text fields, the colour picker).
  return regular_[0] != nullptr;
}

ImFont* UiFonts::pick(float pixelSize, bool bold) const {
  const int i = pixelSize > kSmallPx * 1.2f ? 1 : 0;
  ImFont* const* faces = bold && bold_[i] != nullptr ? bold_ : regular_;
  if (faces[i] != nullptr) return faces[i];
  if (bold_[i] != nullptr) return bold_[i];
  return fallback_ != nullptr                  ? fallback_
         : ImGui::GetIO().Fonts->Fonts.empty() ? nullptr
                                               : ImGui::GetIO().Fonts->Fonts[0];
}

}  // namespace platform
