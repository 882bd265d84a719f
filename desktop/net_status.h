#pragma once
// The status line of the parameter window after the net was fixed.

#include <string>

namespace petrilab {

// "Сеть закреплена: 11 мест, 11 переходов", with the Russian plural forms.
std::string NetFixedText(int places, int transitions);

}  // namespace petrilab
