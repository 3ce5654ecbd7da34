#pragma once
// What the full-screen cabinet window asks of the window that owns the game
// list. The two show one list with one selection (the cabinet views the same
// model), so that a game chosen in either is the one the other shows, Play
// starts and shut-down remembers; favourites, the order and the renderer stay
// the owner's, and the cabinet only asks for them to change.

#include "core/records/game_records.h"
#include "core/launch/renderer_choice.h"
#include "platform/platform.h"

#include <QString>

#include <functional>

class QAbstractItemModel;
class QItemSelectionModel;
class QWidget;

namespace vexa {

class Joysticks;
class SettingsStore;
struct GameTable;

// What a start of a game came to.
struct PlayOutcome {
  bool started = false;     // the emulator runs
  bool failed = false;      // it printed an error, which was reported
  bool bezelShown = false;  // the bezel framed the game, and has closed since
  ProgramEnded ended;       // tells when the emulator ends; null where nothing does
};

class CabinetHost {
 public:
  virtual ~CabinetHost() = default;

  // The game list: one row a shown line, its display text the entry text, its
  // decoration the favourite's star; and the selection both windows share.
  virtual QAbstractItemModel* GameListModel() = 0;
  virtual QItemSelectionModel* GameListSelection() = 0;
  // What the preview of the selected line reads.
  virtual const GameTable& gameTable() const = 0;
  virtual QString AppFolder() const = 0;
  virtual SettingsStore& settings() = 0;
  // The joysticks; null where there are none to read.
  virtual Joysticks* joysticks() const = 0;

  // The selected game's record; an empty one when none is selected.
  virtual PlayRecord SelectedRecord() const = 0;
  virtual void ToggleFavourite() = 0;
  virtual GameOrder Order() const = 0;
  virtual void SetGameOrder(GameOrder order) = 0;
  virtual bool FavouritesOnly() const = 0;
  virtual void SetFavouritesOnly(bool on) = 0;

  virtual Renderer SelectedRenderer() const = 0;
  // Whether the renderer's plug-in is there to choose.
  virtual bool RendererAvailable(Renderer renderer) const = 0;
  virtual void SelectRenderer(Renderer renderer) = 0;

  // The cabinet takes over the screen (the owner's window hides, its find
  // field closes and its preview rests) or gives it back.
  virtual void CabinetShown(bool shown) = 0;
  // Starts the selected game as Play does, with `window` in front: its input
  // waits while the emulator starts, the bezel opens over it, and what Play
  // would say in a box goes to `report`. With the "Close Frontend" switch on,
  // the front end closes once the game runs, `window` with it.
  virtual PlayOutcome PlaySelected(QWidget* window, const std::function<void(const QString&)>& report) = 0;
  // Ends the front end as closing its window does, keeping the state.
  virtual void CloseFrontEnd() = 0;
};

}  // namespace vexa
