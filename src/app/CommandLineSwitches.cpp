#include "app/CommandLineSwitches.h"

QStringList switchPieces(const QStringList &arguments)
{
    QStringList pieces = arguments.join(QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString &piece : pieces)
        piece = piece.toLower();
    return pieces;
}
