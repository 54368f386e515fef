#pragma once

namespace platform {

// From now on blocks of a render target's size come straight from the system and go straight
// back when freed. Left to itself the C library raises that bound to the largest block freed so
// far (a whole render target), and then keeps what such blocks leave in its heaps: every change
// of the drawn size would leave the process a few MB larger. Call once, before the first
// target; the game makes no such blocks per frame, so it costs nothing measurable.
void returnLargeBlocksWhenFreed();

// Hands the pages the C library keeps free inside its heaps back to the system. Takes a
// millisecond or so: for after a bulk of frees (old render targets), not for every frame.
void returnFreedMemory();

}  // namespace platform
