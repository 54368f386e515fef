#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Engine;

// The development view: lines that game code draws for one frame (in development units: the
// view maps x from 0 to the widest line and y from 0 to the tallest onto a panel of the window),
// shown by the window when toggled on (F3). Drawing is cheap and does nothing visible while hidden.
class DebugLines {
 public:
  struct Line {
    glm::vec3 from;
    glm::vec3 to;
    glm::vec4 color;
    long frame;  // the frame it was drawn in
  };

  // The engine's one development view (made on first use, kept in its services).
  static DebugLines& of(Engine& engine);

  explicit DebugLines(Engine& engine) : engine_(&engine) {}

  // A line for the current frame; it replaces the lines of earlier frames.
  void drawLine(const glm::vec3& from, const glm::vec3& to,
                const glm::vec4& color = glm::vec4(1.0f));
  // The lines of the newest frame that drew any; empty when it is older than the frame before
  // the current one (nothing was drawn lately).
  std::vector<Line> current() const;

  // A named line of text for the current frame ("Speed: 0.8"); shown with the view while a
  // caller keeps setting it, so a readout of a scene that is gone disappears with it.
  void setReadout(const std::string& name, std::string text);
  // The readouts set in this frame or the one before, by name.
  std::map<std::string, std::string> readouts() const;

  bool shown() const { return shown_; }
  void setShown(bool shown) { shown_ = shown; }
  void toggle() { shown_ = !shown_; }

 private:
  Engine* engine_;
  std::vector<Line> lines_;
  struct Readout {
    std::string text;
    long frame;
  };
  std::map<std::string, Readout> readouts_;
  bool shown_ = false;
};

}  // namespace engine
