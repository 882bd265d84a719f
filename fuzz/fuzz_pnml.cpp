// libFuzzer entry point; the check itself is in checks.cpp.
#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  petrilab::fuzz::CheckPnml(data, size);
  return 0;
}
