#pragma once
// Inside the engine: the draws from a planned delay law, for either stream,
// for the delay laws' source and the tests that check them; not part of
// the engine's interface.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "net/load_net.h"
#include "net/net_sheet.h"
#include "platform/error.h"
#include "sim/generators.h"
#include "sim/internal/fast_log.h"
#include "sim/internal/uniform_stream.h"

namespace petrilab::delay_draws {

// A stream as the draws take it: Next() the next value; NextForLog() the
// next value as a logarithm will take it (IsZero tells ln 0 apart);
// Take(n, draw) n values in stream order, each handed to draw as
// NextForLog gives it; and the arithmetic of the logarithms,
// LogTimes(v, c) = ln(v) c and PlusLog(s, v) = s + ln(v), each stored as a
// double (an overflow is the platform's fault).
//
// The classic stream carries them in extended precision, as its results
// have always been computed.
struct ClassicDraws {
  Generators& g;
  double Next() { return UniformStream::Next(g); }
  double NextForLog() { return Next(); }
  template <class Draw>
  void Take(int n, Draw&& draw) {
    UniformStream::Take(g, n, draw);
  }
  static bool IsZero(double u) { return u == 0; }
  static double LogTimes(double u, const DelayScale& c) { return petrilab::LogTimes(u, c); }
  static double PlusLog(double s, double u) { return petrilab::PlusLog(s, u); }
};

// ln(u) for PCG64's values (0 < u < 1, never subnormal) in double
// arithmetic: u = 2^-k m, m in [0.5, 1), ln u = -k ln 2 - ln f + ln(1 + r)
// with r = m f - 1, f near 1/m from a table of 256 intervals of m (f = 1
// for the last two, where ln u is smallest, so that there r = m - 1 is
// exact), and ln(1 + r), |r| <= 2^-8, to r^6/6 (the rest is below 2^-58
// of r). m f - 1 is rounded once, by at most 2^-53; elsewhere |ln u| >=
// 2^-8, so the result is within a few times 2^-45 of ln u relative, far
// below anything a run can show, at a fraction of the C library's cost.
struct DoubleLogTable {
  std::array<double, 256> factor{}, minusLogFactor{};
};
extern const DoubleLogTable DoubleLogs;  // worked out when the program starts

inline double DoubleLog(double u) {
  constexpr double Ln2 = 0x1.62e42fefa39efp-1;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(u);
  const int k = 1022 - static_cast<int>(bits >> 52);
  const std::size_t j = (bits >> 44) & 0xFF;
  const double m = std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1022} << 52));
  const double r = m * DoubleLogs.factor[j] - 1.0;
  const double r2 = r * r;
  const double series = r2 * ((-0.5 + r * (1.0 / 3)) + r2 * ((-0.25 + r * 0.2) + r2 * (-1.0 / 6)));
  return (DoubleLogs.minusLogFactor[j] - k * Ln2) + (r + series);
}

// PCG64 has no earlier results to repeat bit for bit: the same formulas,
// with the logarithms in double precision (DoubleLog, several times cheaper
// than the extended one).
//
// The stream works one value ahead: the next value and its logarithm are
// ready before a draw asks for them, so a draw need not wait for the
// generator's step or the logarithm; those of the value after it are
// worked out while the draw goes on.
struct Pcg64Draws {
  struct LoggedValue {
    double u, log;
  };

  Pcg64Generators& g;
  LoggedValue NextForLog() {
    const LoggedValue v{g.next_, g.nextLog_};
    Advance(g);
    return v;
  }
  double Next() { return NextForLog().u; }
  // The look-ahead in registers for the n values.
  template <class Draw>
  void Take(int n, Draw&& draw) {
    double next = g.next_, nextLog = g.nextLog_;
    for (int i = 0; i < n; ++i) {
      const LoggedValue v{next, nextLog};
      next = Step(g);
      nextLog = DoubleLog(next);
      draw(v);
    }
    g.next_ = next;
    g.nextLog_ = nextLog;
  }
  static bool IsZero(const LoggedValue& v) { return v.u == 0; }
  static double LogTimes(const LoggedValue& v, const DelayScale& c) { return Checked(v.log * c.high); }
  static double PlusLog(double s, const LoggedValue& v) { return s + v.log; }

