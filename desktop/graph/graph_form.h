#pragma once
// The Markov graph window (Form8) without a toolkit: the button "Пуск", the
// hidden hand-over edit, the choice of layout and the picture that the last
// "Пуск" decided: circles, arrows and loops as the graph layout computes
// them.

#include "graph/markov_graph.h"
#include "platform/controls.h"
#include "study/study.h"

namespace petrilab {

class GraphForm {
public:
  // handOver is Edit1 of the simulation window, into which every run writes
  // its last marking number; the study's run holds the counts of the last
  // run, its net and numbered markings give the texts for the tooltips.
  GraphForm(const Edit& handOver, const Study& study);

  Window Form{"Марковский Граф Переходов"};
  Button Button1{"Пуск"};                 // draws the graph of the last run
  Edit Edit1{"Edit1", false, false, ""};  // hidden: the last marking number handed over by the run
  // The layout: the ring or Graphviz. Until the user picks one, every
  // "Пуск" takes the default for its number of markings.
  RadioButton RingLayoutButton{"Кольцо", true};
  RadioButton GraphvizLayoutButton{"Graphviz", false};
  // View controls, handled by the window: fit the drawing to the window,
  // and write it to a file.
  Button FitButton{"По размеру окна"};
  Button ExportButton{"Экспорт…", false};

  // "Пуск": copies the hand-over text into Edit1, reads it as a decimal
  // integer (a conversion error stops here and the picture stays) and lays
  // out a circle for every marking M0..M(n), an arrow for every pair the
  // last run went between and a loop for every marking it stayed in. A
  // graph too large to read (TooLargeToDraw) is not drawn: TooLargeNote
  // says so and the export takes it.
  void Button1Click();
  // Checking a layout button, by the user: lays the last graph out anew
  // that way (only when the button was not checked before).
  void CheckRingLayout();
  void CheckGraphvizLayout();
  // Told of every change of the study: a picture stays, marked out of date
  // once the net, the list of markings or the run it was drawn from has
  // been replaced; the next "Пуск" draws anew.
  void StudyChanged();
  // Over the picture: shown while it is out of date.
  Label StaleNote{"", false};
  // In place of the picture: shown while the last graph is too large to draw.
  Label TooLargeNote{"", false};

  // The picture (geometry in graph/markov_graph.h); empty until the first
  // "Пуск" and for a graph too large to draw, kept when a hand-over number
  // names no list of markings.
  MarkovGraph Graph;
  // How many layouts Graph has had: a window fits each new one to its size.
  int Layouts = 0;
  // The font the window paints labels with; labels are sized with it.
  TextMetrics Metrics;

  // What the picture was drawn from, and the same as a Graphviz digraph.
  const MarkovRun& DrawnRun() const { return drawn_; }
  std::string DotText() const { return MarkovGraphToDot(drawn_); }
  // The same drawn by Graphviz, for a graph too large for the window's own drawing.
  std::string SvgText() const { return MarkovGraphToSvg(drawn_); }

private:
  void Check(GraphLayout layout);
  void LayOut();
  GraphLayout Chosen() const { return GraphvizLayoutButton.Checked ? GraphLayout::Graphviz : GraphLayout::Ring; }

  const Edit& handOver_;
  const Study& study_;
  MarkovRun drawn_;
  Generations drawnAt_;
  bool userChoseLayout_ = false;
};

}  // namespace petrilab
