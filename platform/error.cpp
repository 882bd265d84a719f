#include "platform/error.h"

namespace petrilab {

void ThrowDivisionByZero() { throw UserError(kDivisionByZeroMessage); }
void ThrowInvalidOperation() { throw UserError(kInvalidOperationMessage); }
void ThrowOverflow() { throw UserError(kOverflowMessage); }

}  // namespace petrilab
