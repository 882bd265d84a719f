/*
 * Keeps the arc weights of a Petri net and plays the token game on markings. The weights are held
 * twice: in dense matrices addressed through Index, and in sparse arc lists per transition that
 * cover the current counts only. Enabling and firing work from the lists, and enabling turns to
 * the matrix when a token count is negative. The instant closure repeats those two steps in passes
 * until no instantaneous transition is enabled. Resize has to come before the setters, since they
 * write only to cells already stored.
 */
#include "net/net_model.h"

#include <algorithm>
#include <cassert>

#include "platform/error.h"

namespace petrilab {

namespace {

// 32-bit two's complement arithmetic as the platform's integers wrap,
// without the undefined behaviour of signed overflow.
std::int32_t Wrap(std::int32_t tokens, std::int32_t add, std::int32_t take) {
  // Unsigned sums are taken modulo 2^32 and the cast back is modular too, so 2147483647 with 1
  // added gives -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(tokens) +
                                   (static_cast<std::uint32_t>(add) - static_cast<std::uint32_t>(take)));
}

}  // namespace

std::int32_t& Marking::operator[](int place) {
  assert(place >= 1);
  const auto i = static_cast<std::size_t>(place - 1);
  // Growing can move the storage, so a reference from an earlier call does not survive a call for
  // a place not yet stored.
  if (i >= tokens.size()) tokens.resize(i + 1, 0);
  return tokens[i];
}

std::size_t NetModel::Index(int t, int p) const {
  assert(t >= 1 && t <= storedTransitions_ && p >= 1 && p <= storedPlaces_);
  // The row length is the stored place count, not PlaceCount: with 20 stored places, t = 3 and p =
  // 4 give 2 * 20 + 3 = 43.
  return static_cast<std::size_t>(t - 1) * static_cast<std::size_t>(storedPlaces_) + static_cast<std::size_t>(p - 1);
}

void NetModel::Grow(int places, int transitions) {
  if (places <= storedPlaces_ && transitions <= storedTransitions_) return;
  // Each dimension takes the larger of asked and stored, so asking for more places with fewer
  // transitions loses no row.
  const int newPlaces = std::max(places, storedPlaces_);
  const int newTransitions = std::max(transitions, storedTransitions_);
  const auto size = static_cast<std::size_t>(newPlaces) * static_cast<std::size_t>(newTransitions);
  std::vector<std::int32_t> in(size, 0), out(size, 0);
  for (int t = 1; t <= storedTransitions_; ++t) {
    for (int p = 1; p <= storedPlaces_; ++p) {
      // A longer row moves the entries: going from 2 to 3 places takes t = 2, p = 1 from position
      // 2 to position 3.
      const auto to =
          static_cast<std::size_t>(t - 1) * static_cast<std::size_t>(newPlaces) + static_cast<std::size_t>(p - 1);
      in[to] = In(t, p);
      out[to] = Out(t, p);
    }
  }
  // Replaced only after the copy, because In and Out above still index with the old storedPlaces_.
  in_ = std::move(in);
  out_ = std::move(out);
  storedPlaces_ = newPlaces;
  storedTransitions_ = newTransitions;
  flags_.resize(static_cast<std::size_t>(newTransitions), 0);
  inputs_.resize(static_cast<std::size_t>(newTransitions));
  outputs_.resize(static_cast<std::size_t>(newTransitions));
}

void NetModel::RebuildArcs(int t) {
  std::vector<Arc>& inputs = inputs_[static_cast<std::size_t>(t - 1)];
  std::vector<Arc>& outputs = outputs_[static_cast<std::size_t>(t - 1)];
  inputs.clear();
  outputs.clear();
  // A stored transition beyond the count keeps empty lists; its weights stay in the matrices
  // alone.
  if (t > TransitionCount) return;
  for (int p = 1; p <= PlaceCount; ++p) {
    if (In(t, p) != 0) inputs.push_back({p, In(t, p)});
    if (Out(t, p) != 0) outputs.push_back({p, Out(t, p)});
  }
}

