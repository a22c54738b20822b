#pragma once

#include <QString>

struct VlcInstallation
{
    QString directory; // empty when no player was found
    QString version;   // e.g. "3.0.24"; empty when unknown
};

// "VLC version 3.0.24 Vetinari (...)" and "VLC media player 3.0.20 Vetinari (revision ...)"
// -> the version number; empty for any other line.
QString vlcVersionFromBanner(const QString &firstLine);

// The first "vlc" on PATH and the version it reports.
VlcInstallation locateVlcOnPath();
