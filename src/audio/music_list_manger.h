#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/music_list_view.h"
#include "engine/audio/tag_reader.h"
#include "engine/component.h"
#include "engine/template.h"
#include "progression/song_records.h"

namespace engine {
class Animator;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;
class ToggleGroup;
}  // namespace engine
class AME;
class Quantity;

// The menu's music browser: the track list built from the scanner's lists, its search, the
// storage-or-default and trivial-or-hard questions, and the file and folder picks. The choice
// reaches the run through the preference keys "TToUse" and "D"; the level is the scene loaded.
// Tags are read on a worker thread: rows appear at once with their file names and take their
// tag names as they arrive, while LoadingText shows; a file found to hold no audio is marked.
// Only the rows in view exist: a few row objects are bound to the entries the list shows as it
// scrolls, and a long list's view (its order, names and search index) is prepared on a worker.
class MusicListManger : public engine::Component {
 public:
  engine::Template MusicPanel;               // template of one row
  ::AME* AME = nullptr;                      // the scanner
  engine::RectTransform* Content = nullptr;  // parent of the rows, with a GridLayout
  engine::ToggleGroup* toggleGroup = nullptr;
  engine::Text* PanelText = nullptr;
  engine::Animator* animVentana = nullptr;   // the dialog; "Show" opens it
  engine::Animator* animAllMusic = nullptr;  // the track list; "Show" opens it
  engine::GameObject* PanelButtonExit = nullptr;
  engine::GameObject* PanelButtonExitEsquina = nullptr;
  engine::GameObject* PanelButtonAccept = nullptr;
  engine::GameObject* PanelButtonOk = nullptr;
  engine::GameObject* FoldersMusic = nullptr;
  engine::GameObject* DefaultMusic = nullptr;
  engine::GameObject* Easy = nullptr;
  engine::GameObject* Hard = nullptr;
  int iScene = 0;
  // Index into Media of the selected row, -1 for none; kept for the whole process.
  static int& nClip;
  // One slot per Media entry: the row showing it, null while it is out of view, while the view is
  // prepared (the list is then empty), and for a hidden marker.
  std::vector<engine::GameObject*> o;
  engine::Text* DefaultFolder = nullptr;
  std::vector<std::string> SceneNames;
  engine::ScrollRect* scrollRect = nullptr;
  engine::RectTransform* contentPanel = nullptr;
  Quantity* qty = nullptr;
  // Shown while the scan or the tag reads run (a spinner line with counts); may be null.
  engine::Text* LoadingText = nullptr;

  // Lists with at most this many entries show the marker's help row.
  static constexpr size_t kMarkerRowUpTo = kHelpRowUpTo;
  // Lists with more entries are prepared on a worker; shorter ones at once.
  static constexpr size_t kPrepareAtOnceUpTo = 2000;
  // How far above the top of the list a found row is placed by SnapTo, in reference units.
  static constexpr float kSnapMargin = 50.0f;

  MusicListManger() = default;
  ~MusicListManger() override;

  void start() override;
  void update() override;
  void onDestroy() override;

  void ShowOptionsMusic(int i);
  void ShowAllMusic();
  void ExitAllMusic();
  void useTrack();
  void useDefault();
  void ShowDifficulty();
  void Play(int i);
  void Search(const std::string& s);
  void ChooseInternal();
  void ChooseInternalFolder();
  void buildView();
  // Scrolls the list to the row target (one of the list's rows).
  void SnapTo(engine::RectTransform* target);

  // Chooses a file as the track, as useTrack does for a row, and asks for the difficulty (a
  // file dropped onto the window).
  void useFile(const std::string& fullPath);
  // Makes a folder the music folder, as the folder picker does (scans it, stores "Folder"),
  // then shows the track list (a folder dropped onto the window). False without a scanner.
  bool useFolder(const std::string& folder);
  // Its own texts in the current language: the help row, the folder line and the question on
  // show (the menu calls it when the player switches the language).
  void refreshTexts();

  // True while tag names are still to come for the current rows (read, or the view prepared).
  bool readingTags() const { return tagWorker_.joinable() || viewJob_ != nullptr; }
  // True while a long list's view is prepared; the list shows no rows until it is there.
  bool preparingView() const { return viewJob_ != nullptr; }
  // Waits for the view and the tag reads and puts every name in place (tests, leaving the menu).
  void finishTagReads();
  // A row object going away (MusicPanel's destroy hook): the list makes another when needed.
  void forgetRow(const engine::GameObject& row);

