#include "graph/graph_form.h"

namespace petrilab {

GraphForm::GraphForm(const Edit& handOver, const Simulation& simulation)
    : handOver_(handOver), simulation_(simulation) {}

void GraphForm::Button1Click() {
  Edit1.Text = handOver_.Text;
  const int lastMarkingIndex = ReadHandOverNumber(Edit1.Text);
  // The hand-over text says how many markings there are; the arrows and
  // loops come from the counts that the last finished run kept.
  if (auto graph = LayoutMarkovGraph(lastMarkingIndex, simulation_.Result().TransitionCounts))
    Graph = std::move(*graph);
}

}  // namespace petrilab
