#pragma once
// Every allocation the bench process makes is counted, so a benchmark can tell how many
// happened inside a frame: allocations are where a frame's tail goes.
#include <cstdint>

namespace bench {

/// Allocations (operator new of any form) since the process started.
uint64_t allocations();

}  // namespace bench