  // The record line of the row of Media entry i: the song's best distance and stars in each
  // difficulty it has a record in ("Best 1234 m ★★★✩✩ · Hard 800 m ★★✩✩✩"); empty without
  // a record, or while the song's identity is still being worked out in the background.
  std::string recordLine(size_t i);
  static std::string recordText(bool spanish, const std::optional<SongRecords::Record>& trivial,
                                const std::optional<SongRecords::Record>& hard);

  // The name a row shows: name rewritten by the tags (artists joined with "," + " - " +
  // title when neither is blank, then " (" + album + ")" when the album is not blank).
  static std::string displayName(const std::string& name, const engine::TagInfo& tags);
  // Missing, empty or only white space.
  static bool isBlank(const std::string& text);
  // The last path component of a dropped path, as valid UTF-8, for messages.
  static std::string shownName(const std::string& path);
  // The track list's folder line: its prefix, then the folder (a mark for none).
  static std::string folderLine(bool spanish, const std::string& folder);

 private:
  struct ViewJob {
    MusicListViewInput input;
    MusicListView view;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    int nClipAtStart = -1;
  };

  struct TagJob {
    std::vector<std::pair<int, std::string>> files;  // row index, plain path
    std::mutex mutex;
    std::vector<std::pair<int, engine::TagInfo>> ready;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<int> read{0};
  };

  // Why one dropped path was not used: for the log, and for the player in both languages.
  struct DropRefusal {
    std::string why;
    std::string name;
    std::string english;
    std::string spanish;
  };

  enum class Question { None, Source, Difficulty };

  // The first music file or folder dropped onto the window this frame is used (useFile,
  // useFolder); every other dropped path is refused with a message saying why.
  void takeDroppedFile();
  void tellRefusedDrops(const std::vector<DropRefusal>& refused);
  static bool isMusicFileName(const std::string& path);
  engine::GameObject& makeRow();
  // Entry i's search name, and the label and object name of its row when it has one.
  void showName(size_t i);
  // The view of the lists as they are now becomes the list's: rows, selection, tag reads.
  void installView(MusicListView view, int nClipAtStart);
  void stopViewPrep();
  void pollViewPrep();
  // Binds the row objects to the entries around the view (unless they are bound there
  // already, or force), making rows as the view needs them; the focus stays on its entry, or
  // goes when the entry scrolled away.
  void bindRows(bool force);
  void bindRow(engine::GameObject& row, int entry);
  // The scroll view's height in reference units (0 without one).
  float viewHeight() const;
  // Rows that cover the view with one more on each side.
  size_t rowCapacity() const;
  // How far the list is scrolled, in reference units from the top of the content.
  float scrolledBy() const;
  float rowStep() const;
  // Scrolls so the row at position (in list order) is kSnapMargin below the top of the view.
  void snapToPosition(size_t position);
  // A few rows in view a frame take their record lines as the songs\' identities become known.
  void showRecordLines();
  // The record line of a bound row.
  void showRecordLine(engine::GameObject& row);
  // Ticks the row of nClip and no other; nClip that names no track row becomes -1.
  void showSelection();
  void showFolderLine();
  static std::string questionText(Question question, bool spanish);
  void startTagReads(std::vector<std::pair<int, std::string>> files);
  void stopTagReads();
  void applyTagNames();
  void showLoading();
  void setShow(engine::Animator* anim, bool show);
  static void setActive(engine::GameObject* object, bool active);
  // The player's language, as the settings hold it.
  const std::string& language() const;
  // Follows the name of a row whose file the tag reader found to hold no audio.
  std::string noAudioMark() const;
  engine::Routine fileRoutine();
  engine::Routine folderRoutine();
  // The loading message, the scan of folder, "Folder" stored, the rows rebuilt; showList then
  // opens the track list.
  engine::Routine scanFolderRoutine(std::string folder, bool showList);
  void configurePicker(bool folders);

  std::unique_ptr<ViewJob> viewJob_;
  std::thread viewWorker_;
  std::vector<engine::GameObject*> rows_;  // the row objects, in the order they are laid out
  size_t boundRows_ = 0;                   // rows_ in use
  long firstBound_ = -1;                   // list position of rows_[0]'s entry; -1: none
  std::vector<int> shown_;                 // Media indices with a row, in list order
  std::vector<std::string> searchNames_;   // by index of Media
  std::unique_ptr<TagJob> tagJob_;
  std::thread tagWorker_;
  // By index of Media: the entry's name already carries its tags, so a rebuild neither reads
  // them nor adds them to the name again.
  std::vector<bool> tagNamed_;
  std::vector<bool> noAudio_;  // by index of Media: the tag reader found no audio in the file
  size_t nextRecordRow_ = 0;   // where showRecordLines goes on
  Question question_ = Question::None;
  int scanListener_ = 0;
  int scanStartListener_ = 0;
  bool built_ = false;
  bool choiceFound_ = false;
};
