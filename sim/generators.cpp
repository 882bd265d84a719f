#include "sim/generators.h"

#include <array>
#include <bit>
#include <cassert>
#include <emmintrin.h>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "net/limits.h"
#include "platform/error.h"

namespace petrilab {

namespace {

static_assert(std::numeric_limits<long double>::digits == 64, "the draws need the 80-bit extended format");

// The platform reports an overflow that a stored value would meet with this
// message; a delay is never stored as an infinity.
constexpr const char* kOverflowMessage = "Floating point overflow";

std::string TransitionPrefix(int transition) { return "Переход T" + std::to_string(transition) + ": "; }

// Rounds an extended result to the double it is stored as; a result beyond
// the double range is the platform's overflow fault.
[[noreturn, gnu::cold, gnu::noinline]] void ThrowOverflow() { throw UserError(kOverflowMessage); }
inline double Store(long double value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) [[unlikely]]
    ThrowOverflow();
  return stored;
}

// a / b in extended precision, with the zero divide as the platform's fault.
long double Divide(long double a, long double b) {
  if (b == 0) ThrowDivisionByZero();
  return a / b;
}
long double Reciprocal(long double x) { return Divide(1.0L, x); }

std::string ErlangOrderMessage() {
  return "порядок распределения Эрланга больше " + std::to_string(MaxErlangOrder);
}

// ln(u) in extended precision. ln(0) is the x87 zero-divide fault of the
// platform, never an infinity.
long double Log(double u) {
  if (u == 0) ThrowDivisionByZero();
  return LogFast(u);
}

// The uniform step on the grid of multiples of 2^-56. With u = U 2^-56,
// 1000u + 999 = 8a 2^-56 where a = 125 U + 999 * 2^53 < 2^64, so the sum is
// exact in the 64-bit significand. The quotient 8a / 7 = n + r/7 (n = 8
// (a div 7) + r = a + a div 7, r = a mod 7) lies in [2^63, 2^65) units:
// below 2^64 the significand keeps whole units and rounds up from r >= 4 (a
// seventh is never a tie); from 2^64 on (exactly when a div 7 >= 2^61) it
// keeps even units, and an odd n rounds up. The fraction is the low 56
// bits of the rounded quotient (arithmetic mod 2^64 keeps them), still to
// be rounded to a double by the store.
//
// The division is split so that it takes one multiplication and a shift:
// 999 * 2^53 = 7c + 6, so with b = 125 U + 6 (below 2^63) a div 7 = c + b
// div 7, a mod 7 = b mod 7 and n = b + b div 7 + 8c. b div 7 is the floor
// of b M / 2^66 for M = (2^66 + 6) / 7, as the excess 6b / (7 2^66) stays
// below a seventh while b < 2^66 / 6.
constexpr std::uint64_t kGridC = ((std::uint64_t{999} << 53) - 6) / 7;
constexpr std::uint64_t kSeventh = 0x924924924924924A;  // M
static_assert(kGridC * 7 + 6 == std::uint64_t{999} << 53);
static_assert(static_cast<unsigned __int128>(kSeventh) * 7 == (static_cast<unsigned __int128>(1) << 66) + 6);
inline std::uint64_t GridFraction(std::uint64_t u) {
  const std::uint64_t b = 125 * u + 6;
  const std::uint64_t q = static_cast<std::uint64_t>((static_cast<unsigned __int128>(b) * kSeventh) >> 66);
  const std::uint64_t r = b - 7 * q;
  const std::uint64_t n = b + q + 8 * kGridC;
  // Without a branch: which case holds is as good as random.
  const std::uint64_t big = 0 - static_cast<std::uint64_t>(q >= (std::uint64_t{1} << 61) - kGridC);
  const std::uint64_t up = (n & 1 & big) | (static_cast<std::uint64_t>(r >= 4) & ~big);
  return (n + up) & ((std::uint64_t{1} << 56) - 1);
}

// A state in [0, 1] that is a multiple of 2^-56, as that multiple.
inline bool GridOf(double state, std::uint64_t& u) {
  const double scaled = state * 0x1p56;
  if (!(scaled >= 0 && scaled <= 0x1p56)) return false;
  u = static_cast<std::uint64_t>(scaled);
  return static_cast<double>(u) == scaled;
}

// Double-double arithmetic (no fused multiply-add is used: the build does
// not contract, and the splits below make every partial product exact).
inline void TwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}
inline void FastTwoSum(double a, double b, double& s, double& e) {  // |a| >= |b|
  s = a + b;
  e = b - (s - a);
}
// The top 26 significant bits of x; x minus them is exact in 27 bits.
inline double HighHalf(double x) {
  // In the vector register, without a round trip through an integer one.
  const __m128d mask = _mm_castsi128_pd(_mm_set1_epi64x(static_cast<long long>(~((std::uint64_t{1} << 27) - 1))));
  return _mm_cvtsd_f64(_mm_and_pd(_mm_set_sd(x), mask));
}
inline void TwoProd(double a, double b, double& p, double& e) {
  p = a * b;
  const double a1 = HighHalf(a), a2 = a - a1, b1 = HighHalf(b), b2 = b - b1;
  e = ((a1 * b1 - p) + a1 * b2 + a2 * b1) + a2 * b2;
}

