/*
 * Checks the Russian sentence for a fixed net, where each count picks its noun's plural form.
 */
#include "desktop/net_status.h"

#include <gtest/gtest.h>

namespace petrilab {
namespace {

TEST(NetFixedText, NamesBothCountsWithTheirPluralForms) {
  struct Case {
    int places, transitions;
    const char* text;
  };
  // 21 takes the singular like 1, while 11, 12 and 14 take the form of 5 despite their last
  // digits.
  for (const Case& c :
       {Case{11, 11, "Сеть закреплена: 11 мест, 11 переходов"}, Case{1, 2, "Сеть закреплена: 1 место, 2 перехода"},
        Case{4, 5, "Сеть закреплена: 4 места, 5 переходов"}, Case{21, 12, "Сеть закреплена: 21 место, 12 переходов"},
        Case{20, 3, "Сеть закреплена: 20 мест, 3 перехода"}, Case{14, 1, "Сеть закреплена: 14 мест, 1 переход"}})
    EXPECT_EQ(NetFixedText(c.places, c.transitions), c.text);
}

}  // namespace
}  // namespace petrilab
