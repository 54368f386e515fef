#pragma once

#include <imgui.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace engine {
class Log;
}

namespace platform {

// Pictures for UI images by sprite name, loaded on first use from <assets>/ui/<name>.png into
// GL textures. A missing or broken file, or anything but a regular file, is logged once and
// reported as no texture.
class UiTextures {
 public:
  static constexpr uint64_t kMaxPictureBytes = uint64_t{32} << 20;

  UiTextures() = default;
  UiTextures(const UiTextures&) = delete;
  UiTextures& operator=(const UiTextures&) = delete;
  ~UiTextures();

  void setAssetsDir(std::string dir) { assetsDir_ = std::move(dir); }
  // Null when there is no such picture. Needs the GL context current.
  ImTextureID get(const std::string& name, engine::Log& log);
  // Frees every texture (the GL context must still be current).
  void clear();

 private:
  std::string assetsDir_;
  std::map<std::string, unsigned> textures_;
  std::set<std::string> missing_;
};

}  // namespace platform