// The logarithm's reduction: for the 256 intervals of m in [0.5, 1) of
// width 2^-9, a factor f = n/1024 near 1/m (1 for the last two intervals,
// where ln m is smallest), so that r = m f - 1 lies within 2^-8, and ln f
// to 106 bits as two doubles.
struct LogEntry {
  double factor, logHigh, logLow;
};
constexpr LogEntry kLogTable[256] = {
    {2044 * 0x1p-10, 0x1.61e3efda46467p-1, -0x1.a1b727edefae3p-55}, {2036 * 0x1p-10, 0x1.5fe1edad18919p-1, -0x1.ca8b610e18dbfp-55},
    {2028 * 0x1p-10, 0x1.5ddde57149923p-1, 0x1.dcfa37d75ef28p-55}, {2020 * 0x1p-10, 0x1.5bd7d30e71c73p-1, 0x1.bf8da6db2b45cp-57},
    {2013 * 0x1p-10, 0x1.5a10d36240053p-1, 0x1.23e1ca114a86cp-59}, {2005 * 0x1p-10, 0x1.5806e2c0d63edp-1, 0x1.a703b9b66dd71p-55},
    {1997 * 0x1p-10, 0x1.55fadbec020c0p-1, -0x1.a61daa8054ee5p-55}, {1990 * 0x1p-10, 0x1.542e9c5cd7d2fp-1, 0x1.271ab56bd0693p-56},
    {1982 * 0x1p-10, 0x1.521ea04e05a45p-1, -0x1.8d05830ea2cf0p-55}, {1975 * 0x1p-10, 0x1.504ee376d7d0ep-1, -0x1.cee5efa8e2339p-55},
    {1967 * 0x1p-10, 0x1.4e3ae2c1fa32ap-1, -0x1.8c58b207c5e69p-56}, {1960 * 0x1p-10, 0x1.4c679afccee3ap-1, -0x1.3a5c4c8b39e41p-55},
    {1953 * 0x1p-10, 0x1.4a92a73972ae9p-1, -0x1.2f5f2485b4a7cp-55}, {1945 * 0x1p-10, 0x1.4878a5312fefap-1, 0x1.c43c158e39f6dp-55},
    {1938 * 0x1p-10, 0x1.46a011e8ac745p-1, 0x1.46402f53415c9p-55}, {1931 * 0x1p-10, 0x1.44c5c8dc4331fp-1, -0x1.a364089cdeac2p-56},
    {1924 * 0x1p-10, 0x1.42e9c6ddf80bfp-1, 0x1.657dc7a65061dp-56}, {1917 * 0x1p-10, 0x1.410c08b6e852fp-1, 0x1.19d090043b3a9p-56},
    {1910 * 0x1p-10, 0x1.3f2c8b27296cep-1, -0x1.790f9410fbf42p-56}, {1903 * 0x1p-10, 0x1.3d4b4ae5a6e0cp-1, -0x1.595e3af0bdeefp-55},
    {1896 * 0x1p-10, 0x1.3b68449fffc23p-1, -0x1.41c484f9e9b26p-55}, {1889 * 0x1p-10, 0x1.398374fa63793p-1, 0x1.583c048cb56ecp-56},
    {1883 * 0x1p-10, 0x1.37e278f5ccf0fp-1, -0x1.47a4573ef327ap-58}, {1876 * 0x1p-10, 0x1.35fa4edd36ea0p-1, 0x1.27d4680964362p-60},
    {1869 * 0x1p-10, 0x1.34105196ccf1ep-1, -0x1.e533f5937e9c5p-55}, {1862 * 0x1p-10, 0x1.32247da102ca6p-1, 0x1.c3e37abfb47acp-56},
    {1856 * 0x1p-10, 0x1.307d7334f10bep-1, 0x1.fb590a1f566dap-57}, {1849 * 0x1p-10, 0x1.2e8e2bae11d31p-1, -0x1.8f4cdb95ebdf9p-55},
    {1843 * 0x1p-10, 0x1.2ce426976e91ap-1, -0x1.1cfb7e0b9a945p-55}, {1836 * 0x1p-10, 0x1.2af15f02640adp-1, 0x1.cb064524aceb0p-57},
    {1830 * 0x1p-10, 0x1.2944546fc777ap-1, 0x1.8899fca1425e8p-56}, {1824 * 0x1p-10, 0x1.2795e1289b11bp-1, -0x1.487c0c246978ep-57},
    {1817 * 0x1p-10, 0x1.259de4efe1800p-1, 0x1.292f8c12d74d5p-59}, {1811 * 0x1p-10, 0x1.23ec5bf1eba32p-1, 0x1.dbb7a48d88638p-55},
    {1805 * 0x1p-10, 0x1.223962a3a7072p-1, 0x1.3d0d9c3301420p-55}, {1799 * 0x1p-10, 0x1.2084f6912f1dcp-1, -0x1.c99deeb580ebfp-61},
    {1792 * 0x1p-10, 0x1.1e85f5e7040d0p-1, 0x1.ef62cd2f9f1e3p-56}, {1786 * 0x1p-10, 0x1.1cce5df8a8622p-1, 0x1.33c2130c27995p-55},
    {1780 * 0x1p-10, 0x1.1b154b57da29fp-1, -0x1.011eb47db6a99p-57}, {1774 * 0x1p-10, 0x1.195abb75ec21ap-1, -0x1.df03893447eebp-55},
    {1768 * 0x1p-10, 0x1.179eabbd899a1p-1, -0x1.00e7c6417e0b4p-55}, {1762 * 0x1p-10, 0x1.15e119929f4e4p-1, -0x1.3b9f213c70c9dp-55},
    {1756 * 0x1p-10, 0x1.1422025243d45p-1, -0x1.ad0e24adb489ep-58}, {1751 * 0x1p-10, 0x1.12ac43cec59eep-1, 0x1.5f5a793ad5316p-55},
    {1745 * 0x1p-10, 0x1.10ea5c4c7a210p-1, 0x1.752553d3c966ap-56}, {1739 * 0x1p-10, 0x1.0f26e81689e76p-1, 0x1.6ea81ae644de5p-56},
    {1733 * 0x1p-10, 0x1.0d61e46ef50aap-1, -0x1.3e1cb08d99ea1p-55}, {1727 * 0x1p-10, 0x1.0b9b4e906dcbap-1, 0x1.34e081fe11273p-59},
    {1722 * 0x1p-10, 0x1.0a1f4712d6292p-1, -0x1.6b7129e8e65d6p-55}, {1716 * 0x1p-10, 0x1.0855c884b450ep-1, 0x1.705826e49f318p-55},
    {1711 * 0x1p-10, 0x1.06d7507ab00e9p-1, -0x1.affda5d11aea3p-55}, {1705 * 0x1p-10, 0x1.050adfa5661a5p-1, 0x1.8a36ff70e4428p-55},
    {1699 * 0x1p-10, 0x1.033ccf4777964p-1, -0x1.9ad2b2168ff2ap-58}, {1694 * 0x1p-10, 0x1.01ba8219265a4p-1, -0x1.ea059e632f811p-55},
    {1689 * 0x1p-10, 0x1.00371097cd12bp-1, 0x1.fdb5cc61f4259p-56}, {1683 * 0x1p-10, 0x1.fcc93b5a947d1p-2, -0x1.e2524cd13333fp-57},
    {1678 * 0x1p-10, 0x1.f9bd45deb9ea4p-2, -0x1.31d4ac924a114p-56}, {1672 * 0x1p-10, 0x1.f6123fa7028acp-2, 0x1.8515b0f2db341p-56},
    {1667 * 0x1p-10, 0x1.f3012695a2c3dp-2, -0x1.a30cc33c313b5p-57}, {1662 * 0x1p-10, 0x1.efedb1c692a08p-2, 0x1.a535401c0bb6cp-62},
    {1657 * 0x1p-10, 0x1.ecd7dd9677bf6p-2, 0x1.a5a44bc05e12fp-56}, {1651 * 0x1p-10, 0x1.e920eb402bff9p-2, 0x1.50b0ec1e8d004p-57},
    {1646 * 0x1p-10, 0x1.e605d1dc0c92fp-2, -0x1.17a84fdeedcf6p-58}, {1641 * 0x1p-10, 0x1.e2e84d394e20bp-2, 0x1.d66ced2e09468p-56},
    {1636 * 0x1p-10, 0x1.dfc859906d5b5p-2, 0x1.01e1399f96398p-56}, {1631 * 0x1p-10, 0x1.dca5f311048a4p-2, 0x1.d3c39f2fe030fp-56},
    {1626 * 0x1p-10, 0x1.d98115e1af9b6p-2, 0x1.a79830e5d1ffep-57}, {1621 * 0x1p-10, 0x1.d659be1fefc5ep-2, 0x1.0ced14b600d93p-57},
    {1616 * 0x1p-10, 0x1.d32fe7e00ebd5p-2, 0x1.877b232fafa37p-56}, {1611 * 0x1p-10, 0x1.d0038f2d01726p-2, -0x1.875539afcf415p-57},
    {1606 * 0x1p-10, 0x1.ccd4b0084a5efp-2, 0x1.82b99fa69cee5p-57}, {1601 * 0x1p-10, 0x1.c9a34669db5c4p-2, -0x1.460959ea9eb7cp-56},
    {1596 * 0x1p-10, 0x1.c66f4e3ff6ff8p-2, -0x1.82947258b688bp-58}, {1591 * 0x1p-10, 0x1.c338c36f117c2p-2, 0x1.08bedd4c180e6p-56},
    {1586 * 0x1p-10, 0x1.bfffa1d1b1084p-2, 0x1.32e6254debd1ap-56}, {1582 * 0x1p-10, 0x1.bd69a6e698c47p-2, 0x1.6a2a76d475b21p-58},
    {1577 * 0x1p-10, 0x1.ba2bd1ac75acdp-2, 0x1.0eb7a29470028p-56}, {1572 * 0x1p-10, 0x1.b6eb59d3cf35ep-2, -0x1.8adbccd326a3cp-56},
    {1567 * 0x1p-10, 0x1.b3a83b1046d9fp-2, -0x1.6d68b85065c6bp-59}, {1563 * 0x1p-10, 0x1.b10a36b79870ap-2, 0x1.7c3936a7d3935p-56},
    {1558 * 0x1p-10, 0x1.adc246f02e8ffp-2, 0x1.5724a1d8fad7ep-57}, {1553 * 0x1p-10, 0x1.aa77a3fc4ada3p-2, 0x1.a92f0126f15b0p-57},
    {1549 * 0x1p-10, 0x1.a7d3936254fb1p-2, 0x1.6cc58dbbb46f4p-56}, {1544 * 0x1p-10, 0x1.a484090e5bb0ap-2, 0x1.5fe535b875a75p-57},
    {1540 * 0x1p-10, 0x1.a1dc064d5b995p-2, 0x1.90128698ba0b8p-56}, {1535 * 0x1p-10, 0x1.9e8785e6d68e3p-2, 0x1.d7655d6689981p-57},
    {1531 * 0x1p-10, 0x1.9bdb8522679dbp-2, -0x1.955ba921dcf24p-57}, {1526 * 0x1p-10, 0x1.9881ffb46a6f0p-2, 0x1.95c272a317184p-59},
    {1522 * 0x1p-10, 0x1.95d1f4da5ca0ap-2, 0x1.f878088718eabp-58}, {1517 * 0x1p-10, 0x1.92735b2bf19a7p-2, -0x1.3526e91633a19p-58},
    {1513 * 0x1p-10, 0x1.8fbf39f302482p-2, -0x1.50394b8813bd4p-57}, {1509 * 0x1p-10, 0x1.8d0943ac0f569p-2, 0x1.d9461110bde28p-56},
    {1504 * 0x1p-10, 0x1.89a3386c1425bp-2, -0x1.29639dfbbf0fbp-56}, {1500 * 0x1p-10, 0x1.86e919a330ba0p-2, 0x1.3f9b16feb7dd8p-59},
    {1496 * 0x1p-10, 0x1.842d1da1e8b17p-2, 0x1.24ec519784676p-56}, {1492 * 0x1p-10, 0x1.816f41da0d496p-2, -0x1.2923ca04b701cp-56},
    {1487 * 0x1p-10, 0x1.7dff4883d8331p-2, 0x1.19be2772ca52dp-60}, {1483 * 0x1p-10, 0x1.7b3d2bc9f48d5p-2, 0x1.5e9f9043ecbe2p-57},
    {1479 * 0x1p-10, 0x1.787926d6b723fp-2, -0x1.b284c41178564p-56}, {1475 * 0x1p-10, 0x1.75b3370527a77p-2, -0x1.ad107036150c5p-56},
    {1471 * 0x1p-10, 0x1.72eb59aac9ee8p-2, 0x1.0d08a7a148a76p-59}, {1467 * 0x1p-10, 0x1.70218c178e955p-2, -0x1.71e3bb57aff10p-56},
    {1462 * 0x1p-10, 0x1.6ca28d2e34985p-2, 0x1.a1718922cb960p-56}, {1458 * 0x1p-10, 0x1.69d4592a0362cp-2, 0x1.bdbf97ffa5fbep-56},
    {1454 * 0x1p-10, 0x1.67042c0983e31p-2, -0x1.6e48461de6e7ap-56}, {1450 * 0x1p-10, 0x1.64320304447c0p-2, -0x1.fd85fe2820ce4p-56},
    {1446 * 0x1p-10, 0x1.615ddb4bec13cp-2, 0x1.f2a42f012c6e2p-56}, {1442 * 0x1p-10, 0x1.5e87b20c2954ap-2, -0x1.738446382fc51p-59},
    {1438 * 0x1p-10, 0x1.5baf846aa1b19p-2, 0x1.17078c05bf27dp-56}, {1434 * 0x1p-10, 0x1.58d54f86e02f2p-2, 0x1.f30a795214b66p-57},
    {1431 * 0x1p-10, 0x1.56b0515a18325p-2, -0x1.c221daee01c41p-56}, {1427 * 0x1p-10, 0x1.53d288c3bdeefp-2, -0x1.cbf5b6fd62a6ep-57},
    {1423 * 0x1p-10, 0x1.50f2b0e1e0682p-2, 0x1.408c47b8d7e11p-56}, {1419 * 0x1p-10, 0x1.4e10c6bc8a061p-2, -0x1.7c0e9c90f9f07p-56},
    {1415 * 0x1p-10, 0x1.4b2cc755559fcp-2, 0x1.a1c3a02dab12cp-59}, {1411 * 0x1p-10, 0x1.4846afa75bd38p-2, 0x1.5d1c8672326b9p-57},
    {1407 * 0x1p-10, 0x1.455e7ca7201aep-2, -0x1.ce72675944bf5p-56}, {1404 * 0x1p-10, 0x1.432ef2a04e814p-2, -0x1.29931715ac903p-56},
    {1400 * 0x1p-10, 0x1.404308686a7e4p-2, -0x1.0bcfb6082ce6dp-56}, {1396 * 0x1p-10, 0x1.3d54fa5c1f710p-2, -0x1.e3265c6a1c98dp-56},
    {1393 * 0x1p-10, 0x1.3b21066b9bb10p-2, -0x1.ed9811560e7c0p-56}, {1389 * 0x1p-10, 0x1.382f3216c4efap-2, -0x1.d21d1a7f6ca47p-58},
    {1385 * 0x1p-10, 0x1.353b31376decdp-2, -0x1.afe6c26d9b4bfp-58}, {1382 * 0x1p-10, 0x1.3302c16586588p-2, 0x1.7dc2a3e08aa16p-56},
    {1378 * 0x1p-10, 0x1.300aead06350cp-2, -0x1.52e91406a8a04p-57}, {1374 * 0x1p-10, 0x1.2d10dec508583p-2, 0x1.87dc220d4d94cp-58},
    {1371 * 0x1p-10, 0x1.2ad3e0ab73373p-2, -0x1.a36ee794c1643p-58}, {1367 * 0x1p-10, 0x1.27d5ef1db5f37p-2, -0x1.ba3c6564f9e80p-58},
    {1364 * 0x1p-10, 0x1.2596010df763ap-2, -0x1.0f76c57075e9ep-58}, {1360 * 0x1p-10, 0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56},
    {1357 * 0x1p-10, 0x1.205139f73b05cp-2, -0x1.ea1e9f61f5bb7p-56}, {1353 * 0x1p-10, 0x1.1d4b5e796a245p-2, 0x1.2de8cbdd6118dp-56},
    {1350 * 0x1p-10, 0x1.1b05791f07b49p-2, -0x1.466dc55e2d052p-56}, {1346 * 0x1p-10, 0x1.17fb98e15095dp-2, 0x1.7458b5d97ba9dp-56},
    {1343 * 0x1p-10, 0x1.15b2abf428c4ep-2, 0x1.c4b649d64e1f1p-57}, {1339 * 0x1p-10, 0x1.12a4bc3911a96p-2, 0x1.5f3d719b4eba0p-57},
    {1336 * 0x1p-10, 0x1.1058bf9ae4ad5p-2, 0x1.89fa0ab4cb31dp-58}, {1332 * 0x1p-10, 0x1.0d46b579ab74bp-2, 0x1.03ec81c3cbd92p-57},
    {1329 * 0x1p-10, 0x1.0af7a0eb6c27ap-2, -0x1.835b5d2929663p-56}, {1326 * 0x1p-10, 0x1.08a73667c57afp-2, 0x1.d40c5a328e6c6p-60},
    {1322 * 0x1p-10, 0x1.058f3c703ebc6p-2, -0x1.9af348dab5c3cp-58}, {1319 * 0x1p-10, 0x1.033badfa740e2p-2, -0x1.e87d6f48401a1p-56},
    {1316 * 0x1p-10, 0x1.00e6c45ad501dp-2, -0x1.cb9568ff6feadp-57}, {1312 * 0x1p-10, 0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},
    {1309 * 0x1p-10, 0x1.f6e15321531b3p-3, -0x1.2ef589d8e8fcbp-57}, {1306 * 0x1p-10, 0x1.f22e5e72f105dp-3, 0x1.61d7d037c1899p-57},
    {1303 * 0x1p-10, 0x1.ed78a58ca82dep-3, 0x1.b53793387daebp-58}, {1299 * 0x1p-10, 0x1.e72cb107da3bbp-3, -0x1.b999055c72365p-57},
    {1296 * 0x1p-10, 0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59}, {1293 * 0x1p-10, 0x1.ddb16d8ce9c22p-3, 0x1.0d1df68e8837ap-59},
    {1290 * 0x1p-10, 0x1.d8ef91af31d5ep-3, -0x1.7f0d931e0e2cap-60}, {1287 * 0x1p-10, 0x1.d42adfec35d14p-3, 0x1.ff813fdec6c0ap-57},
    {1283 * 0x1p-10, 0x1.cdcad935d1e5fp-3, 0x1.f966cb771b9f1p-64}, {1280 * 0x1p-10, 0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},
    {1277 * 0x1p-10, 0x1.c4313e754e93dp-3, -0x1.062cd4a0a8294p-58}, {1274 * 0x1p-10, 0x1.bf601bb0e44e2p-3, -0x1.56b83c874aaf4p-57},
    {1271 * 0x1p-10, 0x1.ba8c10ae46d19p-3, 0x1.c53ddd3b097acp-57}, {1268 * 0x1p-10, 0x1.b5b519e8fb5a4p-3, 0x1.ba27fdc19e1a0p-57},
    {1265 * 0x1p-10, 0x1.b0db33d620ff7p-3, 0x1.438eab9063d0bp-60}, {1262 * 0x1p-10, 0x1.abfe5ae46124cp-3, -0x1.ea72be27390f0p-57},
    {1259 * 0x1p-10, 0x1.a71e8b7bdfbbdp-3, 0x1.35910facdd138p-57}, {1256 * 0x1p-10, 0x1.a23bc1fe2b563p-3, 0x1.93711b07a998cp-59},
    {1253 * 0x1p-10, 0x1.9d55fac62d05dp-3, -0x1.a7f0ed6f0a140p-58}, {1250 * 0x1p-10, 0x1.986d3228180cap-3, -0x1.2a6c8af000189p-58},
    {1247 * 0x1p-10, 0x1.938164715959dp-3, -0x1.eb51d1cec565cp-59}, {1244 * 0x1p-10, 0x1.8e928de886d41p-3, -0x1.569d851a56770p-57},
    {1241 * 0x1p-10, 0x1.89a0aacd4e703p-3, -0x1.095c29638284bp-63}, {1238 * 0x1p-10, 0x1.84abb75865139p-3, 0x1.5482c750b9638p-58},
    {1235 * 0x1p-10, 0x1.7fb3afbb75412p-3, 0x1.5b73ec551633ep-61}, {1232 * 0x1p-10, 0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59},
    {1229 * 0x1p-10, 0x1.75ba54ac8eeeep-3, 0x1.4b17894f7fb0dp-57}, {1226 * 0x1p-10, 0x1.70b8f97a1aa75p-3, 0x1.93daa56fbafd6p-58},
    {1224 * 0x1p-10, 0x1.6d60fe719d21dp-3, -0x1.caae268ecd179p-57}, {1221 * 0x1p-10, 0x1.685a659eefb83p-3, 0x1.5693efcdebba3p-57},
    {1218 * 0x1p-10, 0x1.6350a28aaa758p-3, -0x1.3f547e9c51633p-57}, {1215 * 0x1p-10, 0x1.5e43b135bd5e3p-3, -0x1.699ddb38620bfp-57},
    {1212 * 0x1p-10, 0x1.59338d9982086p-3, -0x1.65d22aa8ad7cfp-58}, {1209 * 0x1p-10, 0x1.542033a7a85a3p-3, 0x1.68ed855f0e09dp-57},
    {1207 * 0x1p-10, 0x1.50bc2cd29c35bp-3, 0x1.2b946dc6a7608p-57}, {1204 * 0x1p-10, 0x1.4ba36f39a55e5p-3, 0x1.68981bcc36756p-57},
    {1201 * 0x1p-10, 0x1.468770542f13fp-3, 0x1.740e55ef03f34p-57}, {1198 * 0x1p-10, 0x1.41682bf727bc0p-3, -0x1.1c207e127261bp-59},
    {1196 * 0x1p-10, 0x1.3dfc2b0ecc62ap-3, -0x1.ab3a8e7d81017p-58}, {1193 * 0x1p-10, 0x1.38d7699164309p-3, -0x1.ad30e32247c95p-57},
    {1190 * 0x1p-10, 0x1.33af575770e4fp-3, 0x1.9945fce5491eap-57}, {1188 * 0x1p-10, 0x1.303d718e47fd3p-3, -0x1.6b9c7d96091fap-63},
    {1185 * 0x1p-10, 0x1.2b0fcf3b1a2f0p-3, -0x1.ae0e7ad30ad29p-57}, {1182 * 0x1p-10, 0x1.25ded0abc6ad2p-3, -0x1.eac3a26edd19cp-58},
    {1180 * 0x1p-10, 0x1.2266f190a5acbp-3, 0x1.f547bf1809e88p-57}, {1177 * 0x1p-10, 0x1.1d304f8c352c9p-3, 0x1.764175df7b4a6p-57},
    {1174 * 0x1p-10, 0x1.17f6458fca611p-3, -0x1.4bdb0dc8fdffap-63}, {1172 * 0x1p-10, 0x1.14785846742acp-3, 0x1.a28813e3a7f07p-57},
    {1169 * 0x1p-10, 0x1.0f3897134b12ep-3, 0x1.4c2ed85273cd7p-57}, {1166 * 0x1p-10, 0x1.09f561ee719c3p-3, 0x1.f51d505cb0b76p-58},
    {1164 * 0x1p-10, 0x1.0671512ca596ep-3, 0x1.50c647eb86499p-58}, {1161 * 0x1p-10, 0x1.012850a6dfcafp-3, 0x1.e6b7fa406c718p-58},
    {1159 * 0x1p-10, 0x1.fb40bd6ff4e06p-4, -0x1.3484ac4a4bfebp-61}, {1156 * 0x1p-10, 0x1.f0a30c01162a6p-4, 0x1.85f325c5bbacdp-58},
    {1154 * 0x1p-10, 0x1.e98b549671467p-4, 0x1.d227143a5a998p-58}, {1151 * 0x1p-10, 0x1.dee1d8cd5ed72p-4, 0x1.7e358401dccebp-58},
    {1148 * 0x1p-10, 0x1.d4313d66cb35dp-4, 0x1.790dd951d90fap-58}, {1146 * 0x1p-10, 0x1.cd0cdbf8c13e1p-4, 0x1.36d4375d0c271p-58},
    {1143 * 0x1p-10, 0x1.c2504bf79d718p-4, -0x1.d97885a91fa8bp-59}, {1141 * 0x1p-10, 0x1.bb23e9368e975p-4, -0x1.83559db8ad559p-60},
    {1139 * 0x1p-10, 0x1.b3f44db221fd1p-4, 0x1.4f637826ba6b1p-58}, {1136 * 0x1p-10, 0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58},
    {1134 * 0x1p-10, 0x1.a1ef1d8061cd4p-4, 0x1.76df97bcb177fp-60}, {1131 * 0x1p-10, 0x1.97156dc8f63e0p-4, 0x1.f328123425204p-59},
    {1129 * 0x1p-10, 0x1.8fd58aa8c2113p-4, 0x1.bf90d236936ffp-58}, {1126 * 0x1p-10, 0x1.84ef898e8282ap-4, 0x1.96dcb441b9227p-59},
    {1124 * 0x1p-10, 0x1.7da766d7b12cdp-4, -0x1.eeedfcdd94131p-58}, {1121 * 0x1p-10, 0x1.72b4f842ea8fbp-4, 0x1.99ff9b1169b8cp-59},
    {1119 * 0x1p-10, 0x1.6b64831afe40dp-4, -0x1.426efbd2408d9p-61}, {1117 * 0x1p-10, 0x1.6410b46fe7ab0p-4, 0x1.c30d09cbb063dp-60},
    {1114 * 0x1p-10, 0x1.590cafdf01c28p-4, 0x1.3d5c8aaea76d2p-58}, {1112 * 0x1p-10, 0x1.51b073f06183fp-4, 0x1.a49e39a1a8be4p-58},
    {1110 * 0x1p-10, 0x1.4a50d3aa1b040p-4, 0x1.ecf768c1dd57bp-61}, {1107 * 0x1p-10, 0x1.3f3b0041400f1p-4, 0x1.1d2b37f3b12cdp-59},
    {1105 * 0x1p-10, 0x1.37d2d762831d0p-4, -0x1.5536ffe2b86c4p-58}, {1103 * 0x1p-10, 0x1.30673f22c8a65p-4, -0x1.d6230f45acbc0p-61},
    {1100 * 0x1p-10, 0x1.253f62f0a1417p-4, -0x1.c125963fc4cfdp-62}, {1098 * 0x1p-10, 0x1.1dcb263db1944p-4, 0x1.3d7a7a2605718p-58},
    {1096 * 0x1p-10, 0x1.16536eea37ae1p-4, -0x1.79da3e8c22cdap-60}, {1093 * 0x1p-10, 0x1.0b194ee0d1667p-4, -0x1.5b09612346869p-60},
    {1091 * 0x1p-10, 0x1.0398d6b62254fp-4, -0x1.37f2ff33ff795p-58}, {1089 * 0x1p-10, 0x1.f829b0e783300p-5, 0x1.33e3f04f1ef23p-59},
    {1087 * 0x1p-10, 0x1.e91aa1914f85fp-5, 0x1.5fe233958a1c5p-59}, {1084 * 0x1p-10, 0x1.d276b8adb0b52p-5, 0x1.1e3c53257fd47p-61},
    {1082 * 0x1p-10, 0x1.c355dd0921f2dp-5, -0x1.9b2a03e3be3a7p-60}, {1080 * 0x1p-10, 0x1.b42dd711971bfp-5, -0x1.eb9759c130499p-60},
    {1078 * 0x1p-10, 0x1.a4fe9ffa3d235p-5, -0x1.28100a49366b4p-62}, {1075 * 0x1p-10, 0x1.8e2a4243a1b9fp-5, -0x1.4febd9b6fc93fp-61},
    {1073 * 0x1p-10, 0x1.7ee8f25cd417cp-5, -0x1.611a5c1e8df30p-60}, {1071 * 0x1p-10, 0x1.6fa0593c7b683p-5, -0x1.0df14e5afb8c3p-59},
    {1069 * 0x1p-10, 0x1.60506fe98da8bp-5, 0x1.fbf358fe4f25fp-59}, {1067 * 0x1p-10, 0x1.50f92f60f996dp-5, -0x1.3d5b80073e8c3p-63},
    {1065 * 0x1p-10, 0x1.419a9095936bap-5, -0x1.1cc15b8ac6449p-59}, {1062 * 0x1p-10, 0x1.2a7ec2214e873p-5, 0x1.8856e9c01e6ddp-61},
    {1060 * 0x1p-10, 0x1.1b0d98923d980p-5, -0x1.e9ae889bac481p-60}, {1058 * 0x1p-10, 0x1.0b94f7c196176p-5, 0x1.da43f761f4dc4p-59},
    {1056 * 0x1p-10, 0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60}, {1054 * 0x1p-10, 0x1.d91a66c543cc4p-6, -0x1.d34e608cbdaabp-62},
    {1052 * 0x1p-10, 0x1.b9fc027af9198p-6, -0x1.0ae69229dc868p-64}, {1050 * 0x1p-10, 0x1.9ace7551cc514p-6, 0x1.3409c1df8167fp-60},
    {1048 * 0x1p-10, 0x1.7b91b07d5b11bp-6, -0x1.5b602ace3a510p-60}, {1045 * 0x1p-10, 0x1.4c99e04901dedp-6, -0x1.cd10505ada0d6p-61},
    {1043 * 0x1p-10, 0x1.2d36cefb557c3p-6, -0x1.32fa3e4f20cf7p-62}, {1041 * 0x1p-10, 0x1.0dc4518afcc88p-6, -0x1.79c0189fdfe78p-60},
    {1039 * 0x1p-10, 0x1.dc84b19123815p-7, -0x1.5f0e2d267d821p-61}, {1037 * 0x1p-10, 0x1.9d61aadc6bd8dp-7, -0x1.39b097b525947p-61},
    {1035 * 0x1p-10, 0x1.5e1f703ecbe50p-7, 0x1.3eb0bb43693b9p-61}, {1033 * 0x1p-10, 0x1.1ebde2d1997e6p-7, -0x1.ffa46e1b2ec81p-64},
    {1031 * 0x1p-10, 0x1.be79c70058ec9p-8, -0x1.964fefef02b62p-66}, {1029 * 0x1p-10, 0x1.3f38a60f06489p-8, 0x1.693c937494046p-62},
    {1024 * 0x1p-10, 0x0.0p+0, 0x0.0p+0}, {1024 * 0x1p-10, 0x0.0p+0, 0x0.0p+0},
};

