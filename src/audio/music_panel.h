#pragma once

#include "engine/component.h"
#include "engine/template.h"

namespace engine {
class Toggle;
}
class MusicListManger;

// One row of the track list: a toggle whose first child is the label, and this component.
class MusicPanel : public engine::Component {
 public:
  // Index of the entry the row shows in the scanner's Media; the list binds a row to the
  // entries that scroll into view.
  int MusicIndex = 0;
  // The browser, looked up by the object name "MusicListManger" when the row starts.
  ::MusicListManger* MusicListManger = nullptr;

  void awake() override;
  void start() override;
  // Tells the list its row is gone.
  void onDestroy() override;
  // The row's toggle changed: when it is now on, its entry becomes the selected track; when
  // the selected row goes off, no track is selected.
  void PlayTrack(engine::Toggle* toggle);

  // The row template: a toggle (cell-sized by the list's grid) with its label as first child
  // and its record line ("Record") as second.
  static engine::Template rowTemplate();
};
