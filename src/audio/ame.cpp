#include "audio/ame.h"

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>

#include "audio/media_walk.h"
#include "audio/music_texts.h"
#include "engine/engine.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/system_services.h"
#include "menu/settings_manager.h"
#include "progression/pref_keys.h"

AME::AME() = default;

// Cancel is set before the join, so the wait lasts until the walk next checks the flag and not for
// the whole tree. A joinable std::thread must not be destroyed: that would end the program.
AME::~AME() {
  if (progress_) {
    progress_->cancel = true;
  }
  if (worker_.joinable()) {
    worker_.join();
  }
}

void AME::start() {
  engine::PrefStore& prefs = scene().prefs();
  bool leaveOutHidden = false;
  const std::optional<std::string> folder = PrefKeys::stored(prefs, PrefKeys::kFolder);
  if (folder && !folder->empty()) {
    path = *folder;
  } else {
    if (prefs.hasKey(PrefKeys::kFolder.name)) {
      scene().log().warning("\"Folder\" holds no folder; the music folder is scanned instead");
    }
    if (auto* system = scene().engine().services().get<engine::SystemServices>()) {
      // The player's music folder plays the part of the device's shared storage root.
      path = system->paths().musicDir;
      leaveOutHidden = system->paths().musicDirIsHome;
    }
  }
  beginScan(leaveOutHidden);
}

void AME::update() { pollScan(); }

bool AME::pollScan() {
  // The flag is tested first because the join in finishScan would otherwise hold up the frame
  // until the walk ends.
  if (worker_.joinable() && progress_->done.load(std::memory_order_acquire)) {
    finishScan();
  }
  // Asked again after finishScan, since an onScanned listener may have started another scan.
  return !worker_.joinable();
}

// Unlike finishScan, this drops the result: the lists stay as they are and onScanned is not
// called.
void AME::onDestroy() {
  if (progress_) {
    progress_->cancel = true;
  }
  if (worker_.joinable()) {
    worker_.join();
  }
}

void AME::ScanForMedia() {
  finishScan();
  Storage = absolutePath();
  onScanStarted.invoke();
  MediaWalkResult walk;
  if (!Storage.empty()) {
    walk = walkMediaTree(Storage, MediaFormats, scene().log(), nullptr,
                         MediaWalkOptions{.locationPrefix = kLocationPrefix});
  }
  apply(walk);
}

void AME::beginScan(bool leaveOutHidden) {
  finishScan();
  Storage = absolutePath();
  onScanStarted.invoke();
  if (Storage.empty()) {
    // Never the current folder (nor "/") in its place: with no home there is no default.
    MediaWalkResult none;
    apply(none);
    return;
  }
  progress_ = std::make_unique<MediaWalkProgress>();
  pending_ = std::make_unique<MediaWalkResult>();
  MediaWalkProgress* progress = progress_.get();
  MediaWalkResult* out = pending_.get();
  engine::Log* log = &scene().log();
  const MediaWalkOptions options{.leaveOutHiddenFolders = leaveOutHidden,
                                 .locationPrefix = kLocationPrefix};
  worker_ = std::thread([root = Storage, formats = MediaFormats, log, progress, out, options] {
    *out = walkMediaTree(root, formats, *log, progress, options);
    progress->done.store(true, std::memory_order_release);
  });
}

// The counters stay after a walk ends, so these two report the last threaded scan until beginScan
// replaces them.
long AME::foldersListed() const { return progress_ ? progress_->folders.load() : 0; }
long AME::filesFound() const { return progress_ ? progress_->files.load() : 0; }

void AME::finishScan() {
  if (!worker_.joinable()) {
    return;
  }
  worker_.join();
  // Taken out of the member first, because apply calls onScanned and a listener that starts a new
  // scan replaces pending_.
  std::unique_ptr<MediaWalkResult> walk = std::move(pending_);
  apply(*walk);
}

