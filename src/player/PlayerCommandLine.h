#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Everything a player start is built from, copied from the window at the moment of the start.
struct PlayerInputs
{
    QString firmware;            // "Enigma1" or "Enigma2"; anything else starts nothing
    bool authentication = false; // "WebIF authentication on/off"
    QString user, password;      // go into the URL percent-encoded
    // A stream login of its own replaces the web interface's; left empty, the stream address
    // carries none.
    bool ownStreamLogin = false;
    QString streamUser, streamPassword;
    QString address, port; // receiver host (without a web port) and its stream port
    QString videoPid, audioPid, pmtPid, pcrPid; // Enigma1 stream PIDs as read
    int noPcrPid = 0;                           // non-zero: the Enigma1 path leaves out the PCR PID
    QString serviceRef;                         // Enigma2 service reference, used unchanged
    // Enigma2: the address the receiver named for the channel (its user part is replaced by
    // the stream login) and its program number; empty: the address built from the fields.
    QString receiverStreamUrl;
    QString program;
    bool transcode = false;                     // "Transcode"
    bool noAudio = false;                       // "No Audio"
    QString transcodeSout;                      // ":sout=#transcode{...}"
    QString recordSout;                         // ":sout=#duplicate{...access=file...}"
    QString playerVersion;                      // e.g. "3.0.24"; empty when unknown
    std::array<QString, 4> audioCodes;
    QString outputMethod; // picks the caching option
    QString cachingValue; // milliseconds
};

// The player's program file in its folder.
QString playerProgram(const QString &playerFolder);

// True when the version text is "0.9.0" or later, compared as text, character code by
// character code: "0.8.6i" and "" are older, "0.9.10" and "1.0.2" are not.
bool playerVersionHasTrayOption(const QString &version);

// ":http-caching=1200" and the like for the output methods that have one (exact, case-sensitive
// names); empty text for any other method.
QString cachingOption(const QString &outputMethod, const QString &cachingValue);

// The stream login the stream address carries: "user:password@" percent-encoded so that no
// character of theirs can change the host, or empty text for none.
QString streamUserInfo(const PlayerInputs &in);

// "http://" [user ":" password "@"] address ":" port + the firmware's stream path.
QString watchStreamUrl(const PlayerInputs &in);
QString recordStreamUrl(const PlayerInputs &in);

// The player's arguments, one list entry per blank-separated piece of its command line; the
// text of each piece is kept whole (an option holding a blank stays one argument) and an empty
// caching option gives no argument. A program number comes last, as "--program=N". Empty for a
// firmware other than "Enigma1" and "Enigma2".
QStringList watchArguments(const PlayerInputs &in);
QStringList recordArguments(const PlayerInputs &in);

// True when the stream address carries a user name or password: such an address must not go on
// the command line, where every local user can read it.
bool streamUrlHasCredentials(const QString &url);

// A playlist that hands the player the stream address: "#EXTM3U" and the address, one line each.
QByteArray streamPlaylist(const QString &url);

// The debug-log line written right after a player start.
QString watchStartLogLine(const PlayerInputs &in);
QString recordStartLogLine(const PlayerInputs &in);
