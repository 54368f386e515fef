// Any bytes given to the input-script parser either parse or give an error naming a line; a
// parsed script holds only well-formed steps.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/script/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = platform::parseInputScript(text, error);
  if (!script) {
    if (error.rfind("line ", 0) != 0) {
      std::abort();  // every refusal names its line
    }
    return 0;
  }
  for (const auto& step : script->steps) {
    if (step.line < 1 || !std::isfinite(step.number) || step.number < 0) {
      std::abort();
    }
  }
  return 0;
}
