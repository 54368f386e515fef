#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip_request.h"
#include "engine/component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace content {

// The check scene's music: the track chosen for the runs ("TToUse", e.g. from --track) when it
// is a file location, else the built-in tone; either loops. Shows what plays in caption and the
// position within the clip as the fill of loopRing.
class PlatformCheckMusic : public engine::Component {
 public:
  engine::AudioSource* source = nullptr;  // required
  std::shared_ptr<engine::AudioClip> tone;
  std::string toneCaption;
  engine::Text* caption = nullptr;    // optional
  engine::Image* loopRing = nullptr;  // optional

  // Reads the track choice and starts playing (a file is fetched in the background first).
  void start() override;
  void update() override;

 private:
  engine::Routine fetch(std::string location, std::string name);
  void playClip(std::shared_ptr<engine::AudioClip> clip, const std::string& what);

  std::unique_ptr<engine::AudioClipRequest> request_;
};

}  // namespace content
