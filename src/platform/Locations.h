#pragma once

#include <QString>

// Per-user file locations, read from the XDG variables at each call so that tests can point
// them at temporary folders.
namespace Locations {
QString settingsFile();   // $XDG_CONFIG_HOME/Kestrova/Kestrova.conf
QString debugLogFile();   // $XDG_STATE_HOME/Kestrova/Kestrova_debug.log
QString cacheFolder();    // $XDG_CACHE_HOME/Kestrova
QString defaultRecordFolder(); // the user's video folder, ending in "/"
// $XDG_RUNTIME_DIR/Kestrova; the cache folder when there is no runtime folder.
QString privateRuntimeFolder();
}
