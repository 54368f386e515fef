#include "platform/ui/ui_fonts.h"

#include "engine/io/file_io.h"
#include "engine/io/path_join.h"
#include "engine/io/utf8.h"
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

std::vector<std::string> UiFonts::folders(const std::string& assetsDir) {
  std::vector<std::string> out;
  if (!assetsDir.empty()) {
    out.push_back(engine::io::joinPath(assetsDir, "fonts"));
  }
  out.push_back(kDefaultDir);
  return out;
}

namespace {

// TrueType, OpenType and collection files start with one of these tags; anything else would
// stop the atlas from building.
bool looksLikeFont(const std::string& bytes) {
  if (bytes.size() < 12) return false;
  const std::string tag = bytes.substr(0, 4);
  return tag == std::string("\0\1\0\0", 4) || tag == "true" || tag == "OTTO" || tag == "ttcf";
}

// The bytes of the first usable copy of file in folders; "" when there is none. Anything that
// is there but cannot be used is logged (a missing file is simply not in that folder).
std::string readFace(const std::vector<std::string>& folders, const std::string& file,
                     engine::Log& log) {
  for (const std::string& folder : folders) {
    engine::io::ReadResult read =
        engine::io::readRegularFile(engine::io::joinPath(folder, file), UiFonts::kMaxFontFileBytes);
    if (read.ok() && looksLikeFont(read.bytes)) {
      return std::move(read.bytes);
    }
    if (read.ok()) {
      log.warning("ui: font " + engine::io::toValidUtf8(engine::io::joinPath(folder, file)) +
                  " is not a font file; passed over");
    } else if (read.status.error != engine::io::FileError::Missing) {
      log.warning("ui: font passed over: " + read.status.message);
    }
  }
  return {};
}

std::string listed(const std::vector<std::string>& folders) {
  std::string out;
  for (const std::string& folder : folders) {
    out += (out.empty() ? "" : ", ") + engine::io::toValidUtf8(folder);
  }
  return out;
}

}  // namespace

bool UiFonts::load(engine::Log& log, const std::vector<std::string>& fontDirs) {
  ImGuiIO& io = ImGui::GetIO();
  const float sizes[2] = {kSmallPx, kLargePx};

  auto add = [&](std::string& data, float size) -> ImFont* {
    ImFontConfig cfg;
    // The bytes stay ours (members of this object), not the atlas's to free.
    cfg.FontDataOwnedByAtlas = false;
    // Large glyphs are sharp enough without horizontal oversampling; it keeps the atlas small.
    cfg.OversampleH = size > 40.0f ? 1 : 2;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    return io.Fonts->AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), size, &cfg,
                                          glyphRanges());
  };

  regularData_ = readFace(fontDirs, "DejaVuSans.ttf", log);
  if (!regularData_.empty()) {
    for (int i = 0; i < 2; ++i) regular_[i] = add(regularData_, sizes[i]);
  } else {
    log.error("ui: font DejaVuSans.ttf not found in " + listed(fontDirs) +
              " (install fonts-dejavu-core); using ImGui's default font, which has no □ ★ ✩ or "
              "accented letters");
  }
  boldData_ = readFace(fontDirs, "DejaVuSans-Bold.ttf", log);
  if (!boldData_.empty()) {
    for (int i = 0; i < 2; ++i) bold_[i] = add(boldData_, sizes[i]);
  } else {
    log.error("ui: font DejaVuSans-Bold.ttf not found in " + listed(fontDirs) +
              "; bold text uses the regular face");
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
