#pragma once
// Which pictures the preview shows for a game, and their decoding at the size
// they are shown at. No widgets: the main window only puts the result on screen.
//
// A game's single picture is "shots/<romset>.jpg"; its picture set is every
// ".jpg" in "shots/<romset>/". Names are matched without regard to case, as
// the ROM archives are.

#include "core/launcher/catalogue.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vexa {

// The game whose pictures stand in for game 20's in every release.
inline constexpr int kSubstitutePictureGame = 20;
inline constexpr char kSubstituteRomset[] = "souledgc";

struct PreviewPlan {
  // The paths the selection loads, in order: the single picture, game 20's
  // substitute, the set's first picture. The last one that loads is shown.
  QStringList loads;
  // The picture set, sorted by name; a slide show when it holds more than one.
  QStringList shotList;
};

// What the preview loads for the list line `entryText`.
PreviewPlan PlanPreview(const GameTable& table, const QString& entryText, const QString& appPath);

// The path of `name` in `folder` (which ends in the separator): the exact name
// when something exists there, else the one entry whose name differs only in
// case, else the exact name (which then does not exist).
QString PathIgnoringCase(const QString& folder, const QString& name);

// Every file in the folder whose name ends in ".jpg" in any case, as full paths,
// sorted by name (case ignored, runs of digits by their value: "2" before "10").
// Empty for a missing folder or one that cannot be listed.
QStringList ListShots(const QString& folder);

// True when the file may be shown: not empty, of a format Qt reads (whatever
// its name says), and, for a JPEG or a PNG, not cut short before its end.
bool LooksLoadable(const QString& path);

// The last of `paths` that LooksLoadable; empty when none does.
QString LastLoadable(const QStringList& paths);

// The picture decoded at `size` (its natural size when `size` is empty): a
// JPEG is decoded at a reduced scale instead of whole and then shrunk. A null
// image when the file is missing, unreadable, damaged or truncated.
QImage DecodePreview(const QString& path, const QSize& size);

}  // namespace vexa