// ln 2 with a head of 42 bits, so that k times it is exact for k < 2^11.
constexpr double kLn2High = 0x1.62e42fefa3800p-1;
constexpr double kLn2Low = 0x1.ef35793c76730p-45;

// u = 2^-k m, m in [0.5, 1): ln u = -k ln 2 - ln f + ln(1 + r), with r = m f - 1
// exact as two doubles (m split in halves makes both products exact) and
// the series to r^10/10 (the rest is below 2^-80 of r); r - r^2/2 is carried
// in two doubles, the higher terms in one. The terms have one sign but for
// -ln f and a small r, which cancel at most by a factor 1.25, so the result
// is within about 2^-69 of ln u.
inline bool LogDoubleDouble(double u, double& high, double& low) {
  if (u == 1) {
    high = low = 0;
    return true;
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(u);
  const int exponent = static_cast<int>(bits >> 52);
  if (exponent == 0 || !(u > 0 && u < 1)) return false;
  const int k = 1022 - exponent;
  const LogEntry& t = kLogTable[(bits >> 44) & 0xFF];
  const double m = std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1022} << 52));
  const double mh = HighHalf(m), ml = m - mh;
  double rh, rl;
  TwoSum(mh * t.factor - 1.0, ml * t.factor, rh, rl);
  const double a = HighHalf(rh), b = rh - a;
  const double halfA2 = 0.5 * (a * a);  // exact
  const double cross = a * b + 0.5 * (b * b) + rh * rl;
  // 1/3 - r/4 + r^2/5 - ... - r^7/10 in pairs (short dependency chains).
  const double r2 = rh * rh, r4 = r2 * r2;
  const double q = ((1.0 / 3 - rh * (1.0 / 4)) + r2 * (1.0 / 5 - rh * (1.0 / 6))) +
                   r4 * ((1.0 / 7 - rh * (1.0 / 8)) + r2 * (1.0 / 9 - rh * (1.0 / 10)));
  const double tail = q * (r2 * rh);
  double ph, pl;
  FastTwoSum(rh, -halfA2, ph, pl);  // |r| > r^2/2
  double ah, al;
  TwoSum(-k * kLn2High, -t.logHigh, ah, al);
  TwoSum(ah, ph, high, low);
  // Left as it is: low stays within a few units of the last place of
  // high, which is all the products need, and a last normalising sum
  // would only lengthen the chain the draw waits for. The small terms are
  // added in a tree, those known early first.
  low = (low + (pl + (al + (-k * kLn2Low - t.logLow)))) + ((rl - cross) + tail);
  return true;
}

