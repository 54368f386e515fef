/*
 * Turns the scanner's tracks into a scrolling list of songs and leads the player from a chosen
 * track to a difficulty and a level. A finished scan runs buildView, which prepares the list (on a
 * worker when it is long); installView then takes it over, bindRows lays a small pool of rows over
 * the entries in view, and a second worker reads tags that update() turns into better names.
 * Media, MediaNames, tagNamed_, noAudio_, searchNames_ and o share one index, so a change to the
 * lists must keep them aligned and end in buildView.
 */
#include "audio/music_list_manger.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "audio/ame.h"
#include "audio/music_formats.h"
#include "audio/music_panel.h"
#include "audio/music_texts.h"
#include "audio/track_seed.h"
#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/service_registry.h"
#include "engine/ui/file_picker.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_navigator.h"
#include "menu/loading_overlay.h"
#include "menu/settings_main.h"
#include "menu/settings_manager.h"
#include "menu/show_stats.h"
#include "progression/game_state.h"
#include "progression/pref_keys.h"
#include "progression/quantity.h"

// A reference into the game state rather than a member of its own, so the selected index outlives
// this object. It indexes AME->Media; -1 means that no listed track is selected.
int& MusicListManger::nClip = gameState().menu.nClip;

namespace {

// A path without a slash comes back whole, and one that ends in a slash gives an empty string,
// which is why shownName trims trailing slashes first.
std::string fileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot only, so "a.b.mp3" gives "a.b"; a name whose only dot comes first, such as
// ".mp3", is kept whole rather than becoming empty.
std::string withoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

// Both workers use jobs this object owns, and destroying a std::thread that is still joinable ends
// the program, so they are joined here even if onDestroy never ran. After onDestroy both calls
// find nothing left to do.
MusicListManger::~MusicListManger() {
  stopViewPrep();
  stopTagReads();
}

// Empty text counts as blank too, since all_of holds for an empty range. Comparing the characters
// directly avoids isspace, which must not be given the negative char values that UTF-8 bytes can
// have.
bool MusicListManger::isBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  });
}

// Tags replace the file's name only when both title and artist are there; the album is added
// either way. With artists A and B, title T and album X, "01" becomes "A,B - T (X)"; with the
// album alone it becomes "01 (X)". In that second case another pass over the result would add the
// album again, so an entry should go through here once.
std::string MusicListManger::displayName(const std::string& name, const engine::TagInfo& tags) {
  std::string artists;
  for (size_t k = 0; k < tags.albumArtists.size(); ++k) {
    artists += (k == 0 ? "" : ",") + tags.albumArtists[k];
  }
  std::string out = name;
  if (!isBlank(tags.title) && !isBlank(artists)) {
    out = artists + " - " + tags.title;
  }
  if (!isBlank(tags.album)) {
    out += " (" + tags.album + ")";
  }
  return out;
}

void MusicListManger::start() {
  if (AME == nullptr) {
    AME = scene().findObjectOfType<::AME>();
  }
  if (AME == nullptr) {
    scene().log().warning("MusicListManger: no scanner in the scene; the list stays empty");
    return;
  }
  // The scan may still be running (it starts with the scene, on a worker); every finished scan
  // rebuilds the rows. The folder line names the folder as soon as its walk begins.
  scanStartListener_ = AME->onScanStarted.addListener([this] { showFolderLine(); });
  // Runs after every scan, including those that scanFolderRoutine begins later, so nothing else
  // has to rebuild the rows once a folder has been read.
  scanListener_ = AME->onScanned.addListener([this] {
    showFolderLine();
    buildView();
  });
  showFolderLine();
  // A scan that ended before the listeners were added will not announce itself again, so its lists
  // are built here; a running one arrives through the listener.
  if (AME->scanning()) {
    showLoading();
  } else {
    buildView();
  }
}

// The order matters: a view that has just been prepared is installed first, then tag names go into
// its entries, then rows are bound to the scroll position, and only then are record lines written
// to those rows. The loading line comes last so that it tells the state after all of this.
void MusicListManger::update() {
  takeDroppedFile();
  pollViewPrep();
  applyTagNames();
  // Scrolled since the last frame (wheel, drag, focus, search): the rows follow before the
  // list is drawn.
  bindRows(false);
  showRecordLines();
  showLoading();
}

// Either record may be absent: with both, the two parts are joined by a dot, with one it stands
// alone, and with none the line is empty.
std::string MusicListManger::recordText(bool spanish,
                                        const std::optional<SongRecords::Record>& trivial,
                                        const std::optional<SongRecords::Record>& hard) {
  static const ShowStats stars;
  // The star count is clamped before it serves as an index, so a stored 7 shows as 5 and a
  // negative one as 0.
  const auto part = [&](const char* label, const SongRecords::Record& r) {
    return std::string(label) + " " + std::to_string(r.distance) + " m " +
           stars.Stars[static_cast<size_t>(std::clamp(r.stars, 0, 5))];
  };
  std::string line;
  if (trivial) {
    line = part(MusicTexts::kRecordTrivial.in(spanish), *trivial);
  }
  if (hard) {
    line += (line.empty() ? "" : " · ") + part(MusicTexts::kRecordHard.in(spanish), *hard);
  }
  return line;
}

// Empty for a marker entry, for an index past the list and for a track whose identity is not known
// yet. showRecordLines keeps asking, so the line can fill in later without any event.
std::string MusicListManger::recordLine(size_t i) {
  auto* records = scene().engine().services().get<SongRecords>();
  if (records == nullptr || AME == nullptr || i >= AME->Media.size() ||
      AME->Media[i] == AME::kMarker) {
    return {};
  }
  const std::optional<uint64_t> identity = TrackSeed::knownIdentity(scene(), AME->Media[i]);
  if (!identity) {
    return {};
  }
  return recordText(engine::isSpanish(language()), records->find(*identity, false),
                    records->find(*identity, true));
}

