#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/tunnel/tube_texture.h"
#include "engine/io/json.h"

namespace content {

// What a level may cost as a whole, whatever each field says alone: a bad file is refused
// instead of exhausting memory or the physics library.
struct TunnelLimits {
  static constexpr int kMaxPipeSegmentCount = 360;
  static constexpr int kMaxCurveSegmentCount = 10000;
  static constexpr int kMaxPipeCount = 1000;
  static constexpr int kMaxPoolSize = 1000;
  static constexpr int64_t kMaxSegmentVertices = 65536;  // 4 x lanes x rings of one segment
  static constexpr int64_t kMaxChainVertices = 1 << 20;  // all segments of the chain
  static constexpr int kMaxGenerateCalls = 64;           // GenerateEvent callbacks
  static constexpr int64_t kMaxItemsPerSegment = 1000;   // items the callbacks can place
  static constexpr int64_t kMaxChainItems = 20000;       // items on the whole chain
};

// Values of the segment template (world units and counts; see Pipe).
struct SegmentShape {
  float pipeRadius = 2.0f;
  int pipeSegmentCount = 10;
  float ringDistance = 1.0f;
  float minCurveRadius = 16.0f;
  float maxCurveRadius = 40.0f;
  int minCurveSegmentCount = 12;
  int maxCurveSegmentCount = 32;
  bool inside = true;
};

// A template picked from a pool by position (generateSingleSinle, generateSpiralSingle).
struct PoolItemRef {
  std::string pool;
  int index = 0;
};

// One callback of the generator's GenerateEvent. call names a Generator operation; items names
// the pool it gets ("p1", "visuals1", "Centered", "singleItems").
struct GenerateCall {
  std::string call = "genLevelRandom";
  std::string items;
  int nn = 0;
  int ii = 0;
  PoolItemRef item;
};

// Colours of a level's tunnel, linear RGB in 0..1.
struct TunnelPalette {
  glm::vec3 panel{0.03f, 0.04f, 0.12f};    // tube panels
  glm::vec3 edge{0.0f, 0.9f, 1.0f};        // neon seams of the tube
  glm::vec3 light{0.75f, 0.85f, 1.0f};     // light inside the tube
  glm::vec3 fog{0.01f, 0.01f, 0.04f};      // far end of the tube and the background
  glm::vec3 cube{0.1f, 1.0f, 1.0f};        // collectible cubes
  glm::vec3 goldCube{1.0f, 0.8f, 0.15f};   // second cube colour
  glm::vec3 obstacle{1.0f, 0.06f, 0.22f};  // spiky blocks
  glm::vec3 fire{1.0f, 0.27f, 0.0f};       // fire obstacles
  glm::vec3 ray{1.0f, 0.1f, 0.9f};         // beams across the tube
  glm::vec3 crazy{0.6f, 0.2f, 1.0f};       // crazy items
  glm::vec3 decor{0.25f, 0.4f, 1.0f};      // rings, arches, struts, rails
};

// A level's tunnel: the segment template, the chain, the generator's pools (template names)
// and callbacks, and the palette. Pools left out are absent (nullopt), which for Centered and
// singleItems is the same as empty.
struct TunnelConfig {
  SegmentShape shape;
  int pipeCount = 8;
  int emptyPipeCount = 2;
  float startClearDistance = 0.0f;  // world units from the vehicle's start with no items
  std::vector<std::string> p1;
  std::vector<std::string> visuals1;
  std::optional<std::vector<std::string>> Centered;
  std::optional<std::vector<std::string>> singleItems;
  std::string spwnEffect;  // template name; empty = no effect
  std::vector<GenerateCall> generateEvent{GenerateCall{}};
  TunnelPalette palette;
  TubePattern tubePattern = TubePattern::Panels;  // the lines on the tube's panels

  // The pool with this name, or nullptr for an unknown name or an absent pool.
  const std::vector<std::string>* pool(const std::string& name) const;
};

// How pools are written: level files name templates; diagnostics plans give sizes, which
// become that many distinct placeholder names ("p1#0", "p1#1", ...).
enum class PoolForm { Names, Sizes };

// Reads a tunnel section. Every problem is reported as "FIELD: what is wrong" with the field's
// path under fieldPrefix (e.g. "tunnel.template.minCurveRadius"). Names of item templates are
// checked against knownTemplates when it is not empty.
std::optional<TunnelConfig> parseTunnelConfig(const engine::io::Json& section, PoolForm form,
                                              const std::vector<std::string>& knownTemplates,
                                              const std::string& fieldPrefix, std::string& error);
// Checks that a configuration can work and stays within TunnelLimits (the same rules
// parseTunnelConfig applies), naming the field at fault.
bool validateTunnelConfig(const TunnelConfig& config, const std::string& fieldPrefix,
                          std::string& error);

// Largest level file read; a level is a few kilobytes.
inline constexpr uint64_t kMaxLevelFileBytes = 4u << 20;
// Reads a level file as JSON; shown is its name as valid UTF-8, for messages. Only a regular
// file of at most kMaxLevelFileBytes is read (a FIFO or a symlink loop is refused without
// blocking); errors name the file and why.
std::optional<engine::io::Json> readLevelJson(const std::string& path, const std::string& shown,
                                              std::string& error);
// Loads the "tunnel" section of a level file; errors name the file and the field, or the file
// and why it could not be read (missing, not a regular file, too large, ...). Only a regular
// file is read (a FIFO or a symlink loop is refused without blocking); a UTF-8 byte-order mark
// is accepted.
std::optional<TunnelConfig> loadTunnelConfigFile(const std::string& path, std::string& error);

}  // namespace content
