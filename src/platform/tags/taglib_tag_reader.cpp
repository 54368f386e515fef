/*
 * Reads the title, album and album artists of an audio file into an engine::TagInfo. read() checks
 * the path, opens the file, makes sure it has an audio stream, copies the raw fields into locals
 * inside the try block and sends them through clean() after it. Because info's text fields are
 * filled last, a failure halfway through a file leaves no partial result. installTagLibReader
 * places the reader in the engine's services.
 */
#include "platform/tags/taglib_tag_reader.h"

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

#include <exception>
#include <memory>

#include "engine/audio/clip_loader.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/tags/utf8_text.h"

namespace platform {

// NULs go before the UTF-8 check, so the text that is checked is the text returned. A bad field is
// dropped alone; the file's other fields stay.
std::string TagLibTagReader::clean(std::string text, const std::string& path, const char* field) {
  text = withoutNuls(std::move(text));
  if (!isValidUtf8(text)) {
    log_.warning(std::string("Tags: the ") + field + " of \"" + path +
                 "\" is not valid UTF-8; left out");
    return {};
  }
  return text;
}

engine::TagInfo TagLibTagReader::read(const std::string& path) {
  engine::TagInfo info;
  // Only regular files: TagLib would block on a pipe and fail on a folder.
  if (std::string problem = engine::checkAudioFilePath(path); !problem.empty()) {
    log_.warning("Tags: cannot read tags: " + problem);
    return info;
  }
  std::string title;
  std::string album;
  std::vector<std::string> artists;
  bool tagged = false;
  try {
    TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Fast);
    // isNull() comes first, so file.file() is dereferenced only when there is a file behind it.
    if (file.isNull() || !file.file()->isValid()) {
      log_.warning("Tags: \"" + path + "\" is not an audio file with tags that can be read");
      info.noAudio = true;
      return info;
    }
    // TagLib accepts any bytes under an audio file name; without a sample rate there is no
    // audio in it, and whatever looks like a tag is not trusted either.
    const TagLib::AudioProperties* audio = file.audioProperties();
    if (audio == nullptr || audio->sampleRate() <= 0) {
      log_.warning("Tags: \"" + path + "\" holds no audio that can be read");
      info.noAudio = true;
      return info;
    }
    if (const TagLib::Tag* tag = file.tag()) {
      tagged = !tag->isEmpty();
      // The true asks TagLib for UTF-8, the encoding clean() checks for.
      title = tag->title().to8Bit(true);
      album = tag->album().to8Bit(true);
    }
    const TagLib::PropertyMap properties = file.file()->properties();
    if (auto it = properties.find("ALBUMARTIST"); it != properties.end()) {
      for (const TagLib::String& value : it->second) {
        artists.push_back(value.to8Bit(true));
      }
    }
    // Properties count too: a file with an album artist but a blank basic tag is still tagged.
    tagged = tagged || !properties.isEmpty();
  } catch (const std::exception& e) {
    log_.warning("Tags: reading \"" + path + "\" failed: " + e.what());
    return info;
  } catch (...) {
    log_.warning("Tags: reading \"" + path + "\" failed");
    return info;
  }
  // Decided before cleaning, so a file whose fields are all dropped below still reports tags.
  info.hasTags = tagged;
  info.title = clean(std::move(title), path, "title");
  info.album = clean(std::move(album), path, "album");
  for (std::string& artist : artists) {
    std::string text = clean(std::move(artist), path, "album artist");
    if (!text.empty()) {
      info.albumArtists.push_back(std::move(text));
    }
  }
  return info;
}

void installTagLibReader(engine::Engine& engine) {
  engine.services().set<engine::TagReader>(std::make_unique<TagLibTagReader>(engine.log()));
}

}  // namespace platform