  // The top 53 bits of outputs, skipping 0, times 2^-53.
  static double Step(Pcg64Generators& g) {
    for (;;) {
      const std::uint64_t k = g.engine_() >> 11;
      if (k != 0) [[likely]]
        return static_cast<double>(k) * 0x1p-53;
    }
  }
  static void Advance(Pcg64Generators& g) {
    g.next_ = Step(g);
    g.nextLog_ = DoubleLog(g.next_);
  }
  static double Checked(double x) {
    if (std::isinf(x)) [[unlikely]]
      ThrowOverflow();
    return x;
  }
};

// The Erlang value: every value is drawn before any logarithm, so a zero
// among them fails only after the whole draw, with the stream where the
// plain arithmetic leaves it. The sum is stored after every addition.
// Flattened: with every step of the loop inlined, the sum runs about a
// fifth faster than with the compiler's own choice.
template <class Stream>
[[gnu::flatten]] inline double DrawErlang(Stream& stream, const ErlangLaw& law) {
  double s = 0;
  bool zero = false;
  stream.Take(law.order, [&](const auto& v) {
    if (stream.IsZero(v))
      zero = true;
    else if (!zero)
      s = stream.PlusLog(s, v);
  });
  if (zero) ThrowDivisionByZero();
  return StoreDouble(law.scale.value * s);
}

template <class Stream>
double Draw(Stream& stream, const ExponentialLaw& law) {
  const auto v = stream.NextForLog();
  if (stream.IsZero(v)) ThrowDivisionByZero();  // ln 0
  return stream.LogTimes(v, law.scale);
}

template <class Stream>
double Draw(Stream& stream, const ErlangLaw& law) {
  return DrawErlang(stream, law);
}

template <class Stream>
double Draw(Stream& stream, const UniformAfterErlangLaw& law) {
  DrawErlang(stream, law.discarded);  // its faults still count
  return StoreDouble(stream.Next() * law.scale);
}

template <class Stream>
double Draw(Stream& stream, const HyperExponentialLaw& law) {
  const auto v1 = stream.NextForLog();
  const double u2 = stream.Next();
  const std::optional<DelayScale>& branch = u2 < law.p ? law.slow : law.fast;
  if (!branch || stream.IsZero(v1)) ThrowDivisionByZero();
  return stream.LogTimes(v1, *branch);
}

// A fault with a cause and a transition names the cell of «Лямда» or «g».
inline bool NamesACell(const DelayFault& fault) {
  return fault.cause != DelayFault::Cause::None && fault.transition != 0;
}
inline int RowOf(const DelayFault& fault) { return fault.cause == DelayFault::Cause::Lambda ? LambdaRow : GRow; }

template <class Stream>
double Draw(Stream& stream, const DelayFault& fault) {
  for (int i = 0; i < fault.drawsFirst; ++i) stream.Next();
  if (!NamesACell(fault)) throw UserError(fault.message);
  throw CellError(NetGridId::Table, fault.transition, RowOf(fault), fault.message);
}

// The uniform values a draw from the law takes (a fault's, before it is
// raised).
inline int ValuesTaken(const DelayLaw& law) {
  struct Count {
    int operator()(const ExponentialLaw&) const { return 1; }
    int operator()(const ErlangLaw& l) const { return l.order; }
    int operator()(const UniformAfterErlangLaw& l) const { return l.discarded.order + 1; }
    int operator()(const HyperExponentialLaw&) const { return 2; }
    int operator()(const DelayFault& f) const { return f.drawsFirst; }
  };
  return std::visit(Count{}, law);
}

template <class Stream>
double DrawFrom(Stream& stream, const DelayLaw& law) {
  return std::visit([&stream](const auto& planned) { return Draw(stream, planned); }, law);
}

// draw() of a delay of the transition, or of a time made from it. Only a
// rate near 0 makes a delay beyond the double range, so the overflow is
// raised as the fault of the transition's «Лямда».
// Inlined, so that a draw in the run's loop stays a direct call.
template <class Draw>
[[gnu::always_inline]] inline double NamingOverflow(int transition, Draw&& draw) {
  try {
    return draw();
  } catch (const CellError&) {
    throw;
  } catch (const UserError& e) {
    if (std::string_view(e.what()) != OverflowMessage) throw;
    throw CellError(NetGridId::Table, transition, LambdaRow, OverflowMessage);
  }
}

}  // namespace petrilab::delay_draws