// The x87 logarithm lies within 2^-61 of the value around the estimate:
// its own error is below one unit of its last place (2^-63), the
// estimate's far below that.
constexpr double kLogRelativeWidth = 0x1p-61;

// The double nearest to hi + lo when every value within width of it has the
// same one after rounding to 64 bits and then to 53: hi + lo then lies
// clear of the halfway points between doubles, where that double rounding
// could go either way.
inline bool NearestIsSafe(double hi, double lo, double width) {
  const std::uint64_t b = std::bit_cast<std::uint64_t>(hi);
  // A power of two (or 0, or a subnormal) has uneven neighbours: not here.
  if ((b & ((std::uint64_t{1} << 52) - 1)) == 0 || (b & (std::uint64_t{0x7FF} << 52)) == 0) return false;
  const double halfUlp = std::bit_cast<double>(b & (std::uint64_t{0x7FF} << 52)) * 0x1p-53;
  return std::fabs(lo) + width <= halfUlp * (1 - 0x1p-8);
}

// The second estimate, in extended precision, for sums of logarithms: its
// few x87 steps keep up with the uniform steps of an Erlang draw, where
// the two doubles above take longer than the step they wait for. For the
// 512 intervals of m in [0.5, 1) of width 2^-10, a factor f of at most 11
// significant bits near 1/m, so that m f is exact in the 64-bit
// significand and r = m f - 1 is exact and within 2^-9 (f = 1 for the last
// two intervals, where ln m is smallest), and ln f from the x87 logarithm
// split into two doubles that add up to it exactly in extended precision.
struct ExtendedLogEntry {
  double factor, logHigh, logLow;
};
// -k ln 2 for k < 64 (every u down to 2^-64), the 64-bit product split the
// same way.
struct ExtendedLogTable {
  std::array<ExtendedLogEntry, 512> reduction{};
  std::array<double, 64> kLn2High{}, kLn2Low{};
};
constexpr long double kLn2 = 0.693147180559945309417232121458176568L;
ExtendedLogTable MakeExtendedLogTable() {
  ExtendedLogTable t;
  for (int j = 0; j < 512; ++j) {
    const double mid = 0.5 + (j + 0.5) / 1024.0;
    const double f = j >= 510 ? 1.0 : std::ldexp(std::nearbyint(std::ldexp(1.0 / mid, 10)), -10);
    const long double lf = LogFast(f);
    const double high = static_cast<double>(lf);
    t.reduction[static_cast<std::size_t>(j)] = {f, high, static_cast<double>(lf - high)};
  }
  for (int k = 0; k < 64; ++k) {
    const long double product = -(k * kLn2);
    const auto i = static_cast<std::size_t>(k);
    t.kLn2High[i] = static_cast<double>(product);
    t.kLn2Low[i] = static_cast<double>(product - t.kLn2High[i]);
  }
  return t;
}
const ExtendedLogTable kExtendedLogTable = MakeExtendedLogTable();