void MusicListManger::showRecordLines() {
  // A stat per row: a few of the rows in view a frame.
  constexpr size_t kRowsPerFrame = 4;
  // rows_ may hold more rows than are in use; only the first boundRows_ show an entry. When none
  // do, the loop below does not run, so the remainder is never taken by zero.
  const size_t bound = std::min(boundRows_, rows_.size());
  for (size_t n = 0; n < kRowsPerFrame && n < bound; ++n) {
    // Goes round the bound rows across frames: 10 rows are all visited within three frames. The
    // remainder is taken before the index is used because fewer rows may be bound than in the last
    // frame.
    nextRecordRow_ = nextRecordRow_ % bound;
    showRecordLine(*rows_[nextRecordRow_]);
    ++nextRecordRow_;
  }
}

// The row's second child holds the record text, while showName writes to the first. A negative
// MusicIndex means the row has no entry.
void MusicListManger::showRecordLine(engine::GameObject& row) {
  const auto* panel = row.getComponent<::MusicPanel>();
  if (panel == nullptr || panel->MusicIndex < 0 || row.transform().childCount() < 2) {
    return;
  }
  if (auto* text = row.transform().child(1)->gameObject().getComponent<engine::Text>()) {
    text->text = recordLine(static_cast<size_t>(panel->MusicIndex));
  }
}

// The first usable path wins and the others are refused with a reason. Dropping "a.txt", "b.mp3"
// and "c.mp3" uses b: a is refused for its ending, and c because one has already been taken. A
// refused path does not use up the turn.
void MusicListManger::takeDroppedFile() {
  const std::vector<std::string>& dropped = scene().input().droppedFiles();
  if (dropped.empty()) {
    return;
  }
  std::vector<DropRefusal> refused;
  bool used = false;
  for (const std::string& path : dropped) {
    const std::string name = shownName(path);
    if (used) {
      refused.push_back(
          {"only one file or folder is used at a time", name,
           "Only one file or folder is used at a time; \"" + name + "\" was not used.",
           "Solo se usa un archivo o una carpeta a la vez; \"" + name + "\" no se usó."});
      continue;
    }
    // stat does not open the file, so a FIFO cannot block; a symlink counts as what it leads to.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      refused.push_back({std::string("cannot be read: ") + std::strerror(errno), name,
                         "\"" + name + "\" cannot be found or read, so it was not used.",
                         "No se puede encontrar o leer \"" + name + "\", así que no se usó."});
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // Stays false when there is no scanner to walk the folder, so a later path in the same drop
      // still gets its turn.
      used = useFolder(path);
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      refused.push_back({"not a regular file", name,
                         "\"" + name + "\" is not a regular file or a folder, so it was not used.",
                         "\"" + name +
                             "\" no es un archivo normal ni una carpeta, así que no se "
                             "usó."});
      continue;
    }
    // Only the name is checked here; the file's contents are not opened.
    if (!isMusicFileName(path)) {
      refused.push_back({"not an " + musicExtensionsText(false) + " file", name,
                         "\"" + name + "\" is not an " + musicExtensionsText(false) +
                             " file or a folder, so it was not used.",
                         "\"" + name + "\" no es un archivo " + musicExtensionsText(true) +
                             " ni una carpeta, así que no se usó."});
      continue;
    }
    useFile(path);
    used = true;
  }
  tellRefusedDrops(refused);
}

// "/music/rock/" is shown as "rock". For "/" the loop leaves the one slash, its file name is
// empty, and so the path itself is shown. File names may hold any bytes, so the result is made
// valid UTF-8 before it goes into a message.
std::string MusicListManger::shownName(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') {
    trimmed.pop_back();
  }
  const std::string name = fileNameOf(trimmed);
  return engine::io::toValidUtf8(name.empty() ? trimmed : name);
}

// Only the last path component counts, so a folder called "x.mp3" does not make the files in it
// music. The name must be longer than the ending: a file called just ".mp3" is turned down.
bool MusicListManger::isMusicFileName(const std::string& path) {
  const std::string name = searchName(fileNameOf(path));
  return std::any_of(
      musicExtensions().begin(), musicExtensions().end(), [&name](const std::string& e) {
        return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
      });
}

// Every refusal is logged, but the notice names three at most: five refused files give three
// sentences and "... and 2 more were not used."
void MusicListManger::tellRefusedDrops(const std::vector<DropRefusal>& refused) {
  if (refused.empty()) {
    return;
  }
  // One message for the whole drop: a few names, then how many more.
  constexpr size_t kNamed = 3;
  engine::PlayerNotice notice;
  // The frame number makes the id differ from that of a drop in another frame.
  notice.id = "drop-refused-" + std::to_string(scene().time().frameCount);
  for (size_t i = 0; i < refused.size(); ++i) {
    scene().log().info("dropped \"" + refused[i].name + "\" not used: " + refused[i].why);
    if (i < kNamed) {
      notice.english += (i == 0 ? "" : "\n") + refused[i].english;
      notice.spanish += (i == 0 ? "" : "\n") + refused[i].spanish;
    }
  }
  if (refused.size() > kNamed) {
    const std::string more = std::to_string(refused.size() - kNamed);
    notice.english += "\n... and " + more + " more were not used.";
    notice.spanish += "\n... y " + more + " más no se usaron.";
  }
  // The menu's notices show it in the message panel, never over a question being answered.
  scene().engine().notices().post(std::move(notice));
}

