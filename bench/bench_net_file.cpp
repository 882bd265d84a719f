// Writes a benchmark net as a net file on stdout, for timing petrilab-cli on
// nets of any size:
//   petrilab_bench_net ring-of-rings MODULES [conflicts] > ring.json
//   petrilab_bench_net rings RINGS LENGTH > rings.json
// (bench/bench_nets.h says what each net is.)

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/bench_nets.h"
#include "net/net_file.h"

namespace {

bool ReadCount(const char* text, int least, int& value) {
  const std::string_view s(text);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc{} && end == s.data() + s.size() && value >= least;
}

int Usage() {
  std::fputs(
      "usage: petrilab_bench_net ring-of-rings MODULES [conflicts]   (MODULES >= 2)\n"
      "       petrilab_bench_net rings RINGS LENGTH                  (RINGS >= 1, LENGTH >= 2)\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace petrilab;
  if (argc < 3) return Usage();
  const std::string_view kind(argv[1]);
  NetSheet sheet;
  int a = 0, b = 0;
  if (kind == "ring-of-rings" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "conflicts") == 0)) &&
      ReadCount(argv[2], 2, a))
    sheet = RingOfRingsSheet(a, argc == 4 ? RingOfRingsKind::InstantJoinAndConflict : RingOfRingsKind::Timed);
  else if (kind == "rings" && argc == 4 && ReadCount(argv[2], 1, a) && ReadCount(argv[3], 2, b))
    sheet = TokenRingsSheet(a, b);
  else
    return Usage();
  const std::string json = NetSheetToJson(sheet);
  return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
