#pragma once
// The event calendar and the pending list, with the weighted draws that
// settle conflicts and collisions.

#include <array>
#include <cstdint>

#include "net/limits.h"

namespace petrilab {

inline constexpr std::int32_t StartEvent = 1;
inline constexpr std::int32_t FiringEvent = 3;
inline constexpr std::int32_t EndEvent = 4;

struct CalendarEvent {
  double Time = 0;
  std::int32_t Kind = 0;
  std::int32_t Transition = 0;
};

struct TransitionParameters {
  std::int32_t Number = 0;
  std::int32_t Instant = 0;
  std::int32_t ConflictGroup = 0;
  double ConflictInterval = 0;
  std::int32_t CollisionGroup = 0;
  double CollisionInterval = 0;
  double Lambda = 0;
  double G = 0;
};

// Entry t-1 describes transition t.
using ParameterTable = std::array<TransitionParameters, MaxTransitions>;

}  // namespace petrilab