// Returns whether a walk was set going, not whether it found music; the routine finishes over
// later frames and then opens the list.
bool MusicListManger::useFolder(const std::string& folder) {
  if (AME == nullptr) {
    return false;
  }
  startRoutine(scanFolderRoutine(folder, true));
  return true;
}

// The workers are stopped before anything they or their results refer to is let go. Rows that are
// still alive lose their pointer back to this object, and the scanner loses the callbacks that
// captured it.
void MusicListManger::onDestroy() {
  stopViewPrep();
  stopTagReads();
  for (engine::GameObject* row : rows_) {
    if (auto* panel = row->getComponent<::MusicPanel>()) {
      panel->MusicListManger = nullptr;
    }
  }
  rows_.clear();
  // Both listeners are added together in start(), so one non-zero handle speaks for the pair.
  if (AME != nullptr && scanListener_ != 0) {
    AME->onScanned.removeListener(scanListener_);
    AME->onScanStarted.removeListener(scanStartListener_);
    scanListener_ = 0;
    scanStartListener_ = 0;
  }
}

// A running scan takes the line first, then a view being prepared, then tag reads. The last branch
// reads tagJob_ without a check, so readingTags() may be true without a view in preparation only
// while that job exists.
void MusicListManger::showLoading() {
  if (LoadingText == nullptr) {
    return;
  }
  const bool scanning = AME != nullptr && AME->scanning();
  const bool preparing = preparingView();
  const bool reading = readingTags();
  LoadingText->gameObject().setActive(scanning || reading);
  if (!scanning && !reading) {
    return;
  }
  // A turning bar stands in for a spinner; the counts tell a large folder is moving.
  static const char* kSpin[] = {"|", "/", "-", "\\"};
  // Eight steps a second over four signs make two turns a second: at 1.3 s the product is 10.4,
  // cut to 10, and 10 % 4 picks "-".
  const char* spin = kSpin[static_cast<int>(scene().time().time * 8.0) % 4];
  if (scanning) {
    LoadingText->text = std::string(spin) + MusicTexts::kScanning.in(language()) +
                        std::to_string(AME->filesFound()) + MusicTexts::kFilesUnit.in(language());
  } else if (preparing) {
    LoadingText->text = std::string(spin) + MusicTexts::kPreparingList.in(language());
  } else {
    const int total = static_cast<int>(tagJob_->files.size());
    LoadingText->text = std::string(spin) + MusicTexts::kReadingTags.in(language()) +
                        std::to_string(tagJob_->read.load()) + "/" + std::to_string(total);
  }
}

// The job gets copies of the lists, so the worker never reads vectors that the scene's thread may
// change meanwhile. Safe to call again at any moment: a view or tag read still under way belongs
// to the old lists and is dropped first.
void MusicListManger::buildView() {
  if (AME == nullptr || Content == nullptr) {
    return;
  }
  stopTagReads();
  stopViewPrep();
  const size_t n = AME->Media.size();
  // The flags run parallel to Media and must reach its length before they are indexed; added
  // entries start as not yet named.
  tagNamed_.resize(n, false);
  noAudio_.resize(n, false);
  auto job = std::make_unique<ViewJob>();
  job->input.media = AME->Media;
  job->input.names = AME->MediaNames;
  job->input.tagNamed = tagNamed_;
  // Lets installView tell whether the player picked another track while the worker was busy.
  job->nClipAtStart = nClip;
  // Once a visit, when the first lists are there: the stored track's row becomes the selected
  // one (none when the stored track is the built-in music or is not listed).
  if (!choiceFound_ && n > 0) {
    choiceFound_ = true;
    const engine::PrefStore& prefs = scene().prefs();
    if (prefs.hasKey(PrefKeys::kTToUse.name)) {
      job->input.storedTrack = PrefKeys::read(prefs, PrefKeys::kTToUse);
      // The next run's song is likely the last one.
      TrackSeed::prefetch(scene(), *job->input.storedTrack);
    }
  }
  // A short list is done within this call: no worker, no empty list in between, and viewJob_ stays
  // null.
  if (n <= kPrepareAtOnceUpTo) {
    installView(prepareMusicListView(job->input), job->nClipAtStart);
    return;
  }
  // Until the view is there the list is empty; the old rows would show entries that moved.
  built_ = false;
  // With o empty and no row bound, neither showName nor showRecordLines can write to a row on
  // behalf of an old index.
  o.clear();
  for (engine::GameObject* row : rows_) {
    row->setActive(false);
    // Rows are looked up by name, so a hidden row must not keep the name of a song.
    row->setName("");
  }
  boundRows_ = 0;
  firstBound_ = -1;
  viewJob_ = std::move(job);
  // The worker gets a plain pointer because viewJob_ keeps ownership; the job must not be freed or
  // replaced before the thread has been joined.
  ViewJob* running = viewJob_.get();
  viewWorker_ = std::thread([running] {
    running->view = prepareMusicListView(running->input, &running->cancel);
    // Pairs with the acquire in pollViewPrep: whoever sees done as true also sees the finished
    // view.
    running->done.store(true, std::memory_order_release);
  });
}

// Blocks until the worker notices the cancel flag and returns. The reset must follow the join, as
// the worker writes into the job to its end; a partial view goes with it.
void MusicListManger::stopViewPrep() {
  if (viewWorker_.joinable()) {
    viewJob_->cancel = true;
    viewWorker_.join();
  }
  viewJob_.reset();
}

void MusicListManger::pollViewPrep() {
  if (!viewJob_) {
    return;
  }
  // A job whose thread is no longer joinable was already waited for by finishTagReads and can be
  // installed straight away.
  if (viewWorker_.joinable()) {
    if (!viewJob_->done.load(std::memory_order_acquire)) {
      return;
    }
    viewWorker_.join();
  }
  // Taken out of the member first, because installView may call buildView, which resets viewJob_
  // and may put a new job there.
  std::unique_ptr<ViewJob> job = std::move(viewJob_);
  installView(std::move(job->view), job->nClipAtStart);
}

