#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class Generator;

namespace content {

struct GenerateCall;

// What one GenerateEvent callback takes, and how it becomes a call on the generator. The one
// table of these serves the level-file check, the tunnel builder and the tunnel dump.
struct GenerateCallForm {
  const char* name;  // the generator operation, as level files name it
  bool items;        // takes a pool by name ("items": "p1")
  bool nn;           // takes nn (lanes left out of walls)
  bool ii;           // takes ii (rings left out of spirals)
  bool item;         // takes one template {"pool", "index"}
  // The call bound to a generator; the generator must outlive it.
  std::function<void()> (*bind)(Generator& generator, const GenerateCall& call);
  // The most items the call can place on one segment of `rings` rings and `lanes` lanes.
  int64_t (*maxItems)(const GenerateCall& call, int rings, int lanes);
};

// Every operation GenerateEvent may call, in a fixed order.
std::span<const GenerateCallForm> generateCallForms();
// The form of an operation, or nullptr for an unknown name.
const GenerateCallForm* findGenerateCall(std::string_view name);

}  // namespace content