// The estimate is within about 11 units of the extended last place of the
// result (nothing cancels by more than a factor 1.5) and the x87 logarithm
// within one; 2^-58 of the value covers both several times over.
constexpr double kExtendedRelativeWidth = 0x1p-58;

// u = 2^-k m, m in [0.5, 1): ln u = -k ln 2 - ln f + ln(1 + r), with
// ln(1 + r) as r - r^2/2 in extended precision plus the rest of the series
// to r^9/9 (the cut leaves less than 2^-80 of r) in double precision on r
// rounded to a double, m f - 1 in double arithmetic: its error of 2^-53
// moves the rest by less than 2^-70. Returns the estimate and a half-width
// w such that LogFast(u) lies in [estimate - w, estimate + w]; w is
// infinite where no estimate is made.
inline long double LogExtended(double u, long double& w) {
  if (u == 1) {
    w = 0;
    return 0;
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(u);
  const int exponent = static_cast<int>(bits >> 52);
  if (exponent < 1022 - 63 || !(u > 0 && u < 1)) {
    w = std::numeric_limits<long double>::infinity();
    return 0;
  }
  const auto k = static_cast<std::size_t>(1022 - exponent);
  const ExtendedLogEntry& t = kExtendedLogTable.reduction[(bits >> 43) & 0x1FF];
  const double m = std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1022} << 52));
  const long double r = static_cast<long double>(m) * t.factor - 1.0L;
  // 1/3 - r/4 + r^2/5 - ... + r^6/9 in pairs (short dependency chains).
  const double rd = m * t.factor - 1.0;
  const double r2 = rd * rd, r4 = r2 * r2;
  const double q = ((1.0 / 3 - rd * (1.0 / 4)) + r2 * (1.0 / 5 - rd * (1.0 / 6))) +
                   r4 * ((1.0 / 7 - rd * (1.0 / 8)) + r2 * (1.0 / 9));
  const double tail = q * (r2 * rd);
  const long double logF = static_cast<long double>(t.logHigh) + t.logLow;
  const long double kLn2Part = static_cast<long double>(kExtendedLogTable.kLn2High[k]) + kExtendedLogTable.kLn2Low[k];
  // The tail, which comes last from the doubles, is added last.
  const long double result = ((kLn2Part - logF) + (r - (r * r) * 0.5L)) + tail;
  // The width from the sum up to r in doubles, known long before the
  // extended one and within a factor 1 +- 2^-10 of it: the terms left out
  // are below r^2/2 <= 2^-19 where |ln u| >= 2^-9, and below |r|/2 of the
  // value where f = 1.
  w = std::fabs((kExtendedLogTable.kLn2High[k] - t.logHigh) + rd) * kExtendedRelativeWidth;
  return result;
}

}  // namespace

