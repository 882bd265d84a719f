#include "desktop/application.h"

#include <cassert>

namespace petrilab {

Application::Application() : Application(ClockSeed(), ClockSeedInteger()) {}

Application::Application(double uniformState, std::uint64_t pcgSeed)
    : study(uniformState, pcgSeed),
      Form1(study),
      Form2(study),
      Form4(study, Form1.StringGrid2),
      Form5(study),
      Form8(Form4.Edit1, study),
      Form9(study, Form1.StringGrid2) {
  assert(uniformState >= 0 && uniformState < 1);
  Form1.Connect(Form2, Form4, Form5);
  Form4.ConnectGraphWindow(Form8.Form);
  Form4.ConnectExactWindow(Form9.Form);
  // Every window hears of every change of the study and decides for itself
  // what of its content goes or is marked out of date.
  study.SetChangeListener([this](StudyChange change) {
    Form2.StudyChanged();
    Form4.StudyChanged(change);
    Form5.StudyChanged();
    Form8.StudyChanged();
    Form9.StudyChanged();
  });
  Form4.ConnectBadCell([this](const CellError& e) { Form1.ShowBadCell(e); });
  Form1.Form.Show();
}

}  // namespace petrilab
