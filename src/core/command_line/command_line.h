#pragma once
// What the front end's command line asks for. Without arguments the window
// opens as always; the options let another launcher list the games of the
// installed release, or learn what the program is.

#include <QString>
#include <QStringList>

namespace vexa {

struct GameLine;
struct GameTable;

struct CommandLine {
  enum class Action { Window, Play, List, Help, Version, Usage };
  Action action = Action::Window;
  QString game;                // --play GAME
  bool availableOnly = false;  // --list --available
  bool cabinet = false;        // --cabinet: the window opens as the cabinet
  QString problem;             // Usage: what was wrong, for standard error
};

// Reads the arguments after the program's name. An unknown option, a stray
// argument, --play without a game, --play with --list, --available
// without --list, or --cabinet with either asks for the usage (on standard
// error, exit status 2).
CommandLine ParseCommandLine(const QStringList& arguments);

// The usage, for --help and after a mistake; `program` is the name it was started by.
QString UsageText(const QString& program);

// The row that `game` names: its entry text, else its romset (without regard
// to case), else its game number; the first such row, -1 when none.
qsizetype FindGameRow(const QList<GameLine>& rows, const QString& game);

// One line per game of the table, in its order, tab-separated: the game
// number (empty for a line that starts with none), the title, the romset, and "yes" or "no" for whether its ROM archive
// is present ("-" for a line of gamelist.txt without a romset). With
// `availableOnly`, the lines the "List Only Available Roms" filter keeps.
// Tabs and line ends inside a field become spaces, so each game stays one line;
// any other control character becomes U+FFFD, so none reaches a terminal.
QString CatalogueListing(const GameTable& table, const QString& romsFolder, bool availableOnly);

}  // namespace vexa
