#pragma once
// Counts every operator new of a program that links petrilab_allocation_count
// (it replaces the global operator new and delete), so that a benchmark or a
// test can tell what a run allocates from the counts before and after it.

#include <cstdint>

namespace petrilab {

struct AllocationCounts {
  std::int64_t allocations = 0;
  std::int64_t bytes = 0;
};

AllocationCounts AllocationsSoFar();

}  // namespace petrilab