// Needs AME and Content to be set, which buildView checked before it made the job. Everything
// indexed by entry is replaced here in one go, then the rows are bound anew.
void MusicListManger::installView(MusicListView view, int nClipAtStart) {
  const size_t n = AME->Media.size();
  if (view.searchNames.size() != n) {
    buildView();  // the lists changed under a view that was not asked for again
    return;
  }
  // Maps an entry to the row that shows it; null for those out of view, which is most of a long
  // list.
  o.assign(n, nullptr);
  shown_ = std::move(view.shown);
  searchNames_ = std::move(view.searchNames);
  // A choice made while the view was prepared stands.
  if (view.storedTrack && nClip == nClipAtStart) {
    nClip = *view.storedTrack;
  }
  if (auto* grid = Content->gameObject().getComponent<engine::GridLayout>()) {
    // The content is sized for the whole list though few rows exist, so the scroll bar and
    // positions are those of the full list. One row of space is added at the end: 10 entries with
    // cells of 40, spacing 5 and padding 10 give 11 * 40 + 11 * 5 + 10 = 505.
    const float rows = static_cast<float>(n + 1);
    Content->sizeDelta.y = rows * grid->cellSize.y + rows * grid->spacing.y + grid->paddingTop;
  }
  // bindRows does nothing until this is set. showSelection goes before it, since each row is
  // ticked by comparing with nClip, which must be a valid entry or -1 by then.
  built_ = true;
  showSelection();
  // Forced, because the window may have the same first row and count as before while the entries
  // behind it are others.
  bindRows(true);
  // The help text may have changed language while the view was prepared.
  for (size_t i = 0; i < n; ++i) {
    if (AME->Media[i] == AME::kMarker) {
      showName(i);
    }
  }
  startTagReads(std::move(view.tagFiles));
}

// Rows are made only when the pool is too small and are then reused for other entries, so nothing
// about one song may be set up here. The shared toggle group ties the rows' ticks together.
engine::GameObject& MusicListManger::makeRow() {
  engine::GameObject& row = scene().instantiate(MusicPanel, &Content->transform());
  if (auto* panel = row.getComponent<::MusicPanel>()) {
    panel->MusicListManger = this;
  }
  if (auto* toggle = row.getComponent<engine::Toggle>()) {
    toggle->setGroup(toggleGroup);
  }
  rows_.push_back(&row);
  return row;
}

// For a row that is going away: all pointers to it must leave o and rows_, or later binding would
// write to a dead object. The row is only compared by address, never changed.
void MusicListManger::forgetRow(const engine::GameObject& row) {
  const auto it = std::find(rows_.begin(), rows_.end(), &row);
  if (it == rows_.end()) {
    return;
  }
  const auto at = static_cast<size_t>(it - rows_.begin());
  std::replace(o.begin(), o.end(), const_cast<engine::GameObject*>(&row),
               static_cast<engine::GameObject*>(nullptr));
  rows_.erase(it);
  // Bound rows are the first boundRows_ in rows_, so only a removal among them lowers the count:
  // with 10 bound, losing row 3 leaves 9 and losing row 12 leaves 10.
  if (at < boundRows_) {
    --boundRows_;
  }
  firstBound_ = -1;  // bound again at the next chance
}

// The distance from one row's top to the next, or 0 without a grid; callers treat 0 as "cannot be
// measured" and do not divide by it.
float MusicListManger::rowStep() const {
  const auto* grid = Content->gameObject().getComponent<engine::GridLayout>();
  return grid != nullptr ? grid->cellSize.y + grid->spacing.y : 0.0f;
}

// 0 stands for an unknown height, and rowCapacity then falls back to a fixed number of rows.
float MusicListManger::viewHeight() const {
  if (scrollRect == nullptr) {
    return 0.0f;
  }
  // Before the first layout the view's own rectangle tells its height.
  const float laidOut = scrollRect->viewportSize().y;
  if (laidOut > 0.0f) {
    return laidOut;
  }
  const auto* rect = scrollRect->gameObject().getComponent<engine::RectTransform>();
  return rect != nullptr ? std::max(rect->sizeDelta.y, 0.0f) : 0.0f;
}

size_t MusicListManger::rowCapacity() const {
  // Without a view to measure (no scroll view, no size) a screenful is assumed.
  constexpr size_t kRowsWithoutView = 12;
  const float view = viewHeight();
  const float step = rowStep();
  // The finite check also guards the cast below, which is undefined for an infinite or too large
  // quotient from a tiny step.
  if (view <= 0.0f || step <= 0.0f || !std::isfinite(view / step)) {
    return kRowsWithoutView;
  }
  // A view of 300 with a step of 45 needs 7 rows, so 10 are used. The three extra cover the row
  // cut at the other edge when the scroll stops midway, the one bindRows keeps above the view, and
  // one below.
  return static_cast<size_t>(std::ceil(view / step)) + 3;
}

// The scroll view counts from 1 at the top to 0 at the bottom; this gives the distance from the
// top. Content 1000 high in a view of 300 at position 0.75 is scrolled by 0.25 * 700 = 175. The
// clamp keeps a position beyond either end within the list.
float MusicListManger::scrolledBy() const {
  if (scrollRect == nullptr) {
    return 0.0f;
  }
  const float overflow = std::max(Content->sizeDelta.y - viewHeight(), 0.0f);
  const float position = std::clamp(scrollRect->verticalNormalizedPosition(), 0.0f, 1.0f);
  return (1.0f - position) * overflow;
}

