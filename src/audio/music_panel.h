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
  int MusicIndex = 0;  // index of the row's entry in the scanner's Media
  // The browser, looked up by the object name "MusicListManger" when the row starts.
  ::MusicListManger* MusicListManger = nullptr;

  void awake() override;
  void start() override;
  // The row's toggle changed: when it is now on, its entry becomes the selected track; when
  // the selected row goes off, no track is selected.
  void PlayTrack(engine::Toggle* toggle);

  // The row template: a toggle (cell-sized by the list's grid) with its label as first child.
  static engine::Template rowTemplate();
};
