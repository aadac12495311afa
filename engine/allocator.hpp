#pragma once
// The heap settings that suit page builds. Process-wide, so each program's main() makes them.

namespace velmo {

// Builds run on every edit and allocate a few megabytes for a dense page. Keeps freed
// memory in the heap instead of handing it back to the system: the page faults of fresh
// memory cost far more than the builds themselves.
void tuneAllocatorForBuilds();

}  // namespace velmo
