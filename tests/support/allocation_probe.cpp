/*
 * Replaces the global allocation operators with versions that count each request and then use
 * malloc and free. The counters are global to the program, so requests from any thread are
 * included, and constructing a probe restarts them for every other probe as well.
 */
#include "support/allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every plain, array and nothrow form of operator new and delete is replaced together, so that
// each block is released by the allocator that made it (the sanitizers check the pairing).
namespace {

// Constant-initialized, so allocations made by other static initializers before main can already
// be counted.
std::atomic<std::size_t> largestRequest{0};
std::atomic<std::size_t> totalRequested{0};

// Counts the request before trying it, so one that malloc refuses still shows up in both figures.
void* Allocate(std::size_t size) {
  totalRequested.fetch_add(size, std::memory_order_relaxed);
  std::size_t seen = largestRequest.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`. If it was 100, size is 200 and another thread stores 300
  // first, the loop ends and 300 stays.
  while (size > seen &&
         !largestRequest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  // malloc(0) may return null, which operator new would take for a failure.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
  void* block = Allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

AllocationProbe::AllocationProbe() {
  largestRequest.store(0, std::memory_order_relaxed);
  totalRequested.store(0, std::memory_order_relaxed);
}

std::size_t AllocationProbe::Largest() const {
  return largestRequest.load(std::memory_order_relaxed);
}

std::size_t AllocationProbe::Total() const {
  return totalRequested.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
// The nothrow forms hand malloc's null to the caller instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
