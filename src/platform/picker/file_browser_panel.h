#pragma once

#include <string>
#include <vector>

#include "engine/ui/file_picker.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace platform {

// The file and folder picker as an in-game panel over everything else (the kept scene's top
// canvas): the folder's path, an "up" control, its subfolders and the files the filters let
// through, a load button and a cancel control. Lists one folder at a time and never opens a
// file: special files (FIFOs, devices), links that lead nowhere or loop, and hidden entries are
// not listed, so no folder can hold it up. Names that are not UTF-8 are shown with U+FFFD and
// handed back as their exact bytes.
class FileBrowserPanel : public engine::FilePicker {
 public:
  struct Entry {
    std::string name;  // exact bytes
    bool folder = false;
  };
  // At most this many entries of one folder are listed (a line says how many more there are).
  static constexpr size_t kMaxEntries = 2000;

  // startFolder: where a dialog without an initial path opens (the player's music folder).
  FileBrowserPanel(engine::Engine& engine, std::string startFolder);
  ~FileBrowserPanel() override;

  void setFilters(bool showAllFilesFilter, std::vector<engine::PickerFilter> filters) override;
  void setExcludedExtensions(std::vector<std::string> extensions) override;
  void setSingleClickMode(bool on) override;
  bool showLoadDialog(engine::PickerMode mode, const std::string& initialPath,
                      const std::string& title, const std::string& loadButtonText) override;
  bool isShown() const override { return root_ != nullptr; }

  // What the panel shows and what its controls do (the rows and buttons call these).
  const std::string& folder() const { return folder_; }
  const std::vector<Entry>& entries() const { return entries_; }
  const std::string& selected() const { return selected_; }
  // A tap on an entry: a folder opens; a file is selected, or chosen in single-tap mode.
  void tap(const std::string& name);
  void up();
  // The load button: the selected file, or in folder mode the folder shown.
  void load();
  void cancel();

 private:
  void list(const std::string& folder);
  bool fileShown(const std::string& name) const;
  void build();
  void rebuildRows();
  void close(bool success, std::string result);

  engine::Engine& engine_;
  std::string startFolder_;
  std::vector<engine::PickerFilter> filters_;
  bool allFiles_ = true;
  std::vector<std::string> excluded_;
  bool singleClick_ = false;
  engine::PickerMode mode_ = engine::PickerMode::Files;
  std::string title_, loadText_;
  std::string folder_;
  std::string selected_;
  std::vector<Entry> entries_;
  size_t hidden_ = 0;  // entries past kMaxEntries
  engine::GameObject* root_ = nullptr;
  engine::GameObject* rows_ = nullptr;
  std::vector<engine::GameObject*> rowObjects_;
};

// Registers a FileBrowserPanel opening at startFolder as the engine's FilePicker.
void installFileBrowserPanel(engine::Engine& engine, const std::string& startFolder);

}  // namespace platform
