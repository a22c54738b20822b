#pragma once

#include <QDateTime>
#include <QString>

// A snapshot of the "Transcoding" tab.
struct TranscodeSettings
{
    QString outputMethod, outputIp, outputPort, encapsulation;
    QString videoCodec, videoBitrate, videoScale;
    QString audioCodec, audioBitrate, audioChannels;
    bool noAudio = false;
};

// ":sout=#transcode{...}:duplicate{dst=std{access=...,mux=...,dst=IP:PORT}}"; the audio
// parameters are left out with "No Audio".
QString transcodeSout(const TranscodeSettings &settings);

// The recording file's name: "Recording_" + channel + "_ddMMyyyy_HHmmss.ts". The channel name
// has every character a file name cannot safely hold replaced by "_" and is cut so that the
// whole name stays within 255 bytes; it can never leave the folder.
QString recordingFileName(const QString &channelName, const QDateTime &now);

// The rule of that name's channel part, for any text that becomes part of a file name: every
// character a file name cannot safely hold ("/", "\\", quotation marks, control characters,
// ...) becomes "_", and the text is cut whole characters at a time to `maxBytes` of UTF-8.
QString safeFileNamePart(const QString &text, int maxBytes);

// ":sout=#duplicate{dst=std{access=file,mux=ts,dst="FOLDER/FILE"}}". The folder gets a
// trailing "/" when it lacks one; '"', "'" and '\' in it are escaped for the player's option
// parser, once for each of the two chains the path is nested in.
QString recordSout(const QString &folder, const QString &channelName, const QDateTime &now);

// False when the folder's name cannot be passed in the recording option: braces that do not
// pair up would end the player's option early (they cannot be escaped).
bool recordFolderFitsOption(const QString &folder);

// The player's ISO 639-1 code of a language name of the lists, or `previous` for any other
// name (an unknown name keeps the code it had).
QString languageCode(const QString &name, const QString &previous);
