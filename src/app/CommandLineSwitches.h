#pragma once

#include <QString>
#include <QStringList>

// The program's arguments as one text split at single blanks, each piece lower-cased, so that
// "-DEBUG" matches and a doubled blank gives an empty piece that matches nothing.
QStringList switchPieces(const QStringList &arguments);