void NetModel::Resize(int places, int transitions) {
  assert(places >= 0 && transitions >= 0);
  // At least the parameter window's grids are stored, so a net of the
  // window is laid out alike whatever its counts.
  Grow(std::max(places, MaxPlaces), std::max(transitions, MaxTransitions));
  PlaceCount = places;
  TransitionCount = transitions;
  if (InitialMarking.tokens.size() < static_cast<std::size_t>(storedPlaces_))
    InitialMarking.tokens.resize(static_cast<std::size_t>(storedPlaces_), 0);
  // Runs over every stored row: a smaller transition count has to empty the lists of the hidden
  // ones, and a new place count changes which arcs belong in each list.
  for (int t = 1; t <= storedTransitions_; ++t) RebuildArcs(t);
}

namespace {

// Keeps the list ascending by place and free of zero weights, just as RebuildArcs makes it: a zero
// erases the arc if there is one, another weight replaces it or goes in at its sorted position.
void SetArc(std::vector<Arc>& arcs, int p, std::int32_t weight) {
  auto it = std::lower_bound(arcs.begin(), arcs.end(), p, [](const Arc& a, int place) { return a.place < place; });
  if (it != arcs.end() && it->place == p) {
    if (weight == 0)
      arcs.erase(it);
    else
      it->weight = weight;
  } else if (weight != 0) {
    arcs.insert(it, Arc{p, weight});
  }
}

}  // namespace

void NetModel::SetIn(int t, int p, std::int32_t weight) {
  in_[Index(t, p)] = weight;
  // A hidden cell changes the matrix only; the Resize that uncovers it brings it into the list.
  if (t <= TransitionCount && p <= PlaceCount) SetArc(inputs_[static_cast<std::size_t>(t - 1)], p, weight);
}

void NetModel::SetOut(int t, int p, std::int32_t weight) {
  out_[Index(t, p)] = weight;
  if (t <= TransitionCount && p <= PlaceCount) SetArc(outputs_[static_cast<std::size_t>(t - 1)], p, weight);
}

void NetModel::SetInstantFlag(int t, std::int32_t flag) {
  assert(t >= 1 && t <= storedTransitions_);
  flags_[static_cast<std::size_t>(t - 1)] = flag;
}

bool MarkingsEqual(const NetModel& net, const Marking& a, const Marking& b) {
  assert(net.PlaceCount >= 0);
  const auto n = static_cast<std::size_t>(net.PlaceCount);
  // The quick way needs both markings to store every place. Otherwise missing places read as 0, so
  // {1} equals {1, 0} in a net of two places.
  if (a.tokens.size() >= n && b.tokens.size() >= n)
    return std::equal(a.tokens.begin(), a.tokens.begin() + static_cast<std::ptrdiff_t>(n), b.tokens.begin());
  for (int p = 1; p <= net.PlaceCount; ++p)
    if (a[p] != b[p]) return false;
  return true;
}

std::size_t HashMarking(const NetModel& net, const Marking& m) {
  // FNV-1a over the token counts, mixed once more at the end so that the
  // low bits a hash table uses depend on every place.
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](std::int32_t tokens) {
    // Goes through 32 unsigned bits so that a negative count is not sign-extended over the upper
    // half of h.
    h ^= static_cast<std::uint32_t>(tokens);
    h *= 1099511628211ull;
  };
  // Both branches mix the same values in the same order, so a short marking hashes like the one
  // padded with zeros, which MarkingsEqual calls equal.
  if (m.tokens.size() >= static_cast<std::size_t>(net.PlaceCount)) {
    for (int i = 0; i < net.PlaceCount; ++i) mix(m.tokens[static_cast<std::size_t>(i)]);
  } else {
    for (int p = 1; p <= net.PlaceCount; ++p) mix(m[p]);
  }
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}

