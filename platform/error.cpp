#include "platform/error.h"

namespace petrilab {

void ThrowDivisionByZero() { throw UserError(DivisionByZeroMessage); }
void ThrowInvalidOperation() { throw UserError(InvalidOperationMessage); }
void ThrowOverflow() { throw UserError(OverflowMessage); }

}  // namespace petrilab
