#pragma once
// One run of the program: the study's state and its five windows' forms,
// created in the start-up order, living until the program ends.

#include <cstdint>

#include "desktop/exact/exact_form.h"
#include "desktop/graph/graph_form.h"
#include "desktop/parameter/parameter_form.h"
#include "desktop/picture/picture_form.h"
#include "desktop/simulation/simulation_form.h"
#include "desktop/tree/tree_form.h"
#include "study/study.h"

namespace petrilab {

class Application {
public:
  // Seeds the generators from the clock, as a program start does.
  Application();
  // Starts the classic generator at uniformState (0 <= uniformState < 1)
  // and the PCG64 one from pcgSeed, so that a study can be repeated.
  explicit Application(double uniformState, std::uint64_t pcgSeed = 0);

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Declared in start-up order: the study (with the seeded generator), then
  // Form1 (whose creation loads the sample net), Form2, Form4, Form5, Form8.
  // Only Form1 is visible at start.
  Study study;
  ParameterForm Form1;
  TreeForm Form2;
  SimulationForm Form4;
  PictureForm Form5;
  GraphForm Form8;
  ExactForm Form9;  // "Точный анализ"
};

}  // namespace petrilab
