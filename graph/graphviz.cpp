/*
 * Hands a graph to Graphviz and copies the result into plain values that outlive it. Run builds
 * the graph node by node, lays it out, then reads centres, paths and label places back in input
 * order, turned to y down; Render takes finished DOT text and returns the rendered bytes. Both
 * hold a CNumbers for the whole call and a context of their own, and both free the layout before
 * the graph is closed and the context freed.
 */
#include "graph/graphviz.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include "platform/error.h"

// Graphviz 2.43 leaks inside its layout (the dot engine's virtual edges,
// parsed table labels); the sanitizer builds are told so instead of
// failing every program that draws.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PETRILAB_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PETRILAB_ASAN)
// LeakSanitizer finds this function by its name and reads one pattern per line; a leak whose
// allocation stack matches one is not reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgvc.so\nleak:libgvplugin_dot_layout.so\nleak:libgvplugin_neato_layout.so\nleak:libcgraph.so\n";
}
#endif

// The plugins linked in (see graph/engine.cmake).
extern "C" {
extern gvplugin_library_t gvplugin_core_LTX_library;
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
extern gvplugin_library_t gvplugin_neato_layout_LTX_library;
}

namespace petrilab::graphviz {

namespace {

// Graphviz takes node sizes in inches but gives positions in points, so a pixel is treated as a
// point: a width of 36 is passed as 0.5000.
constexpr double PointsPerInch = 72;
constexpr const char* LayoutFailed = "Graphviz не смог разложить граф";

// Graphviz reads its attribute texts with the C library, which follows the
// process's numeric locale; a decimal comma there would cut "0.5" to 0.
// The C locale is taken for this thread only while Graphviz runs.
class CNumbers {
public:
  CNumbers() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0))) {
    if (c_) previous_ = uselocale(c_);
  }
  ~CNumbers() {
    if (!c_) return;
    // The old locale goes back first, because a locale still in use by the thread must not be
    // freed.
    uselocale(previous_);
    freelocale(c_);
  }
  // A copy would restore and free the same locale twice.
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

private:
  locale_t c_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

struct ContextDeleter {
  void operator()(GVC_t* gvc) const { gvFreeContext(gvc); }
};
using Context = std::unique_ptr<GVC_t, ContextDeleter>;

struct GraphDeleter {
  void operator()(Agraph_t* g) const { agclose(g); }
};
using Graph = std::unique_ptr<Agraph_t, GraphDeleter>;

// The decimal point comes from the thread's locale, so a CNumbers must be alive here.
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  return buffer;
}

