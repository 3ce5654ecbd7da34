#pragma once
// What the configuration dialogs (setup, video, Glide and controller) share:
// the window's kind and place, the file each one reads, Accept's write of the
// main file followed by the per-game copy, and the one sequence of opening,
// Accept and Cancel that they all run.

#include "common/files.h"
#include "core/launch/config_set.h"
#include "widgets/dialog_context.h"
#include "widgets/dialog_controls.h"

#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace vexa {

// A fixed-size tool window, modal over its owner and centred on it, then moved
// as far as needed to lie wholly on the owner's screen (its top-left corner
// stays on the screen when the dialog is larger than it). It carries the front
// end's icon when the context has one.
void SetUpConfigDialog(QDialog* dialog, QWidget* owner, const QIcon& icon = {});

// The file the dialog reads for the selected game.
QString ConfigFileToRead(const DialogContext& context, ConfigFile file);

// Accept: `save` writes the main file at the path it is given (false and the
// system's reason on failure). On failure a message box over `dialog` names the
// file and the reason, unless `silent`; the old file stays as it was and false is
// returned so the dialog stays open. On success, with per-game settings on, the
// main file is copied over the selected game's copy.
bool SaveConfigFile(QWidget* dialog, const DialogContext& context, ConfigFile file,
                    const std::function<bool(const QString& path, QString* error)>& save, bool silent = false);

// A message box over `dialog` that says the file at `path` could not be read.
void SayFileUnread(QWidget* dialog, const QString& path);

// A dialog that edits one configuration file through a record. The dialog
// builds its controls, fills `fields_` (or overrides Settings and
// ShowSettings), then calls Open() last in its constructor; opening, Accept
// and Cancel run the same steps in every dialog, with the dialog's own steps
// in the hooks below. `Dialog` is the dialog's own class, for Show.
template <class Dialog, class Record>
class ConfigDialog : public QDialog {
 public:
  // The file reader: fills the record from the file; false when there is none
  // to read, or it could not be read.
  using Reader = ReadOutcome (*)(const QString& path, Record& record);

  // Opens the dialog modally over `context.Owner` and discards it on closing.
  // `more` goes to the dialog's constructor after the context.
  template <class... More>
  static void Show(const DialogContext& context, More&... more) {
    Dialog dialog(context, more...);
    dialog.exec();
  }

  // The record as the controls show it, and the controls set from a record.
  virtual Record Settings() const { return TakeRecord(fields_); }
  virtual void ShowSettings(const Record& record) { ShowRecord(fields_, record); }

  // Accept: takes the record from the controls, writes the main file (and the
  // per-game copy), runs the dialog's own last steps and closes. When the
  // dialog refuses the record, or the file cannot be written, nothing else
  // happens and false is returned: the dialog stays open, and a message box
  // says why (for a file that cannot be written, unless `silent`).
  bool Accept(bool silent = false) {
    const Record record = Settings();
    if (!ReadyToSave(record)) return false;
    const QDateTime now = QDateTime::currentDateTime();
    const bool saved = SaveConfigFile(
        this, context_, file_,
        [&](const QString& path, QString* error) { return Save(path, record, now, error); }, silent);
    if (!saved) return false;
    AfterSaving(silent);
    accept();
    return true;
  }

 protected:
  ConfigDialog(const DialogContext& context, ConfigFile file, Reader read, const QString& name, const QString& title)
      : QDialog(context.Owner), context_(context), file_(file), read_(read) {
    setObjectName(name);
    setWindowTitle(title);
  }

  // The opening, run last in the dialog's constructor: the dialog's first
  // steps; the file that applies to the selected game, read over
  // RecordToReadOver() and shown (without a file nothing is shown); the
  // dialog's last steps; then the window set up over its owner. A file there
  // that could not be read is said once the dialog shows.
  void Open() {
    PrepareOpening();
    Record record = RecordToReadOver();
    const QString path = ConfigFileToRead(context_, file_);
    const ReadOutcome read = read_(path, record);
    if (read) ShowSettings(record);
    if (read.kind == ReadOutcome::Unreadable) unreadFile_ = path;
    FinishOpening();
    SetUpConfigDialog(this, parentWidget(), context_.Icon);
  }

  // Over the dialog once it is on the screen, so that Accept, which would
  // write over the file, is the user's informed choice. A dialog never shown
  // (the start-up's rewrite) says nothing.
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    if (unreadFile_.isEmpty()) return;
    QTimer::singleShot(0, this, [this, path = std::exchange(unreadFile_, {})] { SayFileUnread(this, path); });
  }

  // The dialog's Accept and Cancel buttons; Cancel closes and changes nothing.
  void ConnectAcceptCancel(QPushButton* acceptButton, QPushButton* cancelButton) {
    connect(acceptButton, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  }

  DialogContext context_;
  std::vector<FieldBinding<Record>> fields_;

 private:
  // Opening: what comes before the file is read, the record the file is read
  // over (the designed state the controls show, unless the dialog says
  // otherwise), and what comes after it is shown.
  virtual void PrepareOpening() {}
  virtual Record RecordToReadOver() const { return Settings(); }
  virtual void FinishOpening() {}
  // Accept: whether the record may be written (a dialog that refuses says why),
  // how it is written to the main file's path, and what follows a good write.
  virtual bool ReadyToSave(const Record&) { return true; }
  virtual bool Save(const QString& path, const Record& record, const QDateTime& now, QString* error) = 0;
  virtual void AfterSaving(bool /*silent*/) {}

  const ConfigFile file_;
  const Reader read_;
  QString unreadFile_;  // to be said when the dialog shows
};

}  // namespace vexa
