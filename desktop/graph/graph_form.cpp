#include "desktop/graph/graph_form.h"

#include "graph/markov_run.h"
#include "platform/convert.h"

namespace petrilab {

namespace {

std::string TooLargeMessage(const MarkovRun& run) {
  return "Граф слишком велик, чтобы прочесть его в окне (маркировок: " +
         IntToStr(std::int64_t{run.lastMarkingIndex} + 1) + ", дуг: " + IntToStr(ArrowCount(run)) +
         "; окно рисует до " + IntToStr(MaxDrawnMarkings) + " маркировок и " + IntToStr(MaxDrawnArrows) +
         " дуг). Кнопка «Экспорт…» сохранит его в SVG или DOT.";
}

}  // namespace

GraphForm::GraphForm(const Edit& handOver, const Study& study) : handOver_(handOver), study_(study) {}

void GraphForm::Button1Click() {
  Edit1.Text = handOver_.Text;
  const int lastMarkingIndex = ReadHandOverNumber(Edit1.Text);
  if (lastMarkingIndex < 0) return;
  // The hand-over text says how many markings there are; the arrows and
  // loops come from the counts that the last finished run kept.
  drawn_ = MakeMarkovRun(lastMarkingIndex, study_.Runner().Result(), study_.Net(), study_.Reachable());
  // Drawn from the last run: out of date at once when the net or the tree
  // changed after it.
  drawnAt_ = study_.RunMadeAt();
  if (!userChoseLayout_) {
    const bool graphviz = DefaultLayout(lastMarkingIndex) == GraphLayout::Graphviz;
    GraphvizLayoutButton.Checked = graphviz;
    RingLayoutButton.Checked = !graphviz;
  }
  const bool tooLarge = TooLargeToDraw(drawn_);
  TooLargeNote.Visible = tooLarge;
  TooLargeNote.Caption = tooLarge ? TooLargeMessage(drawn_) : "";
  if (tooLarge) {
    Graph = {};
    ++Layouts;
  } else {
    LayOut();
  }
  ExportButton.Visible = true;
  StudyChanged();
}

void GraphForm::StudyChanged() {
  const bool shown = !Graph.circles.empty() || TooLargeNote.Visible;
  const auto change = shown ? ChangeSince(drawnAt_, study_.Changes(), StudyChange::Run) : std::nullopt;
  StaleNote.Caption = change ? OutdatedNote(*change) : "";
  StaleNote.Visible = change.has_value();
}

void GraphForm::CheckRingLayout() { Check(GraphLayout::Ring); }
void GraphForm::CheckGraphvizLayout() { Check(GraphLayout::Graphviz); }

void GraphForm::Check(GraphLayout layout) {
  userChoseLayout_ = true;
  if (Chosen() == layout) return;
  RingLayoutButton.Checked = layout == GraphLayout::Ring;
  GraphvizLayoutButton.Checked = layout == GraphLayout::Graphviz;
  if (!Graph.circles.empty()) LayOut();
}

void GraphForm::LayOut() {
  if (auto graph = LayoutMarkovGraph(drawn_, Chosen(), Metrics)) {
    Graph = std::move(*graph);
    ++Layouts;
  }
}

}  // namespace petrilab
