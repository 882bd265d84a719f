#pragma once
// The picture window (Form5): a fixed picture of the built-in sample net and
// no behaviour of its own.

#include "platform/controls.h"

namespace petrilab {

struct PictureForm {
  Window Form{"Модель"};
};

}  // namespace petrilab
