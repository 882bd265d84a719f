#include "sim/calendar.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace petrilab {
namespace {

// Up to 20 transitions given as (conflict group, share, collision group,
// share); lambda 1 and g 1 throughout.
struct Row {
  int conflictGroup = 0;
  double conflictShare = 0;
  int collisionGroup = 0;
  double collisionShare = 0;
};

ParameterTable MakeTable(const std::vector<Row>& rows) {
  ParameterTable table = ParameterTable(MaxTransitions);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    TransitionParameters& p = table[i];
    p.Number = static_cast<int>(i) + 1;
    p.ConflictGroup = rows[i].conflictGroup;
    p.ConflictInterval = rows[i].conflictShare;
    p.CollisionGroup = rows[i].collisionGroup;
    p.CollisionInterval = rows[i].collisionShare;
    p.Lambda = 1;
    p.G = 1;
  }
  return table;
}

// A state of the stream (walking on from 0.5) whose next draws satisfy ok.
double StateBefore(int count, const std::function<bool(const std::vector<double>&)>& ok) {
  Generators walk;
  walk.UniformState = 0.5;
  for (int n = 0; n < 100000; ++n) {
    Generators peek = walk;
    std::vector<double> next;
    for (int i = 0; i < count; ++i) next.push_back(peek.RandomUniform());
    if (ok(next)) return walk.UniformState;
    walk.RandomUniform();
  }
  ADD_FAILURE() << "no such state";
  return 0;
}
double StateBeforeDraw(double lo, double hi) {
  return StateBefore(1, [&](const std::vector<double>& u) { return u[0] >= lo && u[0] < hi; });
}
double NextDraw(double state) {
  Generators g;
  g.UniformState = state;
  return g.RandomUniform();
}
int DrawsBetween(double from, double to) {
  Generators g;
  g.UniformState = from;
  for (int n = 0; n < 20000; ++n, g.RandomUniform())
    if (g.UniformState == to) return n;
  return -1;
}

struct CalendarFixture : ::testing::Test {
  Generators gen;
  EventCalendar cal;
  ParameterTable table = ParameterTable(MaxTransitions);