// Moves the row pool to the entries in view. Positions count within shown_, whose values are the
// entries. Called each frame, it returns early while the window stays the same, unless forced.
void MusicListManger::bindRows(bool force) {
  if (!built_ || Content == nullptr || AME == nullptr) {
    return;
  }
  const size_t total = shown_.size();
  const size_t count = std::min(rowCapacity(), total);
  const float step = rowStep();
  const auto* grid = Content->gameObject().getComponent<engine::GridLayout>();
  const float top = grid != nullptr ? grid->paddingTop : 0.0f;
  long first = 0;
  if (step > 0.0f) {
    // With padding 10, a step of 45 and a scroll of 500, the top row is floor(490 / 45) = 10; one
    // less, 9, is bound first so a row is ready above the view.
    const float row = std::floor((scrolledBy() - top) / step);
    first = std::isfinite(row) ? static_cast<long>(std::max(row, 0.0f)) - 1 : 0;
  }
  // Keeps the window full at the end: with 100 positions and 10 rows it starts at 90 at the
  // latest. count never exceeds total, so the upper bound is not negative.
  first = std::clamp(first, 0L, static_cast<long>(total - count));
  if (!force && first == firstBound_ && count == boundRows_) {
    return;
  }
  // The focused row keeps the focus on its entry when the rows move under it.
  engine::UiNavigator& navigator = engine::UiNavigator::of(scene().engine());
  const engine::Selectable* focused = navigator.focused(scene().engine());
  // Remembered as an entry, not as a row, because the same row is about to show another song.
  int focusedEntry = -1;
  for (size_t j = 0; j < boundRows_ && j < rows_.size() && focused != nullptr; ++j) {
    if (rows_[j]->getComponent<engine::Selectable>() == focused) {
      focusedEntry = rows_[j]->getComponent<::MusicPanel>()->MusicIndex;
    }
  }
  while (rows_.size() < count) {
    makeRow();
  }
  // Old links are undone before any row gets its new entry, while MusicIndex still tells the old
  // one. Otherwise an entry that left the view would still point to a row now showing another, and
  // showName would put the wrong name there. The comparison spares links that belong to a
  // different row.
  for (size_t j = 0; j < boundRows_ && j < rows_.size(); ++j) {
    const auto entry = static_cast<size_t>(rows_[j]->getComponent<::MusicPanel>()->MusicIndex);
    if (entry < o.size() && o[entry] == rows_[j]) {
      o[entry] = nullptr;
    }
  }
  engine::Selectable* follow = nullptr;
  for (size_t j = 0; j < rows_.size(); ++j) {
    engine::GameObject& row = *rows_[j];
    if (j < count) {
      const int entry = shown_[static_cast<size_t>(first) + j];
      bindRow(row, entry);
      if (entry == focusedEntry) {
        follow = row.getComponent<engine::Selectable>();
      }
    } else if (row.activeSelf()) {
      row.setActive(false);
      row.setName("");
    }
  }
  if (auto* layout = Content->gameObject().getComponent<engine::GridLayout>()) {
    // The pooled rows stand for the cells from this one on; without it they would stay at the top
    // of the tall content.
    layout->firstCell = static_cast<int>(first);
  }
  firstBound_ = first;
  boundRows_ = count;
  if (follow != nullptr && follow != focused) {
    navigator.focus(scene().engine(), follow, false);
  } else if (follow == nullptr && focusedEntry >= 0) {
    // Its entry scrolled away (wheel, drag, search): the ring would claim another song.
    navigator.clear();
  }
}

// The entry must be within o and Media. Every part of the row that depends on the entry has to be
// set here, or a reused row keeps the last song's.
void MusicListManger::bindRow(engine::GameObject& row, int entry) {
  const auto i = static_cast<size_t>(entry);
  if (!row.activeSelf()) {
    row.setActive(true);
  }
  if (auto* panel = row.getComponent<::MusicPanel>()) {
    panel->MusicIndex = entry;
  }
  o[i] = &row;
  if (auto* toggle = row.getComponent<engine::Toggle>()) {
    const bool marker = AME->Media[i] == AME::kMarker;
    toggle->interactable = !marker;
    // Set without notice, since this only shows the selection; a notifying change could be taken
    // for the player's choice. Marker entries can be neither ticked nor pressed.
    toggle->setIsOnWithoutNotify(!marker && entry == nClip);
  }
  showName(i);
  // Written at once rather than on the row's turn in showRecordLines, so the former song's record
  // does not linger.
  showRecordLine(row);
}

// The search text is renewed even when no row shows the entry, so Search finds songs out of view
// by their tag names. The rest applies only to a bound row.
void MusicListManger::showName(size_t i) {
  if (AME == nullptr || i >= AME->MediaNames.size()) {
    return;
  }
  const std::string& name = AME->MediaNames[i];
  if (i < searchNames_.size()) {
    searchNames_[i] = searchName(name);
  }
  if (i >= o.size() || o[i] == nullptr) {
    return;
  }
  engine::GameObject& row = *o[i];
  if (row.transform().childCount() > 0) {
    if (auto* label = row.transform().child(0)->gameObject().getComponent<engine::Text>()) {
      // The mark is the row's only: the stored name (and the search) stay the file's.
      const bool noAudio = i < noAudio_.size() && noAudio_[i];
      label->text = name + (noAudio ? noAudioMark() : "");
    }
  }
  row.setName(i < searchNames_.size() ? searchNames_[i] : searchName(name));
}

