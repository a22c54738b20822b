#pragma once

#include <QString>

// Where a recording copied from the receiver goes on the PC. Names come from the receiver and
// are never trusted: a copy lands in the recording folder and nowhere else, and never on an
// existing file.
namespace CopyTarget {

// The ending of the file a copy is written to until it is complete.
inline constexpr QLatin1StringView PartialEnding{".part"};

// The file name for a recording of this path on the receiver: its last part, made safe by the
// recording file-name rules ("/", "\\", quotation marks, control characters become "_"), short
// enough for a number and the partial ending to be added. "Recording.ts" when nothing of it is
// left that names a file ("", ".", "..").
QString localName(const QString &receiverFileName);

// `name` in `folder` when neither it nor its partial file exists there, otherwise the first free
// "STEM (2).EXT", "STEM (3).EXT", ...: the path of a file no copy would overwrite.
QString freePath(const QString &folder, const QString &name);

} // namespace CopyTarget
