#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What an audio file's tag says. Texts are UTF-8; missing fields are empty.
struct TagInfo {
  bool hasTags = false;  // the file was read and carried a tag with at least one field
  std::string title;
  std::string album;
  std::vector<std::string> albumArtists;  // in tag order
  // The file was read and holds no audio: not an audio file at all, or one without a stream.
  // (A file that could not be read at all says nothing either way.)
  bool noAudio = false;
};

// Reads the tags of audio files by plain path, on the calling thread. Registered in
// engine.services(); never throws: an unreadable, corrupt or non-audio file gives an empty
// TagInfo (and a log line from the implementation).
class TagReader {
 public:
  virtual ~TagReader() = default;
  virtual TagInfo read(const std::string& path) = 0;
};

// Stand-in for tests and headless runs: answers from a table filled by the test; unknown paths
// read as untagged.
class HeadlessTagReader : public TagReader {
 public:
  void set(const std::string& path, TagInfo info) { tags_[path] = std::move(info); }
  TagInfo read(const std::string& path) override {
    ++reads;
    auto it = tags_.find(path);
    return it == tags_.end() ? TagInfo{} : it->second;
  }

  int reads = 0;

 private:
  std::map<std::string, TagInfo> tags_;
};

}  // namespace engine
