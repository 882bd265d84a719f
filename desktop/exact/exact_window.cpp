/*
 * Shows the comparison form as a Qt window: edits go into the form as they are typed, and a
 * refresh copies the form back into the widgets and redraws the chart. A comparison runs on a
 * worker thread while this thread serves a progress dialog. The two share only atomics until the
 * worker is joined; after that the result is handed to the form on this thread.
 */
#include "desktop/exact/exact_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "desktop/qt/grid_view.h"
#include "desktop/qt/show_controls.h"
#include "desktop/qt/window_binding.h"
#include "platform/error.h"

namespace petrilab {

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The widgets are created first, then filled and connected, then bound to the form. They have
// parents, so Qt deletes them with the window.
ExactWindow::ExactWindow(ExactForm& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("Form9");
  auto* layout = new QVBoxLayout(this);

  auto* settings = new QHBoxLayout;
  auto* fields = new QFormLayout;
  generatorChoice_ = new QComboBox(this);
  generatorChoice_->setObjectName("GeneratorChoice");
  replications_ = new QLineEdit(this);
  replications_->setObjectName("Replications");
  time_ = new QLineEdit(this);
  time_->setObjectName("Time");
  seed_ = new QLineEdit(this);
  seed_->setObjectName("Seed");
  fields->addRow(Text(form_.GeneratorChoice.LabelCaption), generatorChoice_);
  fields->addRow(Text(form_.ReplicationsEdit.LabelCaption), replications_);
  fields->addRow(Text(form_.TimeEdit.LabelCaption), time_);
  fields->addRow(Text(form_.SeedEdit.LabelCaption), seed_);
  settings->addLayout(fields);
  compare_ = new QPushButton(this);
  compare_->setObjectName("Compare");
  settings->addWidget(compare_, 0, Qt::AlignTop);
  staleNote_ = new QLabel(this);
  staleNote_->setObjectName("StaleNote");
  qt::LookOutdated(*staleNote_);
  staleNote_->setContentsMargins(12, 0, 0, 0);
  settings->addWidget(staleNote_, 0, Qt::AlignTop);
  settings->addStretch(1);
  layout->addLayout(settings);
  note_ = new QLabel(this);
  note_->setObjectName("Note");
  note_->setWordWrap(true);
  layout->addWidget(note_);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  qt::GridLook look;
  look.scrollBars = true;
  table_ = new qt::GridTable(form_.Table, look, splitter);
  table_->setObjectName("Table");
  // The model rounds only what is displayed; the cells of the form's table keep all digits.
  table_->Model().SetShownText(&ExactForm::ShownText);
  // The chart with its scale choice above it.
  auto* chartBox = new QWidget(splitter);
  auto* chartLayout = new QVBoxLayout(chartBox);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  auto* scaleRow = new QHBoxLayout;
  logScale_ = new QCheckBox(QStringLiteral("Логарифмическая шкала вероятностей"), chartBox);
  logScale_->setObjectName("LogScale");
  logScale_->setToolTip(QStringLiteral("Малые вероятности, неразличимые у нуля, на логарифмической шкале видны"));
  chartNote_ = new QLabel(chartBox);
  chartNote_->setObjectName("ChartNote");
  scaleRow->addWidget(logScale_);
  scaleRow->addWidget(chartNote_, 1);
  chartLayout->addLayout(scaleRow);
  chartView_ = new QChartView(chartBox);
  chartView_->setObjectName("Chart");
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartLayout->addWidget(chartView_, 1);
  splitter->addWidget(table_);
  splitter->addWidget(chartBox);
  // The chart needs the height to tell its points apart; the table scrolls.
  chartView_->setMinimumHeight(220);
  // Spare height is shared about 2 to 3, the same proportion as the starting sizes 240 and 360.
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({240, 360});
  layout->addWidget(splitter, 1);

  // Filled before the connection below: the first item added to an empty combo box makes index 0
  // current, and the handler would write that 0 over the form's default of 1.
  for (const std::string& item : form_.GeneratorChoice.Items) generatorChoice_->addItem(Text(item));
  connect(generatorChoice_, &QComboBox::currentIndexChanged, this,
          [this](int index) { form_.GeneratorChoice.ItemIndex = index; });
  connect(replications_, &QLineEdit::textChanged, this,
          [this](const QString& t) { form_.ReplicationsEdit.Text = t.toStdString(); });
  connect(time_, &QLineEdit::textChanged, this, [this](const QString& t) { form_.TimeEdit.Text = t.toStdString(); });
  connect(seed_, &QLineEdit::textChanged, this, [this](const QString& t) { form_.SeedEdit.Text = t.toStdString(); });
  connect(compare_, &QPushButton::clicked, this, [this] { Compare(); });
  connect(logScale_, &QCheckBox::toggled, this, [this] { DrawChart(); });

  // Made after all the widgets, because its callback is RefreshControls, which touches every one
  // of them.
  binding_ = new qt::WindowBinding(form_.Form, *this, [this] { RefreshControls(); });
  resize(1100, 760);
  RefreshControls();
  binding_->Refresh();
}

void ExactWindow::RefreshControls() {
  {
    // Without the blocker, setting the index from the form would come back through the handler as
    // if the user had chosen it.
    const QSignalBlocker block(generatorChoice_);
    generatorChoice_->setCurrentIndex(form_.GeneratorChoice.ItemIndex);
  }
  qt::Apply(*replications_, form_.ReplicationsEdit);
  qt::Apply(*time_, form_.TimeEdit);
  qt::Apply(*seed_, form_.SeedEdit);
  qt::Apply(*compare_, form_.CompareButton);
  qt::Apply(*note_, form_.Note);
  qt::Apply(*staleNote_, form_.StaleNote);
  table_->Refresh();
  DrawChart();
}

void ExactWindow::DrawChart() {
  // A chart made anew each time: a chart whose axes were removed and
  // replaced by axes of another kind went on drawing the old ones.
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("Вероятность пребывания: точная и среднее прогонов с 95 % интервалом"));
  // setChart gives up ownership of the previous chart, so it is fetched first and deleted by hand
  // once it has been replaced.
  QChart* old = chartView_->chart();
  chartView_->setChart(chart);
  delete old;
  chartNote_->clear();
  // Before the first comparison the new chart stays with its title alone, without axes.
  if (form_.Chart.empty()) return;
  // A log scale has no place for 0: such points are left out (and said
  // so), an interval reaching to 0 or below is cut at the axis' bottom.
  const bool log = logScale_->isChecked();
  double top = 0;
  double bottom = 1;  // the smallest positive value drawn
  for (const ExactForm::ChartPoint& p : form_.Chart) {
    // The top covers the upper ends of the intervals. The bottom takes positive values only, since
    // it serves as the lower end of the log axis.
    top = std::max({top, p.exact, p.mean + p.ci95});
    for (const double v : {p.exact, p.mean, p.mean - p.ci95})
      if (v > 0) bottom = std::min(bottom, v);
  }
  // Room below the lowest point: with 0.004 as the smallest value the axis starts at 0.002.
  if (log) bottom /= 2;
  auto* exact = new QScatterSeries;
  exact->setName(QStringLiteral("точная"));
  exact->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
  exact->setMarkerSize(12);
  auto* mean = new QScatterSeries;
  mean->setName(QStringLiteral("среднее прогонов"));
  mean->setMarkerSize(7);
  // Colours of their own: the theme's would follow the number of strokes
  // before them, which the log scale changes.
  exact->setColor(QColor(96, 176, 64));
  mean->setColor(QColor(240, 144, 32));
  // Counts points, not markings: a marking whose exact value and mean are both 0 adds two.
  int leftOut = 0;
  std::vector<QLineSeries*> bars;
  for (std::size_t k = 0; k < form_.Chart.size(); ++k) {
    const ExactForm::ChartPoint& p = form_.Chart[k];
    const double x = static_cast<double>(k);
    for (auto [series, value] : {std::pair{exact, p.exact}, std::pair{mean, p.mean}}) {
      if (log && value <= 0)
        ++leftOut;
      else
        series->append(x, value);
    }
    // The interval as a vertical stroke.
    if (log && p.mean + p.ci95 <= 0) continue;
    auto* bar = new QLineSeries;
    // A mean of 0.01 with a half-width of 0.02 runs from -0.01 to 0.03. On the log scale the lower
    // end becomes bottom, which is then at most 0.005, half the mean.
    bar->append(x, log ? std::max(bottom, p.mean - p.ci95) : p.mean - p.ci95);
    bar->append(x, p.mean + p.ci95);
    bars.push_back(bar);
  }
  if (leftOut > 0)
    chartNote_->setText(
        QStringLiteral("Не показаны точки с вероятностью 0: %1 (на логарифмической шкале их нет)").arg(leftOut));
  // Marking k is the category from k - 1/2 to k + 1/2.
  auto* axisX = new QCategoryAxis;
  // append takes a category's upper end and the start value is the first one's lower end, so M0
  // spans -0.5 to 0.5 and M3 ends at 3.5.
  axisX->setStartValue(-0.5);
  for (std::size_t k = 0; k < form_.Chart.size(); ++k)
    axisX->append(QStringLiteral("M%1").arg(k), static_cast<double>(k) + 0.5);
  axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
  // Names that do not fit side by side stand upright: a category narrower
  // than its name shows only "...". The plot takes the view's width less the
  // probability axis and the margins.
  const int labelWidth =
      QFontMetrics(axisX->labelsFont()).horizontalAdvance(QStringLiteral("M%1").arg(form_.Chart.size() - 1)) + 12;
  // The last name has the most digits and stands for the widest. Forty names of 35 pixels need
  // 1400, more than the 980 left in a view 1100 wide, so they are turned.
  if (static_cast<qsizetype>(form_.Chart.size()) * labelWidth > chartView_->width() - 120) axisX->setLabelsAngle(-90);
  axisX->setRange(-0.5, static_cast<double>(form_.Chart.size()) - 0.5);
  axisX->setTitleText(QStringLiteral("маркировка"));
  QAbstractAxis* axisY = nullptr;
  if (log) {
    auto* logAxis = new QLogValueAxis;
    logAxis->setBase(10);
    logAxis->setLabelFormat(QStringLiteral("%g"));
    // Both ends stay positive, as a logarithm needs. With no positive value at all bottom is 0.5,
    // and the range becomes 0.5 to 1.
    logAxis->setRange(bottom, top > 0 ? top * 2 : 1);
    axisY = logAxis;
  } else {
    auto* valueAxis = new QValueAxis;
    // Five percent of headroom above the highest interval, and 0 to 1 when everything is 0.
    valueAxis->setRange(0, top > 0 ? top * 1.05 : 1);
    axisY = valueAxis;
  }
  axisY->setObjectName("ProbabilityAxis");
  axisY->setTitleText(QStringLiteral("вероятность"));
  // The axes join the chart before the series do, since a series can only be attached to an axis
  // its chart already has.
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  // Strokes are added before the points, so that the points are drawn over them.
  for (QLineSeries* bar : bars) {
    chart->addSeries(bar);
    bar->attachAxis(axisX);
    bar->attachAxis(axisY);
    QPen pen(Qt::black);
    pen.setWidth(2);
    bar->setPen(pen);
    // Each stroke is a series of its own and would otherwise put an unnamed entry per marking into
    // the legend.
    for (QLegendMarker* marker : chart->legend()->markers(bar)) marker->setVisible(false);
  }
  for (QScatterSeries* series : {exact, mean}) {
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
  }
}