// Corrects as well as shows: an index outside the list or on a marker becomes -1. Only bound rows
// are touched; others get their tick from bindRow when they come into view.
void MusicListManger::showSelection() {
  const bool listed = AME != nullptr && nClip >= 0 &&
                      static_cast<size_t>(nClip) < AME->Media.size() &&
                      AME->Media[static_cast<size_t>(nClip)] != AME::kMarker;
  if (!listed) {
    nClip = -1;
  }
  for (size_t j = 0; j < boundRows_ && j < rows_.size(); ++j) {
    auto* panel = rows_[j]->getComponent<::MusicPanel>();
    if (auto* toggle = rows_[j]->getComponent<engine::Toggle>(); toggle != nullptr && panel) {
      toggle->setIsOnWithoutNotify(listed && panel->MusicIndex == nClip);
    }
  }
}

std::string MusicListManger::folderLine(bool spanish, const std::string& folder) {
  return MusicTexts::kFolderLine.in(spanish) +
         (folder.empty() ? std::string(SettingsMain::captions(spanish).noFolder)
                         : engine::io::toValidUtf8(folder));
}

void MusicListManger::showFolderLine() {
  if (DefaultFolder != nullptr && AME != nullptr) {
    DefaultFolder->text = folderLine(engine::isSpanish(language()), AME->Storage);
  }
}

void MusicListManger::refreshTexts() {
  showFolderLine();
  if (PanelText != nullptr && question_ != Question::None) {
    PanelText->text = questionText(question_, engine::isSpanish(language()));
  }
  if (AME == nullptr) {
    return;
  }
  // Comes before the loop, which copies the marker entries' names from MediaNames to their rows.
  AME->refreshHelpText();
  for (size_t i = 0; i < o.size() && i < AME->Media.size(); ++i) {
    if (AME->Media[i] == AME::kMarker) {
      showName(i);
    }
  }
}

std::string MusicListManger::questionText(Question question, bool spanish) {
  switch (question) {
    case Question::Source:
      return MusicTexts::kSourceQuestion.in(spanish);
    case Question::Difficulty:
      return MusicTexts::kDifficultyQuestion.in(spanish);
    case Question::None:
      break;
  }
  return "";
}

// Without a tag reader or anything to read, no job is made and names stay as they are. No earlier
// tag worker may be running here, since assigning over a joinable std::thread ends the program;
// buildView stops it beforehand.
void MusicListManger::startTagReads(std::vector<std::pair<int, std::string>> files) {
  engine::TagReader* reader = scene().engine().services().get<engine::TagReader>();
  if (reader == nullptr || files.empty()) {
    return;
  }
  tagJob_ = std::make_unique<TagJob>();
  tagJob_->files = std::move(files);
  TagJob* job = tagJob_.get();
  engine::Log* log = &scene().log();
  tagWorker_ = std::thread([job, reader, log] {
    // A folder of unreadable files leaves a few examples and a count, not a line each.
    engine::RepeatLimit quiet(*log, "tag reads");
    for (const auto& [index, path] : job->files) {
      if (job->cancel.load(std::memory_order_relaxed)) {
        break;
      }
      // The slow read happens outside the lock, so the scene's thread waits for no more than one
      // append.
      engine::TagInfo info = reader->read(path);
      {
        std::lock_guard<std::mutex> lock(job->mutex);
        job->ready.emplace_back(index, std::move(info));
      }
      job->read.fetch_add(1, std::memory_order_relaxed);
    }
    job->done.store(true, std::memory_order_release);
  });
}

// The flag is looked at between files, so this waits for the file being read. Results not yet
// applied are thrown away; their entries keep tagNamed_ false.
void MusicListManger::stopTagReads() {
  if (!tagWorker_.joinable()) {
    return;
  }
  tagJob_->cancel = true;
  tagWorker_.join();
  tagJob_.reset();
}

void MusicListManger::applyTagNames() {
  if (!tagJob_) {
    return;
  }
  // Read before the results are taken: once done is seen, every result is already in ready, so the
  // swap gets them all. The other way round, results added between the two steps would be lost
  // with the job.
  const bool done = tagJob_->done.load(std::memory_order_acquire);
  std::vector<std::pair<int, engine::TagInfo>> ready;
  {
    std::lock_guard<std::mutex> lock(tagJob_->mutex);
    // Taking the whole batch by swap keeps the lock short; the names are made after it is
    // released.
    ready.swap(tagJob_->ready);
  }
  for (auto& [index, info] : ready) {
    const auto i = static_cast<size_t>(index);
    if (AME == nullptr || i >= AME->MediaNames.size()) {
      continue;
    }
    // The new name replaces the stored one, so search, the saved track name and rows bound later
    // all use it. The flag set below records that this entry has had its tags.
    AME->MediaNames[i] = displayName(AME->MediaNames[i], info);
    if (i < tagNamed_.size()) {
      tagNamed_[i] = true;
      noAudio_[i] = info.noAudio;
    }
    showName(i);
  }
  if (done) {
    if (tagWorker_.joinable()) {
      tagWorker_.join();
    }
    tagJob_.reset();
  }
}

// Waits rather than cancels, for callers that need the final names now. The view goes first
// because installing it is what starts the tag reads; the last call then applies everything and
// frees the job.
void MusicListManger::finishTagReads() {
  if (viewWorker_.joinable()) {
    viewWorker_.join();
    pollViewPrep();
  }
  if (tagWorker_.joinable()) {
    tagWorker_.join();
  }
  applyTagNames();
}

void MusicListManger::setShow(engine::Animator* anim, bool show) {
  if (anim != nullptr) {
    anim->setBool("Show", show);
  }
}

void MusicListManger::setActive(engine::GameObject* object, bool active) {
  if (object != nullptr) {
    object->setActive(active);
  }
}

std::string MusicListManger::noAudioMark() const { return MusicTexts::kNoAudio.in(language()); }

const std::string& MusicListManger::language() const { return SettingsManager::language; }

