#pragma once

// AME, the menu's music scanner: finds the player's songs for the music browser.

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/media_location_index.h"
#include "audio/music_formats.h"
#include "engine/component.h"
#include "engine/ui/ui_event.h"

struct MediaWalkProgress;
struct MediaWalkResult;

// The kind of media a scan is for. The scan does not consult it.
enum class FilesType : int { Audio = 0, Image = 1, Video = 2 };

// The menu's media scanner: walks the music folder for files whose names contain an audio
// extension and leaves their locations ("file:///" + full path) and display names for the
// music browser, with a help entry when few were found. The walk runs on a worker thread so
// the menu keeps drawing; the lists change only on the main thread, when a walk is done.
class AME : public engine::Component {
 public:
  // Entry of Media that stands for the help row.
  static constexpr const char* kMarker = "NOS";
  // A scan that leaves fewer entries than this adds the help entry.
  static constexpr size_t kMarkerBelow = 15;
  static constexpr const char* kLocationPrefix = "file:///";

  FilesType ExportFilesOfType = FilesType::Audio;
  // Folders still to be walked while a synchronous scan runs; empty between scans.
  std::vector<std::string> Folders;
  std::vector<std::string> Media;
  std::vector<std::string> MediaNames;
  std::vector<std::string> MediaFormats = musicExtensions();
  std::string Storage;    // the folder the current scan starts from
  std::string AudioName;  // location of the entry added last
  std::string path;       // the folder to scan; set before every scan
  std::string ClearName;  // display name computed last
  // Called on the main thread when a scan begins, with Storage set to the folder it walks
  // (empty: there is no folder to walk).
  engine::UiEvent<> onScanStarted;
  // Called on the main thread after every scan has put its entries into the lists.
  engine::UiEvent<> onScanned;

  AME();
  ~AME() override;

  // Chooses path ("Folder" when it holds a folder, else the player's music folder) and starts
  // the scan. The home folder taken as the music folder is walked without its hidden folders;
  // a folder the player chose is walked whole.
  void start() override;
  void update() override;
  void onDestroy() override;

  // Scans path now, on the calling thread, appending to the lists. An empty path (no music
  // folder at all) is not walked: the lists get the help entry only. The lists keep one help
  // entry at most, always the last: a scan takes the earlier one away before it appends.
  void ScanForMedia();
  // Starts a scan of path on a worker thread; the lists are filled by a later update. A scan
  // already running is finished first. leaveOutHidden: skip folders whose names start with ".".
  void beginScan(bool leaveOutHidden = false);
  bool scanning() const { return worker_.joinable(); }
  // Folders listed and candidate files found by the scan that is running.
  long foldersListed() const;
  long filesFound() const;
  // Puts a finished scan's entries into the lists; true when no scan is left running.
  bool pollScan();
  // Waits for a running scan and puts its entries into the lists (tests, quitting).
  void finishScan();

  // The display name of a file the scan lists: its name with every occurrence of the first
  // format it contains removed; none when it contains no format (the scan skips it).
  static std::optional<std::string> clearNameOf(const std::string& fileName,
                                                const std::vector<std::string>& formats);
  // The part of text between the first start and the next end; the rest of the text when end
  // is empty or not found after start; empty when start is not in text.
  static std::string BetweenStrings(const std::string& text, const std::string& start,
                                    const std::string& end);
  // Gives every help entry the help text of the current language (the player switched it).
  void refreshHelpText();

 private:
  // Puts a finished walk's files into the lists (taking its texts), then the help entry.
  void apply(MediaWalkResult& walk);
  std::string absolutePath() const;
  std::string currentLanguage() const;

  MediaLocationIndex known_;  // the entries of Media from before a scan, for the duplicate test
  std::unique_ptr<MediaWalkProgress> progress_;
  std::unique_ptr<MediaWalkResult> pending_;
  std::thread worker_;
};
