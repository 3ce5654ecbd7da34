#pragma once
// Which pictures the preview shows for a game, and their decoding at the size
// they are shown at. No widgets: the main window only puts the result on screen.
//
// A game's single picture is "shots/<romset>.jpg"; its picture set is every
// ".jpg" in "shots/<romset>/". Names are matched without regard to case, as
// the ROM archives are.

#include "core/catalogue/catalogue.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vexa {

// The game whose pictures stand in for game 20's in every release.
inline constexpr int kSubstitutePictureGame = 20;
inline constexpr char kSubstituteRomset[] = "souledgc";

// The most pixels a picture may declare and still be decoded: four times a
// 12-megapixel photograph, with room to spare. The JPEG decoder's own buffers
// grow with the declared size (a progressive JPEG keeps six bytes a pixel),
// whatever the file really holds, so a larger picture is refused unread.
inline constexpr qint64 kMaxPreviewPixels = 50'000'000;

// The most bytes of application and comment segments (EXIF, colour profiles,
// comments) a JPEG may carry and still be shown: the JPEG reader keeps them in
// memory, comments twice over as text. A screenshot carries a few kilobytes.
inline constexpr qint64 kMaxPreviewMetadata = 4 * 1024 * 1024;

// What trying the pictures of one selection (or one slide-show tick) may cost
// in all before the preview gives up on the rest: the pixels the decoder was
// asked to make room for, and time. Only pictures that fail spend it without
// end: the first that decodes is shown.
inline constexpr qint64 kPreviewBudgetPixels = 2 * kMaxPreviewPixels;
inline constexpr qint64 kPreviewBudgetMs = 2000;

// A JPEG's layout as its markers tell it, read without decoding.
struct JpegLayout {
  QSize size;                // as the frame header declares it; invalid without one
  bool huffman = true;       // entropy-coded with Huffman tables, not arithmetic coding
  qint64 metadataBytes = 0;  // application and comment segments
  qint64 scanBytes = 0;      // entropy-coded data
  bool ended = false;        // the end marker follows the last scan
};

// Reads the markers of the JPEG at the device's position (its start marker).
// Unless `whole`, it stops at the frame header and skips the segments before
// it unread; otherwise it goes on through the scans to the end marker. It
// stops early when the metadata pass kMaxPreviewMetadata or the markers are
// broken.
JpegLayout ReadJpegLayout(QIODevice& device, bool whole);

// The names in folders, read once and again only when a folder changes (its
// modification time), for finding a name whatever its case without listing
// the folder at every look-up.
class FolderNames {
 public:
  // The path of `name` in `folder` (which ends in the separator): the exact
  // name when something is there, else the one entry whose name differs only
  // in case, else the exact name (which then does not exist).
  QString Resolve(const QString& folder, const QString& name);

 private:
  struct Listing {
    QDateTime modified;  // the folder's modification time when it was read
    bool settled = false;  // read long enough after that time to be trusted
    QHash<QString, QString> byFolded;  // case-folded name -> a name in the folder
    QSet<QString> exact;  // the names as they are
  };
  const Listing& Read(const QString& folder);
  QHash<QString, Listing> folders_;
};

struct PreviewPlan {
  // The pictures to show, best first: the set's pictures in order, then game
  // 20's substitute, then the game's single picture. The first that decodes is
  // the one shown.
  QStringList candidates;
  // The picture set, sorted by name; a slide show when it holds more than one.
  QStringList shotList;
};

// What the preview shows for the list line `entryText`. With `names`, the
// screenshot folder's names come from it instead of a fresh listing.
PreviewPlan PlanPreview(const GameTable& table, const QString& entryText, const QString& appPath,
                        FolderNames* names = nullptr);

// PathIgnoringCase through a fresh listing of the folder.
QString PathIgnoringCase(const QString& folder, const QString& name);

// Every file in the folder whose name ends in ".jpg" in any case, as full paths,
// sorted by name (case ignored, runs of digits by their value: "2" before "10").
// Empty for a missing folder or one that cannot be listed.
QStringList ListShots(const QString& folder);

// True when the file may be shown as far as its header tells: not empty, of a
// format Qt reads (whatever its name says), of at most kMaxPreviewPixels and,
// for a JPEG, with at most kMaxPreviewMetadata before its frame header. Reads
// only the header (a JPEG's segments before its frame header are skipped, not
// read), so that it may run on the window thread. Whether the rest of the
// file is whole only its decoding tells.
bool LooksLoadable(const QString& path);

// The position in `paths` of the first that LooksLoadable; -1 when none does.
qsizetype FirstLoadable(const QStringList& paths);

// How a picture fills the size it is decoded for: stretched to it, or as large
// as fits within it with its own shape kept (a tall game's picture stays tall).
enum class PreviewFit { Stretch, KeepAspect };

// The picture decoded at `size` (its natural size when `size` is empty), as
// `fit` says: a
// JPEG is decoded at a reduced scale instead of whole and then shrunk. A null
// image when the file is missing, unreadable, damaged, larger than
// kMaxPreviewPixels, or cut short (a JPEG without its end marker after its
// last scan; what follows the end does not matter). A JPEG is refused before
// any decoding when its metadata pass kMaxPreviewMetadata, when it is cut
// short, or when its scans hold too few bytes for the pixels it declares: the
// decoder would make room for all of them and fill what is missing with grey.
// `pixels`, when given, is set to the pixels the decoder was asked to make room
// for (0 when the file was refused before decoding).
QImage DecodePreview(const QString& path, const QSize& size, qint64* pixels = nullptr,
                     PreviewFit fit = PreviewFit::Stretch);

}  // namespace vexa
