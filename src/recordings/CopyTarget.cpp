/*
 * Turns a receiver's recording path into a local file name, then finds a path in a folder that no
 * existing file, link or partial copy occupies. When the name is taken, numbers are tried upward
 * from 2 until one is free.
 */
#include "recordings/CopyTarget.h"

#include "player/OutputChain.h"

#include <QDir>
#include <QFileInfo>

namespace CopyTarget {

namespace {

// Room left in a name of 255 bytes for " (NNNN)" and the partial ending.
constexpr int NameBytes = 255 - 16;

// An empty name gives true as well, since the loop never runs, so it falls back like "." and "..".
bool onlyDots(const QString &name)
{
    for (const QChar c : name)
        if (c != QLatin1Char('.'))
            return false;
    return true;
}

} // namespace

QString localName(const QString &receiverFileName)
{
    const QString lastPart = receiverFileName.section(QLatin1Char('/'), -1);
    const QString safe = safeFileNamePart(lastPart, NameBytes);
    return onlyDots(safe) ? QStringLiteral("Recording.ts") : safe;
}

QString freePath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    auto taken = [&dir](const QString &candidate) {
        const QString path = dir.filePath(candidate);
        // A dangling link counts as taken: writing through it would land elsewhere.
        return QFileInfo(path).exists() || QFileInfo(path).isSymLink() ||
               QFileInfo(path + PartialEnding).exists() ||
               QFileInfo(path + PartialEnding).isSymLink();
    };
    if (!taken(name))
        return dir.filePath(name);
    // A dot at position 0 is not an ending: "rec.ts" becomes "rec (2).ts", while ".ts" becomes
    // ".ts (2)".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ending = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + ending;
        if (!taken(candidate))
            return dir.filePath(candidate);
    }
}

} // namespace CopyTarget