double UniformStepPlain(double state) {
  // 1000u is exact in the 64-bit significand; the sum and the quotient are
  // rounded to 64 bits, the fraction is exact, and only the store rounds to
  // a double.
  long double x = 1000.0L * static_cast<long double>(state) + 999.0L;
  x = x / 7.0L;
  x = x - truncl(x);
  return static_cast<double>(x);
}

double UniformStepFast(double state) {
  std::uint64_t u;
  if (!GridOf(state, u)) return UniformStepPlain(state);
  return static_cast<double>(GridFraction(u)) * 0x1p-56;
}

long double LogPlain(double u) { return logl(static_cast<long double>(u)); }

long double LogFast(double u) {
  // The C library's logl on x86-64: fyl2x with ln 2, except near 1 (|x - 1|
  // <= 0.29 as a double), where fyl2xp1 on x - 1 keeps the precision; ln 1
  // is +0.
  const long double x = u;
  const long double xm1 = x - 1.0L;
  long double ln2;
  long double result;
  asm("fldln2" : "=t"(ln2));
  if (fabsl(xm1) > 0.29) {
    asm("fyl2x" : "=t"(result) : "0"(x), "u"(ln2) : "st(1)");
  } else {
    asm("fyl2xp1" : "=t"(result) : "0"(xm1 == 0 ? 0.0L : xm1), "u"(ln2) : "st(1)");
  }
  return result;
}