// agsafeset declares the attribute with an empty default if the graph does not know it yet. The
// casts are there because the C interface takes plain char pointers.
void Set(void* object, const char* name, const std::string& value) {
  agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

// A label that takes exactly the given room: one empty fixed-size table
// cell (the drawings write the text themselves, so Graphviz measures none).
void SetRoom(Agraph_t* g, void* object, const char* attribute, double width, double height) {
  // Sizes are rounded up to whole units so that the cell is not smaller than the text: 20.3
  // becomes 21.
  const std::string html =
      "<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR>"
      "<TD FIXEDSIZE=\"TRUE\" WIDTH=\"" +
      std::to_string(static_cast<int>(std::ceil(width))) + "\" HEIGHT=\"" +
      std::to_string(static_cast<int>(std::ceil(height))) + "\"></TD></TR></TABLE>";
  // Entered as HTML, the text is parsed as a table instead of being shown with its tags. The
  // reference taken here is given back once the attribute is set.
  char* text = agstrdup_html(g, const_cast<char*>(html.c_str()));
  agsafeset(object, const_cast<char*>(attribute), text, const_cast<char*>(""));
  agstrfree(g, text);
}

Context NewContext() {
  // The list ends with a null entry. The 0 passed with it below turns off loading plugins on
  // demand, so only these three serve.
  lt_symlist_t builtins[] = {{"gvplugin_core_LTX_library", &gvplugin_core_LTX_library},
                             {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
                             {"gvplugin_neato_layout_LTX_library", &gvplugin_neato_layout_LTX_library},
                             {nullptr, nullptr}};
  Context gvc(gvContextPlugins(builtins, 0));
  if (!gvc) throw UserError(LayoutFailed);
  return gvc;
}

}  // namespace

Layout Run(const std::vector<Node>& nodes, const std::vector<Edge>& edges, const char* engine,
           const std::vector<std::pair<std::string, std::string>>& graphAttributes) {
  // Declared first and so destroyed last: the graph closes, then the context goes, and only then
  // does the thread get its locale back.
  const CNumbers numbers;
  Context gvc = NewContext();
  Graph g(agopen(const_cast<char*>("g"), Agdirected, nullptr));
  if (!g) throw UserError(LayoutFailed);
  for (const auto& [name, value] : graphAttributes)
    agattr(g.get(), AGRAPH, const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str()));

  std::vector<Agnode_t*> gvNodes;
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    std::string name = "n" + std::to_string(k);
    Agnode_t* n = agnode(g.get(), name.data(), 1);
    Set(n, "shape", nodes[k].box ? "box" : "circle");
    Set(n, "fixedsize", "true");
    Set(n, "label", "");
    Set(n, "width", Number(nodes[k].width / PointsPerInch));
    Set(n, "height", Number(nodes[k].height / PointsPerInch));
    if (nodes[k].nameWidth > 0) SetRoom(g.get(), n, "xlabel", nodes[k].nameWidth, nodes[k].nameHeight);
    gvNodes.push_back(n);
  }
  std::vector<Agedge_t*> gvEdges;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const Edge& edge = edges[k];
    // A name of its own keeps parallel edges apart: two edges from node 0 to node 1 remain two.
    std::string name = "e" + std::to_string(k);
    // An index outside the nodes throws std::out_of_range; a negative one turns into a huge
    // unsigned number and is caught the same way.
    Agedge_t* e = agedge(g.get(), gvNodes.at(static_cast<std::size_t>(edge.tail)),
                         gvNodes.at(static_cast<std::size_t>(edge.head)), name.data(), 1);
    if (!edge.label.empty()) SetRoom(g.get(), e, "label", edge.labelWidth, edge.labelHeight);
    gvEdges.push_back(e);
  }

  if (gvLayout(gvc.get(), g.get(), engine) != 0) throw UserError(LayoutFailed);

  // Graphviz puts y up; the drawings put it down.
  const boxf bb = GD_bb(g.get());
  Layout layout;
  layout.width = bb.UR.x - bb.LL.x;
  layout.height = bb.UR.y - bb.LL.y;
  // In a bounding box from (0, 0) to (100, 80), the point (10, 70) becomes (10, 10).
  auto toPixels = [&](pointf p) { return Point{p.x - bb.LL.x, bb.UR.y - p.y}; };
  for (Agnode_t* n : gvNodes) {
    layout.nodes.push_back(toPixels(ND_coord(n)));
    const textlabel_t* name = ND_xlabel(n);
    layout.names.push_back(name && name->set ? std::optional<Point>(toPixels(name->pos)) : std::nullopt);
  }
  for (Agedge_t* e : gvEdges) {
    BezierPath path;
    // An edge without a spline still adds an empty path below, so that edges and labels keep the
    // input's indices.
    const splines* spl = ED_spl(e);
    if (spl && spl->size > 0) {
      const bezier& bz = spl->list[0];
      // A straight piece as a cubic, with control points at the thirds: from (0, 0) to (9, 0) it
      // adds (3, 0), (6, 0) and (9, 0). The points come by value, since path.back() would dangle
      // when push_back reallocates.
      auto straight = [&path](Point a, Point b) {
        path.push_back({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3});
        path.push_back({a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3});
        path.push_back(b);
      };
      if (bz.sflag) {
        path.push_back(toPixels(bz.sp));
        straight(path.back(), toPixels(bz.list[0]));
      } else {
        path.push_back(toPixels(bz.list[0]));
      }
      // Takes whole groups of three: a list of 7 points is read from 1 and from 4, which keeps the
      // path at 3n + 1 points.
      for (int i = 1; i + 2 < bz.size; i += 3)
        for (int j = 0; j < 3; ++j) path.push_back(toPixels(bz.list[i + j]));
      // With an arrow head the spline stops at the head's base; this adds the way to the tip.
      if (bz.eflag) straight(path.back(), toPixels(bz.ep));
    }
    layout.edges.push_back(std::move(path));
    const textlabel_t* label = ED_label(e);
    layout.labels.push_back(label && label->set ? std::optional<Point>(toPixels(label->pos)) : std::nullopt);
  }
  gvFreeLayout(gvc.get(), g.get());
  return layout;
}

std::string Render(const std::string& dot, const char* engine, const char* format) {
  const CNumbers numbers;
  Context gvc = NewContext();
  Graph g(agmemread(dot.c_str()));
  if (!g) throw UserError(LayoutFailed);
  if (gvLayout(gvc.get(), g.get(), engine) != 0) throw UserError(LayoutFailed);
  char* data = nullptr;
  unsigned int length = 0;
  const int failed = gvRenderData(gvc.get(), g.get(), format, &data, &length);
  // Copied by length before the buffer is freed, so bytes of zero survive. A failure is thrown
  // only after the buffer and the layout are released.
  std::string out = failed == 0 && data ? std::string(data, length) : std::string();
  if (data) gvFreeRenderData(data);
  gvFreeLayout(gvc.get(), g.get());
  if (failed != 0) throw UserError(LayoutFailed);
  return out;
}

}  // namespace petrilab::graphviz
