#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui_types.h"

namespace engine {

class Engine;
class Selectable;

// Keyboard and gamepad focus over the widgets shown on navigable canvases. One per engine,
// reached with UiNavigator::of. The focused widget is only used while it is still shown and
// operable, so a widget that goes away simply loses the focus.
class UiNavigator {
 public:
  struct Candidate {
    Selectable* widget = nullptr;
    UiRect rect;  // canvas reference units
  };

  // The engine's navigator, made on first use and kept in its services.
  static UiNavigator& of(Engine& engine);

  // Widgets focus can reach now, in reading order (top to bottom, then left to right), laid
  // out for the engine's current screen size.
  std::vector<Candidate> candidates(Engine& engine) const;
  // The focused widget, or null when none (or it is no longer reachable).
  Selectable* focused(Engine& engine) const;
  // False (focus unchanged) when the widget cannot take focus. With reveal, a widget inside a
  // scroll view is scrolled into view.
  bool focus(Engine& engine, Selectable* widget, bool reveal = true);
  // The focused widget uses the move if it can (slider step, open list); otherwise focus goes
  // to its explicit neighbour or the nearest widget that way. Without focus, the first widget
  // in reading order takes it. True when something happened.
  bool move(Engine& engine, NavDirection direction);
  // Tab order: the next (or previous) widget in reading order, wrapping around.
  bool next(Engine& engine, bool backwards = false);
  // Enter / confirm on the focused widget.
  bool submit(Engine& engine);
  // Escape / back on the focused widget (closes an open list, ends an edit).
  bool cancel(Engine& engine);
  void clear() { focused_ = nullptr; }

  // Whether the focus ring should be drawn (keyboard or gamepad used since the last click).
  bool highlightVisible = false;

 private:
  bool focusCandidate(Engine& engine, const std::vector<Candidate>& all, Selectable* widget,
                      bool reveal = true);
  void revealInScroll(Engine& engine, Selectable& widget) const;

  // Compared with live candidates only; dereferenced only once a walk of the trees at the
  // current structure epoch found it.
  const Selectable* focused_ = nullptr;
  // focused()'s walk: whether focused_ was on a shown navigable canvas at that epoch. The
  // trees only change with the epoch; the widget's own flags are read every time.
  mutable const Selectable* placedFor_ = nullptr;
  mutable uint64_t placedEpoch_ = 0;
  mutable bool placed_ = false;
};

}  // namespace engine