bool LogEstimate(double u, double& high, double& low) { return LogDoubleDouble(u, high, low); }
long double LogEstimateExtended(double u, long double& w) { return LogExtended(u, w); }

bool Generators::OnGrid() {
  if (UniformState == gridShadow_) return true;
  if (!GridOf(UniformState, gridState_)) return false;
  gridShadow_ = UniformState;
  nextOnGrid_ = static_cast<double>(GridFraction(gridState_));
  return true;
}

double Generators::NextOnGrid() {
  // The value was worked out one step ahead, so a draw need not wait for
  // the step; the next one is worked out while the draw goes on.
  const double value = nextOnGrid_;
  gridState_ = static_cast<std::uint64_t>(value);
  nextOnGrid_ = static_cast<double>(GridFraction(gridState_));
  UniformState = gridShadow_ = value * 0x1p-56;
  return UniformState;
}

double Generators::RandomUniform() {
  if (OnGrid()) return NextOnGrid();
  UniformState = UniformStepPlain(UniformState);
  return UniformState;
}

namespace {

// ln(u) * c stored as a double (c = high + low exactly), through the
// estimate when that is safe, else through the x87 logarithm.
inline double LogTimes(double u, long double c, double cHigh, double cLow) {
  double xh, xl;
  if (LogDoubleDouble(u, xh, xl)) {
    double p, e;
    TwoProd(xh, cHigh, p, e);
    double yh, yl;
    FastTwoSum(p, (e + xh * cLow) + xl * cHigh, yh, yl);
    const double magnitude = std::fabs(yh);
    if (magnitude > 0x1p-960 && magnitude < 0x1p1000 &&
        NearestIsSafe(yh, yl, magnitude * (kLogRelativeWidth + 0x1p-75)))
      return yh;
  }
  return Store(Log(u) * c);
}

// s + ln(u) stored as a double, through the extended estimate when both
// ends of its interval store the same value (the sum is monotone in the
// logarithm), else through the x87 logarithm.
inline double PlusLog(double s, double u) {
  long double w;
  const long double estimate = LogExtended(u, w);
  const double lo = static_cast<double>(s + (estimate - w));
  const double hi = static_cast<double>(s + (estimate + w));
  if (lo == hi) return lo;
  return Store(s + LogFast(u));
}

}  // namespace

