/*
 * Routes the global allocation operators through malloc and free and keeps running totals, from
 * which frees are not subtracted.
 */
#include "bench/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The replaced operator new has no object to keep its counts in.
std::atomic<std::int64_t> allocations{0};
std::atomic<std::int64_t> allocatedBytes{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  allocatedBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for a failure here, so an empty request asks for
  // one byte; the byte total still grows by 0.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace petrilab {

AllocationCounts AllocationsSoFar() { return {allocations.load(), allocatedBytes.load()}; }

}  // namespace petrilab
