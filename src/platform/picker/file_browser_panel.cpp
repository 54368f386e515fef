/*
 * Runs a modal file or folder dialog: reads a folder into entries, shows them as rows and hands
 * back the path picked. showLoadDialog resets the state, lists the folder and then builds the
 * widgets; opening a folder or going up repeats list() followed by rebuildRows(), leaving the rest
 * of the panel in place. Every ending goes through close(), which stores Success and Result and
 * drops the widgets. A non-null root_ is what marks the dialog as open. Filters and exclusions are
 * read while listing, so a change to them shows with the next folder listed.
 */
#include "platform/picker/file_browser_panel.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/io/ascii_case.h"
#include "engine/io/utf8.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/ui_builder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using engine::UiPlace;

// ".MP3" and ".mp3" are the same kind of file to a player picking one.
bool hasExtension(const std::string& name, const std::string& extension) {
  // The strict size test asks for at least one character before the extension, and it also keeps
  // the substr start from wrapping below zero for short names.
  return name.size() > extension.size() &&
         engine::io::lowerAscii(name.substr(name.size() - extension.size())) ==
             engine::io::lowerAscii(extension);
}

// Works on the text of the path alone. "/music/songs/" has an empty filename after its last slash,
// so it takes two steps up to reach "/music"; without the slash one step is enough. "/" is its own
// parent, and a bare relative name such as "music" has none and comes back unchanged.
std::string parentOf(const std::string& folder) {
  const fs::path p = fs::path(folder).lexically_normal();
  const fs::path parent = p.has_relative_path() && p.filename().empty()
                              ? p.parent_path().parent_path()
                              : p.parent_path();
  return parent.empty() ? folder : parent.string();
}

}  // namespace

FileBrowserPanel::FileBrowserPanel(engine::Engine& engine, std::string startFolder)
    : engine_(engine), startFolder_(std::move(startFolder)) {}

FileBrowserPanel::~FileBrowserPanel() = default;

void FileBrowserPanel::setFilters(bool showAllFilesFilter,
                                  std::vector<engine::PickerFilter> filters) {
  allFiles_ = showAllFilesFilter;
  filters_ = std::move(filters);
}

void FileBrowserPanel::setExcludedExtensions(std::vector<std::string> extensions) {
  excluded_ = std::move(extensions);
}

void FileBrowserPanel::setSingleClickMode(bool on) { singleClick_ = on; }

bool FileBrowserPanel::showLoadDialog(engine::PickerMode mode, const std::string& initialPath,
                                      const std::string& title, const std::string& loadButtonText) {
  // A second request leaves the open dialog and its pending result untouched.
  if (isShown()) {
    return false;
  }
  mode_ = mode;
  title_ = title;
  loadText_ = loadButtonText;
  Success = false;
  Result.clear();
  selected_.clear();
  // The mode must be set before this, since list() uses it to decide whether files appear, and
  // build() must follow, since it fills the rows from the entries listed here.
  list(initialPath.empty() ? startFolder_ : initialPath);
  build();
  return true;
}

// Exclusions win over everything, even the all-files setting. With that setting off and no filters
// given, no file passes.
bool FileBrowserPanel::fileShown(const std::string& name) const {
  for (const auto& e : excluded_) {
    if (hasExtension(name, e)) {
      return false;
    }
  }
  if (allFiles_) {
    return true;
  }
  for (const auto& f : filters_) {
    for (const auto& e : f.extensions) {
      if (hasExtension(name, e)) {
        return true;
      }
    }
  }
  return false;
}

void FileBrowserPanel::list(const std::string& folder) {
  folder_ = folder;
  entries_.clear();
  hidden_ = 0;
  std::error_code ec;
  // With this option a folder the player may not read gives an empty listing instead of an error,
  // so the warning below covers other failures, such as a folder that is gone.
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    engine_.log().warning("file picker: cannot list " + engine::io::toValidUtf8(folder) + ": " +
                          ec.message());
    return;
  }
  std::vector<Entry> found;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      engine_.log().warning("file picker: listing of " + engine::io::toValidUtf8(folder) +
                            " stopped: " + ec.message());
      break;
    }
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') {
      continue;
    }
    // stat never opens the file, so a FIFO cannot block; a looping link fails and is left out.
    struct stat st {};
    if (::stat(it->path().c_str(), &st) != 0) {
      continue;
    }
    // stat follows links, so a link to a folder can be opened like a folder. Files are listed only
    // in file mode.
    if (S_ISDIR(st.st_mode)) {
      found.push_back({name, true});
    } else if (S_ISREG(st.st_mode) && mode_ == engine::PickerMode::Files && fileShown(name)) {
      found.push_back({name, false});
    }
  }
  // Folders come first, then names in byte order, so "Zebra" sorts before "apple".
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
  // Cutting after the sort keeps the first entries in display order: of 2003 found, the last three
  // are dropped and hidden_ becomes 3.
  if (found.size() > kMaxEntries) {
    hidden_ = found.size() - kMaxEntries;
    found.resize(kMaxEntries);
  }
  entries_ = std::move(found);
}

void FileBrowserPanel::tap(const std::string& name) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&name](const Entry& e) { return e.name == name; });
  if (it == entries_.end()) {
    return;
  }
  // Built before list() runs, because list() clears entries_ and leaves the iterator dangling.
  const std::string path = (fs::path(folder_) / it->name).string();
  if (it->folder) {
    selected_.clear();
    list(path);
    rebuildRows();
    return;
  }
  selected_ = it->name;
  if (singleClick_) {
    close(true, path);
  }
}

