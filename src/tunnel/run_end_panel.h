#pragma once

// The run's end and pause panel: its banner and result, the continue offer and the 3-2-1 count.
#include <string>

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

// What the panel shows; the run controller decides when. Texts follow language as stored
// ("Spanish", anything else for English).
class RunEndPanel {
 public:
  engine::Text* Banner = nullptr;
  engine::Text* AdPopUpText = nullptr;
  engine::Text* Contador = nullptr;  // the revive's 3-2-1
  engine::Text* StatsFinal = nullptr;
  engine::Animator* black = nullptr;  // darkening overlay, "active"
  engine::GameObject* gameOver = nullptr;
  engine::GameObject* canvas = nullptr;  // the run's display
  engine::GameObject* canvasAd = nullptr;
  engine::GameObject* ContinueButtonAd = nullptr;
  engine::GameObject* NoMore = nullptr;
  engine::GameObject* goButton = nullptr;
  int intentos = 0;       // continues taken in this run
  bool adOption = false;  // the offer's outcome is on show: a new offer is not made over it
  static constexpr int kMaxContinues = 3;

  // The start of a run: no panel, no offer, no count, every continue left.
  void reset();
  void setBanner(const std::string& text);
  // The game over or pause panel over the darkened run (the display hidden when hideHud).
  void showStopped(const std::string& banner, bool hideHud);
  // The completed track's panel: the cube count and the score.
  void showResult(const std::string& language, int cubes, int score);
  void darken(bool on);
  void showHud(bool on);
  void showOffer(bool on);
  // The continue offer: attempts left, or none.
  void offerContinue(const std::string& language);
  // The ad's outcomes: watched to the end, skipped, failed to load (why).
  void adRewarded(const std::string& language);
  void adSkipped(const std::string& language);
  void adFailed(const std::string& language, const std::string& why);
  // A continue taken after a watched ad.
  void takeContinue();
  // The 3-2-1 count over the run, panels away.
  void beginCount();
  void showCount(const char* n);
  bool counting() const;
  // The count is over (or stopped): the count hidden; with resume the run's display is back.
  void endCount(bool resume);

 private:
  // Which of the offer's controls show: watch an ad, "no more", continue now.
  void offerControls(bool watch, bool noMore, bool go);
};
