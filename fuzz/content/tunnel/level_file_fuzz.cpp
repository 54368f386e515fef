// Any bytes as a level file either give a tunnel configuration within the level limits or a
// message naming the field; nothing crashes, hangs or asks for unbounded memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/tunnel/item_templates.h"
#include "content/tunnel/tunnel_config.h"
#include "engine/io/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto doc = engine::io::parseJson(text, error);
  if (!doc) {
    if (error.empty()) std::abort();
    return 0;
  }
  (void)engine::io::dumpJson(*doc);  // any parsed document can be written back
  if (!doc->is_object() || !doc->contains("tunnel")) {
    return 0;
  }
  static const auto known = content::itemTemplateNames();
  const auto config = content::parseTunnelConfig((*doc)["tunnel"], content::PoolForm::Names, known,
                                                 "tunnel", error);
  if (!config) {
    if (error.rfind("tunnel", 0) != 0) std::abort();  // every refusal names its field
    return 0;
  }
  using L = content::TunnelLimits;
  const auto& s = config->shape;
  const int64_t vertices = int64_t{4} * s.pipeSegmentCount * s.maxCurveSegmentCount;
  if (vertices > L::kMaxSegmentVertices || vertices * config->pipeCount > L::kMaxChainVertices ||
      config->generateEvent.size() > static_cast<size_t>(L::kMaxGenerateCalls)) {
    std::abort();
  }
  for (const auto& call : config->generateEvent) {
    if (call.nn < 0 || call.ii < 0 || call.item.index < 0) std::abort();
  }
  std::string again;
  if (!content::validateTunnelConfig(*config, "tunnel", again)) std::abort();
  return 0;
}
