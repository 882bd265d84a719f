/*
 * Builds the one-line message about a fixed net, where each count picks its own Russian noun form
 * through RussianPlural.
 */
#include "desktop/net_status.h"

#include "platform/convert.h"

namespace petrilab {

std::string NetFixedText(int places, int transitions) {
  return "Сеть закреплена: " + std::to_string(places) + " " + RussianPlural(places, "место", "места", "мест") + ", " +
         std::to_string(transitions) + " " + RussianPlural(transitions, "переход", "перехода", "переходов");
}

}  // namespace petrilab