bool TransitionEnabled(const NetModel& net, const Marking& m, int t) {
  assert(t >= 1 && t <= net.TransitionCount);
  for (const Arc& a : net.Inputs(t))
    if (a.weight > m[a.place]) return false;
  // A place without an input arc asks for 0 tokens, which a negative count
  // (typed, or wrapped round) does not hold. Counts are almost never
  // negative, so a plain scan of them comes first and the matrix is read
  // only when one is.
  const auto counted = m.tokens.begin() + std::min<std::ptrdiff_t>(net.PlaceCount, std::ssize(m.tokens));
  // Places beyond the stored tokens read as 0 and cannot be negative, so the scan may stop at the
  // shorter of the two lengths.
  if (std::none_of(m.tokens.begin(), counted, [](std::int32_t k) { return k < 0; })) return true;
  for (int p = 1; p <= net.PlaceCount; ++p)
    if (m[p] < 0 && net.In(t, p) == 0) return false;
  return true;
}

// With no transitions the loop does not run and the marking counts as dead.
bool MarkingIsDead(const NetModel& net, const Marking& m) {
  for (int t = 1; t <= net.TransitionCount; ++t)
    if (TransitionEnabled(net, m, t)) return false;
  return true;
}

void FireTransitionInPlace(const NetModel& net, Marking& m, int t) {
  assert(t >= 1 && t <= net.TransitionCount);
  // The loops below index tokens directly and not through operator[], so the storage must reach
  // PlaceCount first.
  if (static_cast<int>(m.tokens.size()) < net.PlaceCount) m.tokens.resize(static_cast<std::size_t>(net.PlaceCount), 0);
  // Taking and adding separately wraps to the same counts as M - DI + DQ at
  // once: the arithmetic is modulo 2^32.
  for (const Arc& a : net.Inputs(t)) {
    std::int32_t& tokens = m.tokens[static_cast<std::size_t>(a.place - 1)];
    tokens = Wrap(tokens, 0, a.weight);
  }
  for (const Arc& a : net.Outputs(t)) {
    std::int32_t& tokens = m.tokens[static_cast<std::size_t>(a.place - 1)];
    tokens = Wrap(tokens, a.weight, 0);
  }
}

Marking FireTransition(const NetModel& net, const Marking& m, int t) {
  Marking result = m;
  FireTransitionInPlace(net, result, t);
  return result;
}

bool AnyInstantEnabled(const NetModel& net, const Marking& m) {
  for (int t = 1; t <= net.TransitionCount; ++t)
    if (net.IsInstant(t) && TransitionEnabled(net, m, t)) return true;
  return false;
}

Marking FireInstantClosure(const NetModel& net, const Marking& m, std::string* label) {
  Marking c = m;
  Marking start;
  FireInstantClosureInPlace(net, c, start, label);
  return c;
}

void FireInstantClosureInPlace(const NetModel& net, Marking& c, Marking& start, std::string* label) {
  // One object for both would let the firings overwrite the marking that the message names.
  assert(&c != &start);
  start = c;
  int passes = 0;
  // The first pass runs even when nothing is enabled and then leaves c as it was.
  do {
    // Counted before the pass, so MaxInstantPasses passes can run and the next one throws; c is
    // then left as the last pass made it.
    if (++passes > MaxInstantPasses)
      throw UserError("Мгновенные переходы срабатывают бесконечно в маркировке (" + MarkingToText(net, start) + ")");
    // Enabling is tested against the current marking, so a firing earlier
    // in the pass can enable or disable a later transition.
    for (int t = 1; t <= net.TransitionCount; ++t) {
      if (net.IsInstant(t) && TransitionEnabled(net, c, t)) {
        FireTransitionInPlace(net, c, t);
        if (label != nullptr) {
          *label += ", t";
          *label += std::to_string(t);
          *label += "м";
        }
      }
    }
  } while (AnyInstantEnabled(net, c));
}

std::string MarkingToText(const NetModel& net, const Marking& m) {
  std::string text;
  // A net without places still prints one entry, "0" for an empty marking.
  const int places = net.PlaceCount < 1 ? 1 : net.PlaceCount;
  for (int p = 1; p <= places; ++p) {
    if (p > 1) text.push_back(',');
    if (m[p] == OmegaTokens)
      text.push_back('W');
    else
      text += std::to_string(m[p]);
  }
  return text;
}

}  // namespace petrilab
