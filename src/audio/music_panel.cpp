#include "audio/music_panel.h"

#include "audio/music_list_manger.h"
#include "engine/scene.h"
#include "engine/ui/ui_builder.h"

void MusicPanel::awake() {
  if (auto* toggle = gameObject().getComponent<engine::Toggle>()) {
    toggle->onValueChanged.addListener([this, toggle](bool) { PlayTrack(toggle); });
  }
}

void MusicPanel::start() {
  if (MusicListManger == nullptr) {
    if (engine::GameObject* holder = scene().find("MusicListManger")) {
      MusicListManger = holder->getComponent<::MusicListManger>();
    }
  }
}

void MusicPanel::onDestroy() {
  if (MusicListManger != nullptr) {
    MusicListManger->forgetRow(gameObject());
  }
}

void MusicPanel::PlayTrack(engine::Toggle* toggle) {
  if (toggle == nullptr) {
    return;
  }
  if (toggle->isOn()) {
    MusicListManger::nClip = MusicIndex;
  } else if (MusicListManger::nClip == MusicIndex) {
    // The player took the tick away: no row is selected, as the list shows.
    MusicListManger::nClip = -1;
  }
}

engine::Template MusicPanel::rowTemplate() {
  return {"MusicPanel", [](engine::Scene& scene) -> engine::GameObject& {
            engine::UiBuilder ui(scene);
            scene.beginBuild();
            engine::GameObject& row = scene.createObject("MusicPanel");
            row.addComponent<engine::RectTransform>();
            engine::Toggle& toggle = row.addComponent<engine::Toggle>();
            toggle.look = engine::ToggleLook::Checkbox;
            // The tick box is as tall as the row (60 in the list): the name starts clear of it.
            engine::Text& name =
                ui.label(row, "Label", "", engine::UiPlace::fill(76.0f, 8.0f, 0.0f, 0.0f), 24.0f,
                         engine::TextAnchor::MiddleLeft);
            name.shrinkToFit = true;
            name.ellipsis = true;
            // The song's records, small in the lower right corner (MusicListManger::recordLine).
            engine::Text& record =
                ui.label(row, "Record", "", engine::UiPlace::fill(76.0f, 8.0f, 38.0f, 0.0f), 17.0f,
                         engine::TextAnchor::MiddleRight);
            record.color = glm::vec4(1.0f, 0.82f, 0.25f, 1.0f);
            row.addComponent<MusicPanel>();
            scene.endBuild();
            return row;
          }};
}
