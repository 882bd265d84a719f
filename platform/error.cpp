/*
 * Words failures for the user: where a run stopped, why a file operation failed, and the
 * arithmetic faults thrown as UserError.
 */
#include "platform/error.h"

#include <cerrno>
#include <cstring>

#include "platform/convert.h"

namespace petrilab {

std::string UserError::Where() const {
  if (!Place) return {};
  // FloatToStr gives the clock a decimal comma, so 12.5 reads "12,5".
  return "при t = " + FloatToStr(Place->ModelTime) + ", срабатывание № " + IntToStr(Place->Firing);
}

std::string SystemError(int error) {
  switch (error) {
    case ENOENT:
      return "нет такого файла или каталога";
    case EACCES:
      return "нет доступа";
    case EISDIR:
      return "это каталог";
    case ENOSPC:
      return "нет места на устройстве";
    case EFBIG:
      return "файл слишком велик";
    case EROFS:
      return "файловая система только для чтения";
    default:
      // Copied into the returned string at once, as a later strerror call may overwrite its
      // buffer.
      return std::strerror(error);
  }
}

void ThrowDivisionByZero() { throw UserError(DivisionByZeroMessage); }
void ThrowInvalidOperation() { throw UserError(InvalidOperationMessage); }
void ThrowOverflow() { throw UserError(OverflowMessage); }

}  // namespace petrilab