namespace {

// The constants of each law as its arithmetic takes them, shared by the
// selector and the three laws called alone (which skip the selector's
// checks on lambda and g).
void PlanExponential(DelayLaw& law, double lambda) {
  law.kind = DelayLaw::Kind::Exponential;
  law.zeroDivide = lambda == 0;
  if (!law.zeroDivide) law.scale = -(1.0L / lambda);
}

// False when the law is settled before any draw: g = 0, or an order above
// MaxErlangOrder (refused with orderError).
bool PlanErlang(DelayLaw& law, double lambda, double g, const std::string& orderError) {
  law.kind = DelayLaw::Kind::Erlang;
  if (g == 0) {
    law.zeroDivideFirst = true;
    return false;
  }
  const long double order = rintl(1.0L / g);  // ties to even
  if (order > MaxErlangOrder) {
    law.error = orderError;
    return false;
  }
  law.order = order > 0 ? static_cast<int>(order) : 0;
  law.zeroDivide = order * lambda == 0;
  if (!law.zeroDivide) law.scale = -1.0L / (order * lambda);
  if (lambda != 0) law.uniformScale = 2.0L / lambda;
  return true;
}

void PlanHyperExponential(DelayLaw& law, double lambda, double g) {
  law.kind = DelayLaw::Kind::HyperExponential;
  const long double p = 0.5L - sqrtl(0.25L - Reciprocal(2.0L * g + 2.0L));
  const long double r1 = 2.0L * static_cast<double>(p) * lambda;
  law.p = static_cast<double>(p);
  const long double r2 = (1.0L - law.p) * 2.0L * lambda;
  if (std::isinf(static_cast<double>(r1)) || std::isinf(static_cast<double>(r2))) {
    law.error = kOverflowMessage;
    return;
  }
  const double r1d = static_cast<double>(r1), r2d = static_cast<double>(r2);
  law.slowZero = r1d == 0;
  law.fastZero = r2d == 0;
  if (!law.slowZero) law.slowScale = -(1.0L / r1d);
  if (!law.fastZero) law.fastScale = -(1.0L / r2d);
}

// The extended scales as two doubles that add up to them exactly (a 64-bit
// significand leaves at most 11 bits for the second).
DelayLaw& SplitScales(DelayLaw& law) {
  auto split = [](long double c, double& high, double& low) {
    high = static_cast<double>(c);
    low = static_cast<double>(c - high);
  };
  split(law.scale, law.scaleHigh, law.scaleLow);
  split(law.slowScale, law.slowHigh, law.slowLow);
  split(law.fastScale, law.fastHigh, law.fastLow);
  return law;
}

}  // namespace

double Generators::RandomExponential(double lambda) {
  DelayLaw law;
  PlanExponential(law, lambda);
  return RandomDelay(SplitScales(law));
}

double Generators::RandomErlang(double lambda, double g) {
  DelayLaw law;
  PlanErlang(law, lambda, g, "Распределение Эрланга: " + ErlangOrderMessage());
  return RandomDelay(SplitScales(law));
}

double Generators::RandomHyperExponential(double lambda, double g) {
  DelayLaw law;
  PlanHyperExponential(law, lambda, g);
  return RandomDelay(SplitScales(law));
}

DelayLaw PlanDelay(double lambda, double g, int transition) {
  DelayLaw law;
  if (lambda < 0) {
    law.error = TransitionPrefix(transition) + "отрицательное значение «Лямда»";
    return law;
  }
  if (g < 0) {
    law.error = TransitionPrefix(transition) + "отрицательное значение «g»";
    return law;
  }
  // Four independent tests in this order; a later one replaces the result
  // of an earlier one, so 0.333 draws an Erlang delay first and discards it
  // for one more value. Every g below 1 takes the Erlang law.
  if (g == 1) PlanExponential(law, lambda);
  if (g < 1) {
    if (!PlanErlang(law, lambda, g, TransitionPrefix(transition) + ErlangOrderMessage())) return law;
    if (g == 0.333) law.kind = DelayLaw::Kind::ErlangThenUniform;
  }
  if (g > 1) PlanHyperExponential(law, lambda, g);
  return SplitScales(law);
}

double Generators::RandomDelay(double lambda, double g, int transition) {
  return RandomDelay(PlanDelay(lambda, g, transition));
}

double Generators::RandomDelay(const DelayLaw& law) {
  if (!law.error.empty()) throw UserError(law.error);
  switch (law.kind) {
    case DelayLaw::Kind::Exponential: {
      const double u = RandomUniform();
      if (law.zeroDivide) ThrowDivisionByZero();
      if (u == 0) ThrowDivisionByZero();
      return LogTimes(u, law.scale, law.scaleHigh, law.scaleLow);
    }
    case DelayLaw::Kind::Erlang:
    case DelayLaw::Kind::ErlangThenUniform: {
      if (law.zeroDivideFirst) ThrowDivisionByZero();
      // All values are drawn before any logarithm, so a zero among them
      // fails only after the whole draw, with the stream where the design
      // leaves it. The sum is stored as a double after every addition.
      double s = 0;
      bool zero = false;
      if (OnGrid()) {
        // The state stays in a register; nothing in the loop throws.
        std::uint64_t grid = gridState_;
        double next = nextOnGrid_;
        double u = UniformState;
        for (int i = 0; i < law.order; ++i) {
          grid = static_cast<std::uint64_t>(next);
          u = next * 0x1p-56;
          next = static_cast<double>(GridFraction(grid));
          if (u == 0)
            zero = true;
          else if (!zero)
            s = PlusLog(s, u);
        }
        gridState_ = grid;
        nextOnGrid_ = next;
        UniformState = gridShadow_ = u;
      } else {
        for (int i = 0; i < law.order; ++i) {
          const double u = RandomUniform();
          if (u == 0)
            zero = true;
          else if (!zero)
            s = PlusLog(s, u);
        }
      }
      if (zero || law.zeroDivide) ThrowDivisionByZero();
      const double erlang = Store(law.scale * s);
      if (law.kind == DelayLaw::Kind::Erlang) return erlang;
      return Store(RandomUniform() * law.uniformScale);
    }
    case DelayLaw::Kind::HyperExponential: {
      const double u1 = RandomUniform();
      const double u2 = RandomUniform();
      const bool slow = u2 < law.p;
      if (slow ? law.slowZero : law.fastZero) ThrowDivisionByZero();
      if (u1 == 0) ThrowDivisionByZero();
      return slow ? LogTimes(u1, law.slowScale, law.slowHigh, law.slowLow)
                  : LogTimes(u1, law.fastScale, law.fastHigh, law.fastLow);
    }
    case DelayLaw::Kind::Invalid:
      break;
  }
  assert(false && "every g that passes the checks selects a law");
  return 0;
}

double SeedFromInteger(std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  return static_cast<double>(engine() >> 11) * 0x1p-53;
}

double ClockSeed() {
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return SeedFromInteger(static_cast<std::uint64_t>(now));
}

}  // namespace petrilab