void ExactWindow::Compare() {
  qt::RunHandler(this, [this] {
    // Read on this thread before the dialog exists, so a bad field is reported without any
    // progress shown.
    const ExactForm::Job job = form_.Prepare();
    // The work runs on its own thread (and the replications on theirs);
    // this thread keeps the dialog alive and reads the count done.
    std::atomic<bool> cancel{false}, finished{false};
    std::atomic<std::int64_t> done{0};
    std::optional<ExactForm::Outcome> outcome;
    std::optional<std::string> failure;
    QProgressDialog dialog(QStringLiteral("Прогоны: 0 из %1").arg(job.settings.replications), QStringLiteral("Отмена"),
                           0, static_cast<int>(job.settings.replications), this);
    dialog.setObjectName("ReplicationProgress");
    dialog.setWindowTitle(Text(form_.Form.Caption));
    qt::MakeRoomForTitle(dialog);
    // The bar's text as in the simulation window's progress.
    auto* bar = new QProgressBar(&dialog);
    bar->setObjectName("ReplicationProgressBar");
    dialog.setBar(bar);
    // Keeps the user from editing the study or starting a second comparison in the program's other
    // windows while the worker reads the study.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(300);
    // By default the dialog resets and hides itself once the value reaches the maximum, which can
    // happen before the worker has finished.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    {
      // An exception leaving a thread's function would end the program, so a UserError crosses
      // over as text and is thrown again below. The closing brace of this block joins the thread.
      std::jthread worker([&] {
        try {
          outcome = form_.Compute(
              job, [&] { return !cancel.load(); }, [&](std::int64_t n) { done = n; });
        } catch (const UserError& e) {
          failure = e.what();
        }
        finished = true;
      });
      while (!finished) {
        // Stays 0 during the exact solve, as only the replications report a count.
        const std::int64_t n = done.load();
        // Once cancelled the dialog stays as it is: a value set after the
        // cancel would show it again while the replications wind down.
        if (!cancel) {
          dialog.setValue(static_cast<int>(n));
          dialog.setLabelText(QStringLiteral("Прогоны: %1 из %2").arg(n).arg(job.settings.replications));
          bar->setFormat(qt::PercentText(static_cast<double>(n) / static_cast<double>(job.settings.replications)));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The worker does not look at the dialog: its callback polls this flag, and the loop goes
        // on until the worker has wound down and set finished.
        if (dialog.wasCanceled()) cancel = true;
        // processEvents returns at once when nothing is pending; the pause keeps the loop from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    dialog.close();
    // Asks the flag and not the dialog, since closing a progress dialog counts as cancelling it.
    // It comes before the failure because a stopped computation ends in a UserError too, which the
    // user need not see. A cancel noticed just as the work ends drops a finished outcome as well.
    if (cancel) {
      form_.ShowCancelled();
      return;
    }
    if (failure) throw UserError(*failure);
    // Neither cancelled nor failed, so the worker has filled the outcome.
    form_.Show(*outcome);
  });
  // Needed after a cancel too, when the form's note has changed.
  binding_->Refresh();
}

}  // namespace petrilab
