#pragma once
// The Markov graph window (Form8) without a toolkit: the button "Пуск", the
// hidden hand-over edit, and the picture that the last "Пуск" decided:
// circles, arrows and loops as the graph layout computes them.

#include "graph/markov_graph.h"
#include "platform/controls.h"
#include "sim/simulation.h"

namespace petrilab {

class GraphForm {
public:
  // handOver is Edit1 of the simulation window, into which every run writes
  // its last marking number; simulation holds the counts of the last run.
  GraphForm(const Edit& handOver, const Simulation& simulation);

  Window Form{"Марковский Граф Переходов"};
  Button Button1{"Пуск"};
  Edit Edit1{"Edit1", false, false, ""};

  // "Пуск": copies the hand-over text into Edit1, reads it as a decimal
  // integer (a conversion error stops here and the picture stays) and lays
  // out a circle for every marking M0..M(n), an arrow for every pair the
  // last run went between and a loop for every marking it stayed in.
  void Button1Click();

  // The picture (geometry in graph/markov_graph.h); empty until the first
  // "Пуск", and kept when a hand-over number names no list of markings.
  MarkovGraph Graph;

private:
  const Edit& handOver_;
  const Simulation& simulation_;
};

}  // namespace petrilab
