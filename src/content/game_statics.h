#pragma once

namespace content {

// Puts every static the game keeps across scene loads back to its program-start value
// (used by test fixtures and by tools that simulate several program runs).
void resetGameStatics();

}  // namespace content