void FileBrowserPanel::up() {
  selected_.clear();
  list(parentOf(folder_));
  rebuildRows();
}

// In folder mode the folder on display is itself the answer, so nothing has to be selected. In
// file mode the button does nothing until a file is selected, and the dialog stays open.
void FileBrowserPanel::load() {
  if (mode_ == engine::PickerMode::Folders) {
    close(true, fs::path(folder_).lexically_normal().string());
  } else if (!selected_.empty()) {
    close(true, (fs::path(folder_) / selected_).string());
  }
}

void FileBrowserPanel::cancel() { close(false, ""); }

// The result is stored before root_ turns null, the point from which isShown() reports the dialog
// closed. The row pointers go with the tree they belong to, so nothing here refers to destroyed
// objects afterwards.
void FileBrowserPanel::close(bool success, std::string result) {
  Success = success;
  Result = std::move(result);
  if (root_ != nullptr) {
    engine_.persistentScene().destroy(*root_);
    root_ = nullptr;
    rows_ = nullptr;
    rowObjects_.clear();
  }
}

void FileBrowserPanel::build() {
  engine::Scene& scene = engine_.persistentScene();
  engine::UiBuilder ui(scene);
  engine::Canvas& canvas = ui.canvas("FilePicker", 1000);
  root_ = &canvas.gameObject();
  ui.image(*root_, "Shade", UiPlace::fill(), {0.0f, 0.0f, 0.0f, 0.6f});
  engine::GameObject& panel =
      // Below the top corners, where the game keeps what the player should still see.
      ui.panel(*root_, "PickerPanel", UiPlace::centered({1000.0f, 580.0f}, {0.0f, -50.0f}))
          .gameObject();
  ui.label(panel, "PickerTitle", title_, UiPlace::at({0.5f, 1.0f}, {0.0f, -14.0f}, {900.0f, 44.0f}),
           30.0f);
  ui.label(panel, "PickerFolder", "", UiPlace::at({0.0f, 1.0f}, {110.0f, -66.0f}, {860.0f, 40.0f}),
           20.0f, engine::TextAnchor::MiddleLeft)
      .ellipsis = true;
  ui.button(panel, "PickerUp", "..", UiPlace::at({0.0f, 1.0f}, {24.0f, -64.0f}, {72.0f, 44.0f}),
            [this] { up(); });
  engine::ScrollRect& scroll = ui.scrollList(
      panel, "PickerEntries", UiPlace::at({0.5f, 1.0f}, {0.0f, -120.0f}, {952.0f, 360.0f}),
      {920.0f, 44.0f}, {0.0f, 4.0f}, 1);
  rows_ = &scroll.content->gameObject();
  ui.button(panel, "PickerLoad", loadText_,
            UiPlace::at({1.0f, 0.0f}, {-24.0f, 20.0f}, {220.0f, 56.0f}), [this] { load(); });
  ui.button(panel, "PickerCancel", "X", UiPlace::at({1.0f, 1.0f}, {-12.0f, -12.0f}, {48.0f, 48.0f}),
            [this] { cancel(); });
  // Needs root_ and rows_ set above; it also fills in the folder label, which was created empty.
  rebuildRows();
}

void FileBrowserPanel::rebuildRows() {
  if (root_ == nullptr || rows_ == nullptr) {
    return;
  }
  engine::Scene& scene = engine_.persistentScene();
  for (engine::GameObject* row : rowObjects_) {
    // A destroyed object may linger as pending, so the old row is hidden and loses its name first
    // and cannot be confused with a new row of the same name.
    row->setActive(false);
    row->setName("");
    scene.destroy(*row);
  }
  rowObjects_.clear();
  if (engine::Transform* line = root_->transform().find("PickerPanel")) {
    if (engine::Transform* path = line->find("PickerFolder")) {
      if (auto* text = path->gameObject().getComponent<engine::Text>()) {
        text->text = engine::io::toValidUtf8(folder_);
      }
    }
  }
  engine::UiBuilder ui(scene);
  for (const Entry& e : entries_) {
    const std::string caption = engine::io::toValidUtf8(e.name) + (e.folder ? "/" : "");
    // The button keeps its own copy of the exact bytes: entries_ is replaced on each listing, and
    // the caption may hold U+FFFD, which would not match any entry in tap().
    const std::string name = e.name;
    engine::Button& row =
        ui.button(*rows_, "Entry " + engine::io::toValidUtf8(e.name), caption,
                  UiPlace::centered({920.0f, 44.0f}), [this, name] { tap(name); });
    // A name too long for the row even at half size ends in an ellipsis.
    if (engine::Transform* text = row.transform().find("Text")) {
      if (auto* label = text->gameObject().getComponent<engine::Text>()) label->ellipsis = true;
    }
    rowObjects_.push_back(&row.gameObject());
  }
  if (hidden_ > 0) {
    rowObjects_.push_back(&ui.label(*rows_, "More", "+" + std::to_string(hidden_),
                                    UiPlace::centered({920.0f, 44.0f}), 20.0f)
                               .gameObject());
  }
}

// The service registry takes ownership of the panel, which keeps a reference to the engine, so the
// engine must outlive it.
void installFileBrowserPanel(engine::Engine& engine, const std::string& startFolder) {
  engine.services().set<engine::FilePicker>(
      std::make_unique<FileBrowserPanel>(engine, startFolder));
}

}  // namespace platform
