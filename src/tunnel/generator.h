#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/template.h"

class Pipe;
class PipeItem;
class TunnelRecorder;

// Fills freshly built segments with cubes, obstacles, decorations and a short-lived effect.
// The chain calls GenerateItems for every segment; the callbacks of GenerateEvent lay the
// items out (genLevelRandom is the standard layout). Item templates carry a PipeItem.
class Generator : public engine::Component {
 public:
  // Configured pools of item templates. p1 and visuals1 must not be empty; Centered and
  // singleItems may be (their decorations and pattern are then skipped).
  std::vector<engine::Template> p1;
  std::vector<engine::Template> visuals1;
  std::vector<engine::Template> Centered;
  std::vector<engine::Template> singleItems;
  engine::Template SpwnEffect;
  // Run once per filled segment, in order, while `pipe` is the segment being filled.
  std::vector<std::function<void()>> GenerateEvent;
  // Diagnostics listener; not owned, may be null.
  TunnelRecorder* recorder = nullptr;
  // Degrees of arc from the first ring of `pipe` where items are not placed (their draws are
  // still made, so the rest of the tunnel is the same); set by the chain while it fills the
  // segment a run starts in.
  float clearArc = 0.0f;

  // Program-long counters, kept across runs in the game state.
  static int& x;   // filled segments since the program started, minus one
  static int& v;   // next template of spawnVisual
  static int& vv;  // next template of spawnVisualCentered
  static int& ii;  // next template of generateWallOrdenado

  // Run-time state of this run's generator; written only by the generator.
  Pipe* pipe = nullptr;    // segment being filled
  bool withItems = false;  // a segment has been filled in this run
  float angleStep = 0.0f;  // degrees of arc per ring of `pipe`
  bool centered = false;   // Centered has a template; set at the first frame
  int tipo = 0;            // position in genLevelRandom's pattern cycle
  float direction = 1.0f;  // winding sense of the spirals, +1 or -1

  // First frame: notes whether centred decorations exist.
  void start() override;

  // Called by the chain for every segment it sets up; fill false leaves the segment empty
  // and changes nothing.
  void GenerateItems(Pipe& p, bool fill);
  // The standard layout: effect, one main pattern of the cycle, decorations.
  void genLevelRandom();

  // Patterns: copies of templates placed on `pipe`. Template references passed to the
  // single-template forms should be entries of this generator's pools.
  void generateRandom(const std::vector<engine::Template>& items);
  void generateWall(const std::vector<engine::Template>& items, int nn);
  void generateWallOrdenado(const std::vector<engine::Template>& items, int nn);
  void generateDoubles(const std::vector<engine::Template>& items);
  void generateSingle(const std::vector<engine::Template>& items);
  void generateSingleSinle(const engine::Template& item1);
  // ringsLeft: the last ringsLeft rings of the segment get no item.
  void generateSpiral(const std::vector<engine::Template>& items, int ringsLeft);
  void generateSpiralSingle(const engine::Template& item0, int ringsLeft);
  void spawnVisualRandom(const std::vector<engine::Template>& items);
  void spawnVisual(const std::vector<engine::Template>& items);
  void spawnVisualCenteredRandom(const std::vector<engine::Template>& items);
  void spawnVisualCentered(const std::vector<engine::Template>& items);
  // The effect lives 0.5 seconds.
  void spawnEffect(const engine::Template& item);

 private:
  // Starts a pattern: tells the recorder and checks that there is a segment and templates.
  bool begin(const char* name, size_t poolSize);
  int randomIndex(const std::vector<engine::Template>& items);
  PipeItem* place(const engine::Template& tmpl, const char* by, float curveRotation,
                  float ringRotation);
  engine::GameObject* placeDecoration(const engine::Template& tmpl, const char* by);
  void decorationDone(const engine::Template& tmpl, const char* by, engine::GameObject& object);
  // Places a decoration upright on the curve's rim, or at the tube's centre.
  void decorate(const engine::Template& tmpl, const char* by, bool onRim);
};