// Remembers the level for Play and opens the window on the question of where the music comes from.
// ShowDifficulty reuses the same window, so each sets every button, including those it hides.
void MusicListManger::ShowOptionsMusic(int i) {
  iScene = i;
  question_ = Question::Source;
  if (PanelText != nullptr) {
    PanelText->text = questionText(question_, engine::isSpanish(language()));
  }
  setShow(animVentana, true);
  setShow(animAllMusic, false);
  setActive(PanelButtonExit, false);
  setActive(PanelButtonAccept, false);
  setActive(PanelButtonOk, false);
  setActive(FoldersMusic, true);
  setActive(DefaultMusic, true);
  setActive(PanelButtonExitEsquina, true);
  setActive(Easy, false);
  setActive(Hard, false);
}

void MusicListManger::ShowAllMusic() {
  setShow(animVentana, false);
  setShow(animAllMusic, true);
}

void MusicListManger::ExitAllMusic() { setShow(animAllMusic, false); }

void MusicListManger::useTrack() {
  engine::PrefStore& prefs = scene().prefs();
  // The index may be -1, out of range after the lists changed, or on a marker; each of these
  // stores the built-in track, so the run always has one.
  const bool none = AME == nullptr || nClip < 0 ||
                    static_cast<size_t>(nClip) >= AME->Media.size() ||
                    AME->Media[static_cast<size_t>(nClip)] == AME::kMarker;
  if (none) {
    prefs.setString(PrefKeys::kTToUse.name, PrefKeys::kDefaultTrack);
    prefs.setString(PrefKeys::kTToUseName.name, PrefKeys::kDefaultTrack);
  } else {
    prefs.setString(PrefKeys::kTToUse.name, AME->Media[static_cast<size_t>(nClip)]);
    prefs.setString(PrefKeys::kTToUseName.name, AME->MediaNames[static_cast<size_t>(nClip)]);
    TrackSeed::prefetch(scene(), AME->Media[static_cast<size_t>(nClip)]);
  }
  ShowDifficulty();
}

void MusicListManger::useDefault() {
  nClip = -1;
  showSelection();
  scene().prefs().setString(PrefKeys::kTToUse.name, PrefKeys::kDefaultTrack);
  scene().prefs().setString(PrefKeys::kTToUseName.name, PrefKeys::kDefaultTrack);
  ShowDifficulty();
}

// Works for a file that is not in the list: the location is built with the same prefix as the
// scanner's, so plain comparison finds it if it is. The saved name comes from the file, "a.b.mp3"
// giving "a.b", not from its tags.
void MusicListManger::useFile(const std::string& fullPath) {
  const std::string location = AME::kLocationPrefix + fullPath;
  // The list shows the file's row ticked when it lists the file, and no row otherwise.
  nClip = -1;
  if (AME != nullptr) {
    const auto it = std::find(AME->Media.begin(), AME->Media.end(), location);
    nClip = it == AME->Media.end() ? -1 : static_cast<int>(it - AME->Media.begin());
  }
  showSelection();
  scene().prefs().setString(PrefKeys::kTToUse.name, location);
  scene().prefs().setString(PrefKeys::kTToUseName.name, withoutExtension(fileNameOf(fullPath)));
  TrackSeed::prefetch(scene(), location);
  ShowDifficulty();
}

void MusicListManger::ShowDifficulty() {
  setShow(animVentana, true);
  setShow(animAllMusic, false);
  question_ = Question::Difficulty;
  if (PanelText != nullptr) {
    PanelText->text = questionText(question_, engine::isSpanish(language()));
  }
  setActive(PanelButtonExit, false);
  setActive(PanelButtonAccept, false);
  setActive(PanelButtonOk, false);
  setActive(FoldersMusic, false);
  setActive(DefaultMusic, false);
  setActive(PanelButtonExitEsquina, true);
  setActive(Easy, true);
  setActive(Hard, true);
}

// The difficulty is saved before the level is checked, so it is kept even when no scene matches.
// iScene comes from the last ShowOptionsMusic.
void MusicListManger::Play(int i) {
  scene().prefs().setInt(PrefKeys::kD.name, i);
  if (iScene < 0 || static_cast<size_t>(iScene) >= SceneNames.size()) {
    scene().log().warning("MusicListManger: no level scene for level " + std::to_string(iScene));
    return;
  }
  LoadingOverlay::templateName = LoadingOverlay::kVirtualStyle;
  LoadingOverlay::LoadScene(scene().engine(), SceneNames[static_cast<size_t>(iScene)]);
  setShow(animVentana, false);
}

// Goes from the top each time, so the same text lands on the same first match, and an empty needle
// matches the first shown entry. Without a match the list stays where it is.
void MusicListManger::Search(const std::string& s) {
  const std::string needle = searchName(s);
  for (size_t p = 0; p < shown_.size(); ++p) {
    const auto entry = static_cast<size_t>(shown_[p]);
    if (entry < searchNames_.size() && searchNames_[entry].find(needle) != std::string::npos) {
      snapToPosition(p);
      return;
    }
  }
}

void MusicListManger::SnapTo(engine::RectTransform* target) {
  if (target == nullptr) {
    return;
  }
  const auto* panel = target->gameObject().getComponent<::MusicPanel>();
  if (panel == nullptr) {
    return;
  }
  // The binary search relies on shown_ being in rising order. The position found can differ from
  // MusicIndex when some entries are not shown.
  const auto it = std::lower_bound(shown_.begin(), shown_.end(), panel->MusicIndex);
  if (it != shown_.end() && *it == panel->MusicIndex) {
    snapToPosition(static_cast<size_t>(it - shown_.begin()));
  }
}

