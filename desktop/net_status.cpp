#include "desktop/net_status.h"

namespace petrilab {

namespace {

// Russian nouns after a number: one form for 1, 21, 31.. (not 11), one for
// 2-4, 22-24.. (not 12-14), one for the rest.
const char* Plural(int n, const char* one, const char* few, const char* many) {
  const int lastTwo = n % 100;
  const int last = n % 10;
  if (lastTwo >= 11 && lastTwo <= 14) return many;
  if (last == 1) return one;
  if (last >= 2 && last <= 4) return few;
  return many;
}

}  // namespace

std::string NetFixedText(int places, int transitions) {
  return "Сеть закреплена: " + std::to_string(places) + " " + Plural(places, "место", "места", "мест") + ", " +
         std::to_string(transitions) + " " + Plural(transitions, "переход", "перехода", "переходов");
}

}  // namespace petrilab
