#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

// A named set of extensions the picker offers (".ogg", ".mp3", ...).
struct PickerFilter {
  std::string name;
  std::vector<std::string> extensions;
};

enum class PickerMode { Files, Folders };

// A load dialog for one file or one folder. Registered in engine.services(); the platform's is
// an in-game browser panel. Show it, wait (a routine) until isShown() is false, then read
// Success and Result.
class FilePicker {
 public:
  virtual ~FilePicker() = default;

  // The filters offered, and whether an "all files" filter comes first.
  virtual void setFilters(bool showAllFilesFilter, std::vector<PickerFilter> filters) = 0;
  // Files with these extensions are never listed, whatever the filter says.
  virtual void setExcludedExtensions(std::vector<std::string> extensions) = 0;
  // One tap on a file chooses it (otherwise a tap selects and the load button chooses).
  virtual void setSingleClickMode(bool on) = 0;
  // Opens the dialog; an empty initialPath starts at the player's music folder. False when a
  // dialog is already open (the new one is not shown).
  virtual bool showLoadDialog(PickerMode mode, const std::string& initialPath,
                              const std::string& title, const std::string& loadButtonText) = 0;
  virtual bool isShown() const = 0;

  // After the dialog closed: whether the player confirmed, and the chosen file's or folder's
  // full path.
  bool Success = false;
  std::string Result;
};

// Stand-in for tests: records what the dialog was asked to show; the test closes it.
class HeadlessFilePicker : public FilePicker {
 public:
  void setFilters(bool showAllFilesFilter, std::vector<PickerFilter> offered) override {
    allFilesFilter = showAllFilesFilter;
    filters = std::move(offered);
  }
  void setExcludedExtensions(std::vector<std::string> extensions) override {
    excluded = std::move(extensions);
  }
  void setSingleClickMode(bool on) override { singleClick = on; }
  bool showLoadDialog(PickerMode dialogMode, const std::string& initialPath,
                      const std::string& dialogTitle, const std::string& loadText) override {
    if (shown_) {
      return false;
    }
    shown_ = true;
    mode = dialogMode;
    initial = initialPath;
    title = dialogTitle;
    loadButton = loadText;
    ++opened;
    return true;
  }
  bool isShown() const override { return shown_; }
  // Closes the dialog as the player would.
  void close(bool success, std::string result) {
    shown_ = false;
    Success = success;
    Result = std::move(result);
  }

  bool allFilesFilter = true;
  std::vector<PickerFilter> filters;
  std::vector<std::string> excluded;
  bool singleClick = false;
  PickerMode mode = PickerMode::Files;
  std::string initial, title, loadButton;
  int opened = 0;

 private:
  bool shown_ = false;
};

// Runtime permissions by name. The desktop has no such grants: every permission is granted.
class Permissions {
 public:
  static bool HasUserAuthorizedPermission(const std::string& /*name*/) { return true; }
  static void RequestUserPermission(const std::string& /*name*/) {}
  static constexpr const char* ExternalStorageRead = "android.permission.READ_EXTERNAL_STORAGE";
  static constexpr const char* ExternalStorageWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
};

}  // namespace engine
