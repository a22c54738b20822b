/*
 * Builds the fixed choice lists for the transcoding and language selectors, each function
 * returning a fresh QStringList in display order. The private list helper turns a brace list of
 * literals into a QStringList, so every call rebuilds its list and callers may change their copy
 * freely.
 */
#include "settings/OptionLists.h"

namespace {
// Each literal goes through fromLatin1, so entries must stay plain ASCII or Latin-1 text; the
// order is kept as written.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromLatin1(item);
    return out;
}
} // namespace

namespace OptionLists {
QStringList outputMethods() { return list({"http", "mmsh", "udp", "rtp"}); }
QStringList encapsulations()
{
    return list({"ts", "ps", "mpeg1", "asf", "ogg", "mp4", "mov", "wav", "raw"});
}
QStringList videoCodecs()
{
    return list({"mp1v", "mp2v", "mp4v", "DIV1", "DIV2", "DIV3", "H263", "h264", "I263", "WMV1",
                 "WMV2", "MJPEG", "theo"});
}
QStringList videoBitrates()
{
    return list({"16", "32", "64", "96", "128", "192", "256", "384", "512", "768", "1024", "2048",
                 "3072"});
}
QStringList videoScales() { return list({"0.25", "0.5", "0.75", "1", "1.25", "1.5", "1.75", "2"}); }
QStringList audioCodecs()
{
    return list({"mpga", "mp2a", "mp3", "mp4a", "a52", "vorb", "flac", "spx", "s16l", "fl32"});
}
QStringList audioBitrates() { return list({"16", "32", "64", "96", "128", "192", "256", "512"}); }
QStringList audioChannels() { return list({"1", "2", "4", "6"}); }
QStringList languages()
{
    return list({"English", "French", "Spanish", "German", "Italian", "Polish", "Swedish", "Danish",
                 "Norwegian"});
}
} // namespace OptionLists