  void Use(const std::vector<Row>& rows, double step = 0.003) {
    table = MakeTable(rows);
    cal.Reset(table, step);
  }
  std::vector<int> PendingNumbers() const {
    std::vector<int> v;
    for (int i = 1; i <= cal.PendingCount(); ++i) v.push_back(cal.Pending(i).Number);
    return v;
  }
  std::vector<std::pair<int, double>> Events() const {
    std::vector<std::pair<int, double>> v;
    for (int i = 1; i <= cal.CalendarCount(); ++i) v.push_back({cal.Event(i).Transition, cal.Event(i).Time});
    return v;
  }
  double TimeOf(int t) const {
    for (int i = 1; i <= cal.CalendarCount(); ++i)
      if (cal.Event(i).Kind == FiringEvent && cal.Event(i).Transition == t) return cal.Event(i).Time;
    ADD_FAILURE() << "no event of T" << t;
    return -1;
  }
  std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const UserError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(CalendarFixture, TimeOrderKeepsEqualTimesInInsertionOrder) {
  Use({{}, {}, {}, {}, {}});
  for (auto [t, time] : std::vector<std::pair<int, double>>{{1, 5}, {2, 2}, {3, 2}, {4, 7}})
    cal.InsertEvent({time, FiringEvent, t}, gen);
  EXPECT_EQ(Events(), (std::vector<std::pair<int, double>>{{2, 2}, {3, 2}, {1, 5}, {4, 7}}));

  // An event at the end event's time inserted after it stays behind it.
  cal.InsertEvent({7, EndEvent, 0}, gen);
  cal.InsertEvent({7, FiringEvent, 5}, gen);
  const std::vector<int> kinds = {FiringEvent, FiringEvent, FiringEvent, FiringEvent, EndEvent, FiringEvent};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(cal.Event(i).Kind, kinds[static_cast<std::size_t>(i - 1)]) << i;

  std::vector<double> taken;
  while (cal.CalendarCount() > 0) taken.push_back(cal.TakeFirstEvent().Time);
  EXPECT_EQ(taken, (std::vector<double>{2, 2, 5, 7, 7, 7}));
}

TEST_F(CalendarFixture, TimeOrderHoldsOverManyTakesAndInserts) {
  // A run takes the first event and inserts new ones over and over, far
  // more often than the calendar has room for; the order must stay that
  // of a list kept sorted by insertion behind equal times.
  Use({{}, {}, {}, {}, {}});
  std::vector<std::pair<int, double>> model;
  auto insert = [&](int t, double time) {
    cal.InsertEvent({time, FiringEvent, t}, gen);
    auto at = model.begin();
    while (at != model.end() && at->second <= time) ++at;
    model.insert(at, {t, time});
  };
  for (int t = 1; t <= 5; ++t) insert(t, t * 0.5);
  std::uint32_t seed = 7;
  for (int n = 0; n < 1000; ++n) {
    const CalendarEvent first = cal.TakeFirstEvent();
    ASSERT_EQ(first.Transition, model.front().first) << n;
    ASSERT_EQ(first.Time, model.front().second) << n;
    model.erase(model.begin());
    seed = seed * 1103515245 + 12345;
    // Steps of 0 to 3 quarters: equal times come up often.
    insert(first.Transition, first.Time + static_cast<double>((seed >> 16) % 4) * 0.25);
    ASSERT_EQ(Events(), model) << n;
  }
}

TEST_F(CalendarFixture, ConflictDrawKeepsOneWinnerAppendedLast) {
  // T2 and T4 conflict in group 3 with shares 0.3 and 0.7; T1 and T3 take
  // part in no conflict (group 0). Removing T2 and then T4 by exchange with
  // entry 1 leaves T3 before T1.
  struct Case {
    double lo, hi;
    int winner;
  };
  const Case cases[] = {{0.2, 0.3, 2}, {0.45, 0.55, 4}, {0.95, 1.0, 4}};
  for (const Case& c : cases) {
    Use({{0, 0}, {3, 0.3}, {0, 0}, {3, 0.7}});
    for (int t = 1; t <= 4; ++t) cal.AppendPending(t);
    gen.UniformState = StateBeforeDraw(c.lo, c.hi);
    const double before = gen.UniformState;
    cal.ResolveConflicts(gen);
    EXPECT_EQ(DrawsBetween(before, gen.UniformState), 1);
    const std::vector<int> expected = {3, 1, c.winner};
    EXPECT_EQ(PendingNumbers(), expected) << "draw in [" << c.lo << ", " << c.hi << ")";
  }
}

TEST_F(CalendarFixture, ConflictOfTheSampleNetAtStart) {
  // T3, T4, T7, T9 in group 1 with 0,6, 0,2, 0,6, 0,8; T8 and T11 in none.
  // The removal by exchange leaves T8, T11, then the winner.
  std::vector<Row> rows(11);
  rows[2] = {1, 0.6};
  rows[3] = {1, 0.2};
  rows[6] = {1, 0.6};
  rows[8] = {1, 0.8};
  struct Case {
    double lo, hi;
    int winner;
  };
  const Case cases[] = {{0.0, 0.6, 3}, {0.6, 0.8, 4}, {0.8, 1.0, 7}};
  for (const Case& c : cases) {
    Use(rows);
    for (int t : {3, 4, 7, 8, 9, 11}) cal.AppendPending(t);
    gen.UniformState = StateBeforeDraw(c.lo, c.hi);
    cal.ResolveConflicts(gen);
    EXPECT_EQ(PendingNumbers(), (std::vector<int>{8, 11, c.winner}));
  }
}

TEST_F(CalendarFixture, ConflictRemovalByExchange) {
  // Members of group 5 are removed by exchange with entry 1 and a second
  // pass takes what the first one skipped; the winner (drawn from [0.6, 1),
  // the last member) comes back last.
  struct Case {
    std::vector<Row> rows;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{{5, 0.5}, {0, 0}, {0, 0}, {5, 0.5}}, {3, 2, 4}},  // T2, T3 change places
      {{{0, 0}, {0, 0}, {5, 0.5}, {5, 0.5}}, {1, 2, 4}},  // two exchanges cancel
      {{{0, 0}, {0, 0}, {5, 1}}, {1, 2, 3}},              // one member: no conflict
  };
  for (const Case& c : cases) {
    Use(c.rows);
    for (int t = 1; t <= static_cast<int>(c.rows.size()); ++t) cal.AppendPending(t);
    gen.UniformState = StateBeforeDraw(0.6, 1.0);
    cal.ResolveConflicts(gen);
    EXPECT_EQ(PendingNumbers(), c.expected);
  }
}

TEST_F(CalendarFixture, ConflictBoundaryGoesToTheLaterMember) {
  const double state = StateBeforeDraw(0.2, 0.8);
  const double u = NextDraw(state);
  Use({{2, u}, {2, 1 - u}});
  for (int t : {1, 2}) cal.AppendPending(t);
  gen.UniformState = state;
  cal.ResolveConflicts(gen);
  EXPECT_EQ(PendingNumbers(), (std::vector<int>{2}));
}

