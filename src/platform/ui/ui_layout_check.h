#pragma once

#include <string>
#include <vector>

#include "platform/ui/ui_hits.h"

namespace platform {

// What is wrong with the layout of the frame these hits come from, one line each, naming the
// objects by their paths: a text that does not fit its rectangle (in the language and window
// size of that frame), a toggle's caption that touches its box, and a widget or text drawn over
// a text that is neither its own nor set apart from it by a modal window's shade. Call in the
// frame that drew them: the pointers are that frame's.
std::vector<std::string> layoutProblems(const UiFrameHits& hits);

}  // namespace platform
