#include "desktop/tree/tree_window.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "desktop/qt/file_dialogs.h"
#include "desktop/qt/grid_view.h"
#include "desktop/qt/show_controls.h"
#include "desktop/qt/window_binding.h"

namespace petrilab {

TreeWindow::TreeWindow(TreeForm& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("Form2");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  speedButton1_ = new QPushButton(this);
  speedButton1_->setObjectName("SpeedButton1");
  speedButton1_->setMinimumHeight(41);
  layout->addWidget(speedButton1_);
  staleNote_ = new QLabel(this);
  staleNote_->setObjectName("StaleNote");
  staleNote_->setContentsMargins(6, 2, 6, 2);
  qt::LookOutdated(*staleNote_);
  layout->addWidget(staleNote_);

  qt::GridLook look;
  look.cellColour = qt::MoneyGreenColour;
  look.scrollBars = true;
  stringGrid1_ = new qt::GridTable(form_.StringGrid1, look, this);
  stringGrid1_->setObjectName("StringGrid1");
  layout->addWidget(stringGrid1_, 1);

  connect(speedButton1_, &QPushButton::clicked, this,
          [this] { qt::RunHandler(this, [this] { form_.SpeedButton1Click(); }); });

  // The table exports itself as CSV; the tree also as a Graphviz digraph.
  auto* exportDot = new QAction(QStringLiteral("Экспорт DOT…"), this);
  exportDot->setObjectName("ExportDotAction");
  connect(exportDot, &QAction::triggered, this, [this] {
    QString path =
        qt::SaveFileName(this, QStringLiteral("Экспорт DOT"), QString(), QStringLiteral("Graphviz DOT (*.dot *.gv)"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".dot");
    qt::RunHandler(this, [this, file = path.toStdString()] { form_.ExportDot(file); });
  });
  stringGrid1_->AddContextAction(exportDot);

  binding_ = new qt::WindowBinding(form_.Form, *this, [this] { RefreshControls(); });
  resize(745, 705);
  RefreshControls();
}

void TreeWindow::RefreshControls() {
  qt::Apply(*speedButton1_, form_.SpeedButton1);
  qt::Apply(*staleNote_, form_.StaleNote);
  stringGrid1_->Refresh();
  // Wide enough for every column and the vertical scroll bar whenever the
  // columns change; the user may resize freely in between.
  const int width = stringGrid1_->FullSize().width() + stringGrid1_->verticalScrollBar()->sizeHint().width();
  if (width != fittedWidth_) {
    fittedWidth_ = width;
    resize(width, height());
  }
}

}  // namespace petrilab
