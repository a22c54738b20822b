#pragma once

#include <QString>
#include <QStringList>

// The program's arguments as one text split at single blanks, each piece lower-cased, so that
// "-DEBUG" matches and a doubled blank gives an empty piece that matches nothing.
QStringList switchPieces(const QStringList &arguments);

// "--help" (or "-h") and "--version" ask for a text instead of the window. They are read like
// the other switches (any letter case, pieces at single blanks); the first one given wins.
enum class InfoRequest { None, Help, Version };
InfoRequest infoRequest(const QStringList &arguments);

QString helpText();
QString versionText();
