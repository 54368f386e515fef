#pragma once

namespace engine {
class UiBuilder;
}
class LoadScene;
class MusicListManger;
class Quantity;
class SettingsMain;

namespace content {

struct MenuScreen;
struct MenuTexts;

// The level choice: a horizontal list of the level slots (name, stars, price or play) that the
// arrow controls scroll while held (a tap or Enter on an arrow steps one slot), and the back
// control. A playable slot asks the music browser's questions, or goes straight into the level
// with its own music when there is no browser.
void buildLevelChoice(engine::UiBuilder& ui, MenuScreen& screen, const MenuTexts& t,
                      SettingsMain& sm, Quantity& qty, MusicListManger* browser, LoadScene& ls);

}  // namespace content