TEST_F(CalendarFixture, ConflictMissIsDrawnAgainAndEmptySharesFail) {
  // Shares 0.1 and 0.1 cover [0, 0.2]: draws above are drawn again, one
  // uniform value each, until one hits.
  const double state =
      StateBefore(3, [](const std::vector<double>& u) { return u[0] > 0.2 && u[1] > 0.2 && u[2] <= 0.1; });
  Use({{4, 0.1}, {4, 0.1}});
  for (int t : {1, 2}) cal.AppendPending(t);
  gen.UniformState = state;
  cal.ResolveConflicts(gen);
  EXPECT_EQ(DrawsBetween(state, gen.UniformState), 3);
  EXPECT_EQ(PendingNumbers(), (std::vector<int>{1}));

  for (double second : {0.0, -0.5}) {
    Use({{4, 0.5 + second}, {4, -0.5}});
    for (int t : {1, 2}) cal.AppendPending(t);
    EXPECT_EQ(ErrorOf([&] { cal.ResolveConflicts(gen); }),
              "Конфликт в группе 4: сумма интервалов участников не больше 0");
  }
}

TEST_F(CalendarFixture, ConflictGroupZeroHoldsBackOtherZeros) {
  Use({{0, 0}, {0, 0}, {2, 0.5}, {2, 0.5}});
  EXPECT_FALSE(cal.IsConflictGroupScheduled(2));
  cal.InsertEvent({1, FiringEvent, 1}, gen);
  EXPECT_TRUE(cal.IsTransitionScheduled(1));
  EXPECT_FALSE(cal.IsTransitionScheduled(2));
  EXPECT_TRUE(cal.IsConflictGroupScheduled(2));  // 0 compared like any value
  EXPECT_FALSE(cal.IsConflictGroupScheduled(3));
  cal.InsertEvent({1, FiringEvent, 4}, gen);
  EXPECT_TRUE(cal.IsConflictGroupScheduled(3));
  // Zeros never conflict in the pending list.
  for (int t : {1, 2}) cal.AppendPending(t);
  std::int32_t group = -1;
  EXPECT_FALSE(cal.FindConflict(group));
}

TEST_F(CalendarFixture, CollisionPostponesTheLoserByModelStep) {
  struct Case {
    double lo, hi;
    int winner;
  };
  const Case cases[] = {{0.0, 0.5, 1}, {0.5, 1.0, 2}};
  for (const Case& c : cases) {
    Use({{0, 0, 1, 0.5}, {0, 0, 1, 0.5}});
    cal.InsertEvent({2.5, FiringEvent, 1}, gen);
    gen.UniformState = StateBeforeDraw(c.lo, c.hi);
    cal.InsertEvent({2.5, FiringEvent, 2}, gen);
    const int loser = 3 - c.winner;
    EXPECT_EQ(TimeOf(c.winner), 2.5);
    EXPECT_EQ(TimeOf(loser), static_cast<double>(2.5L + 0.003));
    EXPECT_EQ(cal.Event(1).Transition, c.winner);
  }
  // A draw on the shared boundary goes to the later member.
  const double state = StateBeforeDraw(0.2, 0.8);
  const double u = NextDraw(state);
  Use({{0, 0, 1, u}, {0, 0, 1, 1 - u}});
  cal.InsertEvent({1, FiringEvent, 1}, gen);
  gen.UniformState = state;
  cal.InsertEvent({1, FiringEvent, 2}, gen);
  EXPECT_EQ(TimeOf(2), 1);
  EXPECT_GT(TimeOf(1), 1);
}

TEST_F(CalendarFixture, CollisionDrawIncludesMembersAtOtherTimes) {
  // T3 at 9, then T1 and T2 at 2: members in calendar order T1 (0.3),
  // T3 (0.4), T2 (0.3), as the new event is not yet sorted in.
  const double late = static_cast<double>(2.0L + 0.01), later = static_cast<double>(late + 0.01),
               far = static_cast<double>(9.0L + 0.01);
  struct Case {
    double lo, hi;
    double t1, t2, t3;
  };
  const Case cases[] = {
      {0.0, 0.3, 2, late, far},        // T1 wins: T2 and the far T3 move
      {0.7, 1.0, late, 2, far},        // T2 wins
      {0.35, 0.65, late, later, far},  // T3 wins: T1 and T2 move together, then T1 wins
  };
  for (const Case& c : cases) {
    Use({{0, 0, 1, 0.3}, {0, 0, 1, 0.3}, {0, 0, 1, 0.4}}, 0.01);
    cal.InsertEvent({9, FiringEvent, 3}, gen);
    cal.InsertEvent({2, FiringEvent, 1}, gen);
    gen.UniformState =
        StateBefore(2, [&](const std::vector<double>& u) { return u[0] >= c.lo && u[0] < c.hi && u[1] < 0.3; });
    cal.InsertEvent({2, FiringEvent, 2}, gen);
    EXPECT_EQ(TimeOf(1), c.t1) << c.lo;
    EXPECT_EQ(TimeOf(2), c.t2) << c.lo;
    EXPECT_EQ(TimeOf(3), c.t3) << c.lo;
  }
}

