#include "tunnel/avatar.h"

#include <string>

#include "engine/ui/text.h"

void Avatar::UpdateText() {
  if (cubesLabel != nullptr) {
    cubesLabel->text = std::to_string(points);
  }
}
