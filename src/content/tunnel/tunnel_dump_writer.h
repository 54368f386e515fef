#pragma once

#include "content/tunnel/tunnel_builder.h"
#include "content/tunnel/tunnel_config.h"
#include "content/tunnel/tunnel_dump_recorder.h"
#include "engine/io/json_writer.h"

namespace content {

// The pieces of the tunnel dump (format "tunnel-dump/1"), each written where the run loop has
// it ready, so nothing waits in memory for the end of the dump.

// A configuration as the dump shows it: pools by size, spwnEffect as a flag.
void writeConfig(engine::io::JsonWriter& w, const TunnelConfig& config);
// The generator's program-long counters {x, v, vv, ii}.
void writeCounters(engine::io::JsonWriter& w);
// One segment set-up; mesh adds the segment's vertices, triangles and uv. Without
// destroyedChildren the count of the segment's children that went with its last use is left
// out: in a played run it also tells what the vehicle took, which is no part of the tube.
void writeSetup(engine::io::JsonWriter& w, const PoolIndex& pools, const Setup& setup, bool mesh,
                bool destroyedChildren = true);
// The member "state": the chain's pose and every segment's pose and end rings, in the frame of
// the chain's parent; current is the segment the player is on.
void writeState(engine::io::JsonWriter& w, const TunnelObjects& tunnel, const PoolIndex& pools,
                const Pipe* current);

}  // namespace content
