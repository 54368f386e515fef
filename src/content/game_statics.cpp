#include "content/game_statics.h"

namespace content {

void resetGameStatics() {}

}  // namespace content