TEST_F(CalendarFixture, CollisionLaterMissKeepsThePreviousWinner) {
  // Calendar order T1, T2 (colliding at 1) and T3 at 5. Draw 1 hits T3, so
  // T1 and T2 move together; draw 2 misses every share, so T3 stays the
  // winner and both move again; draw 3 hits T1.
  const double state = StateBefore(3, [](const std::vector<double>& u) {
    return u[2] < u[0] && u[0] < u[1] && u[1] - u[0] > 0.01 && u[0] - u[2] > 0.01;
  });
  Generators peek;
  peek.UniformState = state;
  const double d1 = peek.RandomUniform(), d2 = peek.RandomUniform(), d3 = peek.RandomUniform();
  const double a = d3 + (d1 - d3) / 3, b = (d1 - d3) / 3, c = (d1 + d2) / 2 - a - b;
  const double step = 0.25;
  Use({{0, 0, 7, a}, {0, 0, 7, b}, {0, 0, 7, c}}, step);
  cal.InsertEvent({5, FiringEvent, 3}, gen);
  cal.InsertEvent({1, FiringEvent, 1}, gen);
  gen.UniformState = state;
  cal.InsertEvent({1, FiringEvent, 2}, gen);
  EXPECT_EQ(DrawsBetween(state, gen.UniformState), 3);
  EXPECT_EQ(TimeOf(1), 1.5);
  EXPECT_EQ(TimeOf(2), 1.75);
  EXPECT_EQ(TimeOf(3), 5.25);
}

TEST_F(CalendarFixture, CollisionFirstMissIsDrawnAgainAndEndlessOnesFail) {
  const double state =
      StateBefore(3, [](const std::vector<double>& u) { return u[0] > 0.4 && u[1] > 0.4 && u[2] < 0.2; });
  Use({{0, 0, 2, 0.2}, {0, 0, 2, 0.2}});
  cal.InsertEvent({3, FiringEvent, 1}, gen);
  gen.UniformState = state;
  cal.InsertEvent({3, FiringEvent, 2}, gen);
  EXPECT_EQ(DrawsBetween(state, gen.UniformState), 3);
  EXPECT_EQ(TimeOf(1), 3);

  // Colliding members that cannot win: zero shares while the far T3 covers
  // every draw, or no share at all, or a step that moves nothing.
  struct Case {
    double s1, s3, step;
  };
  for (const Case& c : {Case{0, 1, 0.003}, Case{0, 0, 0.003}, Case{0.5, 0.5, 0}}) {
    Use({{0, 0, 6, c.s1}, {0, 0, 6, c.s1}, {0, 0, 6, c.s3}}, c.step);
    cal.InsertEvent({50, FiringEvent, 3}, gen);
    cal.InsertEvent({3, FiringEvent, 1}, gen);
    gen.UniformState = 0.5;
    EXPECT_EQ(ErrorOf([&] {
                cal.InsertEvent({3, FiringEvent, 2}, gen);
              }),
              "Коллизия в группе 6 не разрешилась за 10000 розыгрышей");
  }
}

TEST_F(CalendarFixture, EqualTimesOutsideOneGroupAreLeftAlone) {
  Use({{0, 0, 0, 0.5}, {0, 0, 0, 0.5}, {0, 0, 1, 0.5}, {0, 0, 2, 0.5}});
  gen.UniformState = 0.5;
  for (int t = 1; t <= 4; ++t) cal.InsertEvent({4, FiringEvent, t}, gen);
  EXPECT_EQ(gen.UniformState, 0.5);  // nothing drawn
  for (int t = 1; t <= 4; ++t) EXPECT_EQ(TimeOf(t), 4);
  std::int32_t group = -1;
  EXPECT_FALSE(cal.FindCollision(group));
}

TEST_F(CalendarFixture, SchedulePendingDrawsDelaysInListOrder) {
  Use({{}, {}, {}});
  table[0].Lambda = 2;
  table[2].G = 0.5;  // order 2: two values
  cal.Reset(table, 0.003);
  cal.CurrentTime = 10;
  for (int t : {3, 1}) cal.AppendPending(t);
  gen.UniformState = 0.5;
  cal.SchedulePending(gen);
  EXPECT_EQ(cal.PendingCount(), 0);
  Generators expect;
  expect.UniformState = 0.5;
  const double d3 = expect.RandomDelay(1, 0.5, 3), d1 = expect.RandomDelay(2, 1, 1);
  EXPECT_EQ(TimeOf(3), static_cast<double>(10.0L + d3));
  EXPECT_EQ(TimeOf(1), static_cast<double>(10.0L + d1));
  EXPECT_EQ(gen.UniformState, expect.UniformState);
}

}  // namespace
}  // namespace petrilab