// With "a[b]c", "[" and "]", the start is found at 1, so the part begins at 2, the end is at 3,
// and the result is "b".
std::string AME::BetweenStrings(const std::string& text, const std::string& start,
                                const std::string& end) {
  const size_t at = text.find(start);
  if (at == std::string::npos) {
    return "";
  }
  const size_t i = at + start.size();
  if (end.empty()) {
    return text.substr(i);
  }
  const size_t j = text.find(end, i);
  if (j == std::string::npos) {
    return text.substr(i);
  }
  return text.substr(i, j - i);
}

// The order of formats decides, not the position in the name: with the default list "a.mp3.ogg"
// becomes "a.mp3". The match is case-sensitive and may lie anywhere, so "x.mp3.bak" becomes
// "x.bak".
std::optional<std::string> AME::clearNameOf(const std::string& fileName,
                                            const std::vector<std::string>& formats) {
  for (const auto& e : formats) {
    if (e.empty() || fileName.find(e) == std::string::npos) {
      continue;
    }
    std::string name = fileName;
    for (size_t at = name.find(e); at != std::string::npos; at = name.find(e, at)) {
      name.erase(at, e.size());
    }
    return name;
  }
  return std::nullopt;
}

void AME::apply(MediaWalkResult& walk) {
  // One help entry, and only while few were found: the earlier scan's goes (it is the last
  // entry, so no other entry moves) and this scan decides again.
  for (size_t i = Media.size(); i-- > 0;) {
    if (Media[i] == kMarker) {
      Media.erase(Media.begin() + static_cast<std::ptrdiff_t>(i));
      if (i < MediaNames.size()) {
        MediaNames.erase(MediaNames.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  // Media is a public list the browser also inserts into: the duplicate set is made afresh.
  // It needs only the entries from before, as one walk lists each path once.
  known_.rebuild(Media);
  const size_t before = Media.size();
  const size_t found = walk.files.size();
  if (Storage.empty()) {
    scene().log().warning(
        "music scan: there is no music folder to scan (no home folder); a folder can be chosen "
        "in the settings");
  } else if (walk.rootMissing) {
    scene().log().warning("music scan: nothing found in " + engine::io::toValidUtf8(Storage));
  }
  // The walk's locations move into Media (a first scan takes its list whole), then each is
  // kept or dropped in place.
  if (before == 0) {
    Media.swap(walk.files);
  } else {
    Media.insert(Media.end(), std::make_move_iterator(walk.files.begin()),
                 std::make_move_iterator(walk.files.end()));
  }
  MediaNames.reserve(MediaNames.size() + Media.size() - before + 1);
  size_t kept = before;
  for (size_t i = before; i < Media.size(); ++i) {
    std::string& location = Media[i];
    // Every extension is tried in turn, but the first one the name holds lists the file and
    // the duplicate test then turns the others away.
    if (known_.contains(Media, location)) {
      continue;
    }
    std::optional<std::string> name =
        clearNameOf(location.substr(location.rfind('/') + 1), MediaFormats);
    if (!name) {
      continue;
    }
    if (kept != i) {
      Media[kept] = std::move(location);
    }
    MediaNames.push_back(std::move(*name));
    ++kept;
  }
  Media.resize(kept);
  if (Media.size() > before) {
    AudioName = Media.back();
    ClearName = MediaNames.back();
  }
  if (Media.size() < kMarkerBelow) {
    Media.push_back(kMarker);
    MediaNames.push_back(MusicTexts::kHelp.in(currentLanguage()));
  }
  scene().log().info("music scan of " + engine::io::toValidUtf8(Storage) + ": " +
                     std::to_string(found) + " files, " + std::to_string(Media.size()) +
                     " entries");
  onScanned.invoke();
}

void AME::refreshHelpText() {
  const char* help = MusicTexts::kHelp.in(currentLanguage());
  for (size_t i = 0; i < Media.size() && i < MediaNames.size(); ++i) {
    if (Media[i] == kMarker) {
      MediaNames[i] = help;
    }
  }
}

std::string AME::absolutePath() const {
  // Locations must be full paths; a relative folder is taken from the current folder.
  if (path.empty()) {
    return path;
  }
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

std::string AME::currentLanguage() const { return SettingsManager::language; }
