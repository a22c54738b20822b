#pragma once

#include <QString>

struct VlcInstallation
{
    QString directory; // empty when no player was found
    QString version;   // e.g. "3.0.24"; empty when unknown
};

// "VLC version 3.0.24 Vetinari (3.0.24-0+deb12u1)" -> "3.0.24"
QString vlcVersionFromBanner(const QString &firstLine);

// The first "vlc" on PATH and the version it reports.
VlcInstallation locateVlcOnPath();
