/*
 * Turns the program's arguments into a CommandLine, checking combinations only after the whole
 * list is read, and produces the help text and the --list output. FindGameRow resolves a --play
 * game against GameLine rows from the catalogue. It tries entry text, then romset, then game
 * number, and returns the first row that matches. CatalogueListing prints one tab-separated line
 * per catalogue row, always looking in the ROM folder so it can report presence.
 */
#include "core/command_line/command_line.h"

#include "common/numbers.h"
#include "core/catalogue/catalogue.h"

namespace vexa {

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine line;
  // Returns a copy of the line marked as Usage, so each error ends the parse at once.
  const auto usage = [&line](const QString& problem) {
    line.action = CommandLine::Action::Usage;
    line.problem = problem;
    return line;
  };
  bool list = false;
  bool play = false;
  bool help = false;
  bool version = false;
  // An unknown or stray argument returns inside this loop, before --help is looked at, so "--help
  // --bogus" is a usage error while "--help --play x --list" gives Help.
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--play")) {
      // The game may be anything a list line holds, a leading "-" too.
      if (play || i + 1 >= arguments.size()) return usage(QStringLiteral("--play needs one game"));
      play = true;
      line.game = arguments[++i];
    } else if (argument == QLatin1String("--list")) list = true;
    else if (argument == QLatin1String("--available")) line.availableOnly = true;
    else if (argument == QLatin1String("--cabinet")) line.cabinet = true;
    else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) help = true;
    else if (argument == QLatin1String("--version")) version = true;
    else if (argument.startsWith(u'-')) return usage(QStringLiteral("unknown option: %1").arg(argument));
    else return usage(QStringLiteral("unexpected argument: %1").arg(argument));
  }
  // Help and the version answer whatever else was asked.
  if (help) line.action = CommandLine::Action::Help;
  else if (version) line.action = CommandLine::Action::Version;
  else if (play && list) return usage(QStringLiteral("--play and --list do not go together"));
  else if (line.cabinet && (play || list)) return usage(QStringLiteral("--cabinet goes with no other option"));
  else if (play && line.availableOnly) return usage(QStringLiteral("--available goes with --list"));
  else if (play) line.action = CommandLine::Action::Play;
  else if (list) line.action = CommandLine::Action::List;
  else if (line.availableOnly) return usage(QStringLiteral("--available goes with --list"));
  // With no options the action stays at CommandLine's default; "--list --available" arrives here
  // as List with availableOnly set.
  return line;
}

QString UsageText(const QString& program) {
  return QStringLiteral(
             "Usage: %1 [OPTION]\n"
             "Picks, configures and starts the games of the Vexa arcade emulator.\n"
             "Without options the window opens.\n"
             "\n"
             "  --play GAME    start GAME as Play would and end when it ends; GAME is a\n"
             "                 list line's text, a romset or a game number\n"
             "  --list         print the games of the installed emulator release, one a line:\n"
             "                 number, title, romset and whether its ROM archive is present\n"
             "                 (yes, no, or - without a romset), separated by tabs\n"
             "  --available    with --list: only the games whose ROM archive is present\n"
             "  --cabinet      open the full-screen cabinet window, for a pad or a stick\n"
             "  --help         print this help and end\n"
             "  --version      print the program's version and end\n")
      .arg(program);
}

namespace {

// A field on one line, and nothing a terminal would take as a command (an
// escape sequence, a bell): tabs and line ends become spaces, every other
// control character (C0, DEL, C1) U+FFFD.
QString OneField(QString text) {
  // Replaces characters in place in the by-value copy: "a\tb" becomes "a b".
  for (QChar& c : text) {
    if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    else if (c.category() == QChar::Other_Control) c = QChar(QChar::ReplacementCharacter);
  }
  return text;
}

}  // namespace

qsizetype FindGameRow(const QList<GameLine>& rows, const QString& game) {
  const auto find = [&rows](const auto& matches) -> qsizetype {
    for (qsizetype i = 0; i < rows.size(); ++i) {
      if (matches(rows[i])) return i;
    }
    return -1;
  };
  const QString text = game.trimmed();
  // Surrounding whitespace is ignored, and a blank game matches nothing.
  if (text.isEmpty()) return -1;
  // Entry text wins over romset and number, and the first matching row wins: in the 26-row table,
  // romset "souledge" finds row 19, not 20.
  if (const qsizetype i = find([&](const GameLine& row) { return row.entryText == text; }); i >= 0) return i;
  if (const qsizetype i = find([&](const GameLine& row) {
        return row.hasRomset && row.romset.compare(text, Qt::CaseInsensitive) == 0;
      });
      i >= 0) {
    return i;
  }
  bool isNumber = false;
  // Only a whole integer goes on: "5.0" or "5x" fails toInt and matches nothing more.
  const int number = text.toInt(&isNumber);
  if (!isNumber) return -1;
  return find([&](const GameLine& row) {
    // HasLeadingNumber keeps "0" from matching unnumbered lines, whose GameNumber is 0; "12" finds
    // "12 Kikaioh (JP)" in the 26-row table.
    return HasLeadingNumber(row.entryText) && GameNumber(row.entryText) == number;
  });
}

QString CatalogueListing(const GameTable& table, const QString& romsFolder, bool availableOnly) {
  QString out;
  // The folder is always listed because every line reports presence; availableOnly still keeps
  // rows without a romset.
  for (const GameLine& row : CatalogueLines(table, romsFolder, true)) {
    if (availableOnly && row.hasRomset && !row.present) continue;
    const QString presence = !row.hasRomset ? QStringLiteral("-") : row.present ? QStringLiteral("yes") : QStringLiteral("no");
    // A line of gamelist.txt that starts with no number names no game number:
    // the number field stays empty and the title is the whole text.
    const bool numbered = HasLeadingNumber(row.entryText);
    // For "12 Kikaioh (JP)|KIKAIOH" with no archive this writes 12, Kikaioh (JP), KIKAIOH and no,
    // separated by tabs; an unnumbered line leaves the first field empty.
    out += (numbered ? QString::number(GameNumber(row.entryText)) : QString()) + u'\t' +
           OneField(numbered ? TitlePart(row.entryText) : row.entryText) + u'\t' + OneField(row.romset) + u'\t' +
           presence + u'\n';
  }
  return out;
}

}  // namespace vexa