void MusicListManger::snapToPosition(size_t position) {
  if (scrollRect == nullptr || Content == nullptr) {
    return;
  }
  // The list lays its rows out top to bottom in one column; the found row's centre goes
  // kSnapMargin below the top of the view.
  auto* grid = Content->gameObject().getComponent<engine::GridLayout>();
  const float cell = grid != nullptr ? grid->cellSize.y : 0.0f;
  const float step = grid != nullptr ? grid->cellSize.y + grid->spacing.y : 0.0f;
  const float top = grid != nullptr ? grid->paddingTop : 0.0f;
  const float rowCentre = top + static_cast<float>(position) * step + cell * 0.5f;
  const float overflow = std::max(Content->sizeDelta.y - viewHeight(), 0.0f);
  const float offset = std::clamp(rowCentre - kSnapMargin, 0.0f, overflow);
  // With overflow 4255, a row centre at 930 and a margin of 100, the offset is 830 and the
  // position 1 - 830 / 4255, about 0.8. A list that fits the view has no overflow and stays at the
  // top, without a division by zero.
  scrollRect->setNormalizedPosition({0.0f, overflow > 0.0f ? 1.0f - offset / overflow : 1.0f});
  // The found row is there at once (a script or a test looks for it by name).
  bindRows(false);
}

// File and folder dialogs share one picker service, so its settings are made anew before each
// dialog.
void MusicListManger::configurePicker(bool folders) {
  auto* picker = scene().engine().services().get<engine::FilePicker>();
  if (picker == nullptr) {
    return;
  }
  picker->setFilters(false, {{"Music", musicExtensions()}});
  // ".flac" left this list when the game learnt to play it.
  std::vector<std::string> excluded = {".lnk", ".tmp", ".zip", ".rar", ".exe", ".apk"};
  if (folders) {
    excluded.push_back(".mp4");
  }
  picker->setExcludedExtensions(std::move(excluded));
  picker->setSingleClickMode(true);
}

void MusicListManger::ChooseInternal() {
  configurePicker(false);
  startRoutine(fileRoutine());
}

void MusicListManger::ChooseInternalFolder() {
  configurePicker(true);
  using engine::Permissions;
  // Both permissions are needed. Otherwise this call only asks for them and opens no dialog; the
  // player has to choose the folder button again.
  if (Permissions::HasUserAuthorizedPermission(Permissions::ExternalStorageRead) &&
      Permissions::HasUserAuthorizedPermission(Permissions::ExternalStorageWrite)) {
    startRoutine(folderRoutine());
  } else {
    Permissions::RequestUserPermission(Permissions::ExternalStorageRead);
    Permissions::RequestUserPermission(Permissions::ExternalStorageWrite);
  }
}

engine::Routine MusicListManger::fileRoutine() {
  auto* picker = scene().engine().services().get<engine::FilePicker>();
  if (picker == nullptr) {
    scene().log().warning("MusicListManger: no file picker");
    co_return;
  }
  if (!picker->showLoadDialog(engine::PickerMode::Files, "", MusicTexts::kPickFile.in(language()),
                              MusicTexts::kLoad.in(language()))) {
    co_return;
  }
  co_await engine::until([picker] { return !picker->isShown(); });
  // The dialog may have stayed open for many frames, so the scanner is checked only now, after the
  // wait.
  if (!picker->Success || AME == nullptr) {
    co_return;
  }
  // The picked file becomes entry 0 and all others move down by one, so each list and flag vector
  // gets its insertion at the same place.
  AME->Media.insert(AME->Media.begin(), AME::kLocationPrefix + picker->Result);
  AME->MediaNames.insert(AME->MediaNames.begin(), withoutExtension(fileNameOf(picker->Result)));
  tagNamed_.insert(tagNamed_.begin(), false);
  noAudio_.insert(noAudio_.begin(), false);
  // The selected entry moved down with the others; the same track stays ticked.
  if (nClip >= 0) {
    ++nClip;
  }
  // There is no wait between the insertions and this call, which stops the tag reads; otherwise
  // results with the old indexes would name the wrong songs.
  buildView();
}

engine::Routine MusicListManger::folderRoutine() {
  auto* picker = scene().engine().services().get<engine::FilePicker>();
  if (picker == nullptr) {
    scene().log().warning("MusicListManger: no file picker");
    co_return;
  }
  if (!picker->showLoadDialog(engine::PickerMode::Folders, "",
                              MusicTexts::kPickFolder.in(language()),
                              MusicTexts::kLoad.in(language()))) {
    co_return;
  }
  co_await engine::until([picker] { return !picker->isShown(); });
  if (!picker->Success || AME == nullptr) {
    co_return;
  }
  startRoutine(scanFolderRoutine(picker->Result, false));
}

// The folder is taken by value because the routine outlives the call that starts it; a reference
// to the picker's result could change or dangle during the waits.
engine::Routine MusicListManger::scanFolderRoutine(std::string folder, bool showList) {
  if (qty != nullptr) {
    qty->ShowMessage(MusicTexts::kLoadingData.in(language()));
  }
  // Gives the message a moment on screen before the scan begins.
  co_await engine::seconds(0.25f);
  if (AME == nullptr) {
    co_return;
  }
  AME->path = folder;
  // The scan runs on the scanner's worker; its end rebuilds the rows (see start).
  AME->beginScan();
  // The wait also ends when the scanner goes away, hence the second check below.
  co_await engine::until([this] { return AME == nullptr || AME->pollScan(); });
  if (AME == nullptr) {
    co_return;
  }
  // Saved only after the scan has ended, so a walk cut short by leaving the scene does not change
  // the stored folder.
  scene().prefs().setString(PrefKeys::kFolder.name, AME->path);
  if (qty != nullptr) {
    qty->cancelOkButton();
  }
  if (showList) {
    ShowAllMusic();
  }
}
