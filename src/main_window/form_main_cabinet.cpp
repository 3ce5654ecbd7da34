// The main window as the cabinet window's host: the game list and selection it
// shares, the records and renderer it asks for, and Play with the cabinet in
// front. Also the two commands that reach the cabinet.
#include "main_window/form_main.h"

#include "common/settings_store.h"
#include "core/frontend/frontend_settings.h"
#include "widgets/pad_navigation.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

namespace vexa {

void formMain::BuildCabinetCommands() {
  mnuGamesCabinet = new QAction(QStringLiteral("&Cabinet Mode"), this);
  mnuGamesCabinet->setObjectName(QStringLiteral("mnuGamesCabinet"));
  mnuGamesCabinet->setShortcut(QKeySequence(Qt::Key_F11));
  connect(mnuGamesCabinet, &QAction::triggered, this, &formMain::CabinetRequested);
  mnuGames->insertAction(mnuGamesRecent->menuAction(), mnuGamesCabinet);
  mnuGames->insertSeparator(mnuGamesRecent->menuAction());

  mnuOptions->addSeparator();
  mnuOptionsStartCabinet = mnuOptions->addAction(QStringLiteral("Start in Ca&binet Mode"));
  mnuOptionsStartCabinet->setObjectName(QStringLiteral("mnuOptionsStartCabinet"));
  mnuOptionsStartCabinet->setCheckable(true);
  mnuOptionsStartCabinet->setChecked(ReadOn(settings_, kStartInCabinet).value_or(false));
  connect(mnuOptionsStartCabinet, &QAction::toggled, this, [this](bool on) {
    WriteOn(settings_, kStartInCabinet, on);
    settings_.Sync();
  });
}

QAbstractItemModel* formMain::GameListModel() { return cmbGames->model(); }

QItemSelectionModel* formMain::GameListSelection() { return cmbGames->selectionModel(); }

Joysticks* formMain::joysticks() const { return pad_->joysticks(); }

PlayRecord formMain::SelectedRecord() const {
  const int line = SelectedLine();
  return line >= 0 && line < records_.size() ? records_[line] : PlayRecord{};
}

QPushButton* formMain::RendererOption(Renderer renderer) const {
  switch (renderer) {
    case Renderer::Direct3D: break;
    case Renderer::OpenGL: return Option2;
    case Renderer::Glide: return Option3;
  }
  return Option1;
}

Renderer formMain::SelectedRenderer() const {
  return Option3->isChecked() ? Renderer::Glide : Option2->isChecked() ? Renderer::OpenGL : Renderer::Direct3D;
}

bool formMain::RendererAvailable(Renderer renderer) const { return RendererOption(renderer)->isEnabled(); }

void formMain::SelectRenderer(Renderer renderer) {
  // As a click on the option does: it installs the renderer's plug-in.
  if (RendererAvailable(renderer)) RendererOption(renderer)->click();
}

void formMain::CabinetShown(bool shown) {
  if (shown == cabinetShown_) return;
  if (shown) {
    CloseFind();  // the cabinet shows the whole list
    tmrImages->stop();
    cabinetShown_ = true;
    hide();
  } else {
    cabinetShown_ = false;
    if (previewStale_) ShowPreview();
    else if (ShotList.size() > 1 && tmrImages->interval() > 0) tmrImages->start();
    show();
    raise();
    activateWindow();
  }
}

PlayOutcome formMain::PlaySelected(QWidget* window, const std::function<void(const QString&)>& report) {
  // As pressing "Play": nothing while it is disabled (no emulator, no game).
  if (!Command1->isEnabled()) return {};
  playWindow_ = window ? window : this;
  report_ = report;
  const auto restore = qScopeGuard([this] {
    playWindow_ = this;
    report_ = nullptr;
  });
  return PlayEntry(SelectedEntryText(), SelectedKey());
}

}  // namespace vexa
