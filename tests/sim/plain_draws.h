#pragma once
// The uniform stream u' = frac((1000 u + 999) / 7) and the delay laws, step
// by step in plain x87 arithmetic (truncl, logl, a buffer of values before the logarithms):
// the reference that the generators' fast forms must match bit for bit.

#include <cmath>

namespace petrilab::testing {

// The selector's four tests in order, for lambda and g it accepts, on the
// uniform values next() returns, in the order the laws take them.
template <class Next>
double PlainDelay(Next&& next, double lambda, double g) {
  double result = 0;
  if (g == 1) result = static_cast<double>(logl(next()) * -(1.0L / lambda));
  if (g < 1) {
    const long double k = rintl(1.0L / g);
    double buffer[1000];
    for (int i = 0; i < k; ++i) buffer[i] = next();
    double s = 0;
    for (int i = 0; i < k; ++i) s = static_cast<double>(s + logl(buffer[i]));
    result = static_cast<double>((-1.0L / (k * lambda)) * s);
  }
  if (g > 1) {
    const double p = static_cast<double>(0.5L - sqrtl(0.25L - 1.0L / (2.0L * g + 2.0L)));
    const double r1 = static_cast<double>(2.0L * p * lambda), r2 = static_cast<double>((1.0L - p) * 2.0L * lambda);
    const double u1 = next(), u2 = next();
    result = static_cast<double>(logl(u1) * -(1.0L / (u2 < p ? r1 : r2)));
  }
  if (g == 0.333) result = static_cast<double>(next() * (2.0L / lambda));
  return result;
}

struct PlainDraws {
  double state;

  double U() {
    long double x = 1000.0L * state + 999.0L;
    x = x / 7.0L;
    x = x - truncl(x);
    state = static_cast<double>(x);
    return state;
  }

  double Delay(double lambda, double g) {
    return PlainDelay([this] { return U(); }, lambda, g);
  }
};

}  // namespace petrilab::testing
