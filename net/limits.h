#pragma once
// Every fixed limit of a study, in one place.

#include <cstddef>
#include <cstdint>

namespace petrilab {

// The counts one types into the parameter window.
inline constexpr int MaxPlaces = 20;
inline constexpr int MaxTransitions = 20;
// The most places or transitions a net file may declare, and the most
// cells of DI (and of DQ): places times transitions. They bound what a
// hostile file costs before its matrices are read.
inline constexpr int MaxNetElements = 1'000'000;
inline constexpr std::int64_t MaxNetCells = 4'000'000;

// How large a net a reader of net files accepts. The defaults are the
// parameter window's counts, as net files have always been read; a front end
// that takes larger nets says so (AnyNetSize).
struct NetSizeLimits {
  int maxPlaces = MaxPlaces;
  int maxTransitions = MaxTransitions;
};
inline constexpr NetSizeLimits AnyNetSize{MaxNetElements, MaxNetElements};

// The tree's default limits.
inline constexpr int MaxTreeNodes = 100;
inline constexpr int MaxMarkings = 51;  // numbers 0..50
inline constexpr std::int32_t OmegaTokens = 666;
inline constexpr int MaxErlangOrder = 1000;
// Bounds on loops that a badly made net could run forever.
inline constexpr int MaxInstantPasses = 10000;
inline constexpr int MaxDrawRepetitions = 10000;
// A net file is far smaller than either; they only bound what a bad one costs.
inline constexpr std::size_t MaxNetFileBytes = 16 * 1024 * 1024;
inline constexpr int MaxNetFileDepth = 32;
// At most one firing event per transition plus the start and end events.
inline constexpr int CalendarCapacity = MaxTransitions + 2;
// States of the chain the exact solution builds from a run's process.
inline constexpr std::int64_t MaxExactStates = 2'000'000;

}  // namespace petrilab
