#pragma once

#include <QStringList>

// The fixed choices of the transcoding and language lists, in the order they are shown.
namespace OptionLists {
QStringList outputMethods();
QStringList encapsulations();
QStringList videoCodecs();
QStringList videoBitrates();
QStringList videoScales();
QStringList audioCodecs();
QStringList audioBitrates();
QStringList audioChannels();
QStringList languages();
}
