#include "net/net_model.h"

#include <cassert>

#include "platform/error.h"

namespace petrilab {

bool MarkingsEqual(const NetModel& net, const Marking& a, const Marking& b) {
  assert(net.PlaceCount >= 0 && net.PlaceCount <= MaxPlaces);
  for (int p = 1; p <= net.PlaceCount; ++p)
    if (a[p] != b[p]) return false;
  return true;
}

bool TransitionEnabled(const NetModel& net, const Marking& m, int t) {
  assert(t >= 1 && t <= MaxTransitions && net.PlaceCount <= MaxPlaces);
  for (int p = 1; p <= net.PlaceCount; ++p)
    if (net.In(t, p) > m[p]) return false;
  return true;
}

bool MarkingIsDead(const NetModel& net, const Marking& m) {
  assert(net.TransitionCount >= 0 && net.TransitionCount <= MaxTransitions);
  for (int t = 1; t <= net.TransitionCount; ++t)
    if (TransitionEnabled(net, m, t)) return false;
  return true;
}

Marking FireTransition(const NetModel& net, const Marking& m, int t) {
  assert(t >= 1 && t <= MaxTransitions && net.PlaceCount <= MaxPlaces);
  Marking result = m;
  // 32-bit two's complement arithmetic as the platform's integers wrap,
  // without the undefined behaviour of signed overflow.
  for (int p = 1; p <= net.PlaceCount; ++p)
    result[p] =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(m[p]) + (static_cast<std::uint32_t>(net.Out(t, p)) -
                                                                      static_cast<std::uint32_t>(net.In(t, p))));
  return result;
}

bool AnyInstantEnabled(const NetModel& net, const Marking& m) {
  for (int t = 1; t <= net.TransitionCount; ++t)
    if (net.IsInstant(t) && TransitionEnabled(net, m, t)) return true;
  return false;
}

Marking FireInstantClosure(const NetModel& net, const Marking& m, std::string* label) {
  assert(net.TransitionCount >= 0 && net.TransitionCount <= MaxTransitions);
  Marking c = m;
  int passes = 0;
  do {
    if (++passes > MaxInstantPasses)
      throw UserError("Мгновенные переходы срабатывают бесконечно в маркировке (" + MarkingToText(net, m) + ")");
    // Enabling is tested against the current marking, so a firing earlier
    // in the pass can enable or disable a later transition.
    for (int t = 1; t <= net.TransitionCount; ++t) {
      if (net.IsInstant(t) && TransitionEnabled(net, c, t)) {
        c = FireTransition(net, c, t);
        if (label != nullptr) {
          *label += ", t";
          *label += std::to_string(t);
          *label += "м";
        }
      }
    }
  } while (AnyInstantEnabled(net, c));
  return c;
}

std::string MarkingToText(const NetModel& net, const Marking& m) {
  std::string text;
  const int places = net.PlaceCount < 1 ? 1 : net.PlaceCount;
  for (int p = 1; p <= places; ++p) {
    if (p > 1) text.push_back(',');
    if (m[p] == OmegaTokens)
      text.push_back('W');
    else
      text += std::to_string(m[p]);
  }
  return text;
}

}  // namespace petrilab
