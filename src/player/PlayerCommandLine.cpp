#include "player/PlayerCommandLine.h"

#include "connection/StreamPage.h"
#include "receiver/ReceiverUrl.h"

#include <QUrl>

namespace {

const QString Enigma1 = QStringLiteral("Enigma1");
const QString Enigma2 = QStringLiteral("Enigma2");

// Example: PMT 0064, video 00ff, audio 0100 and PCR 00ff with noPcrPid 0 give
// "/0,0064,00ff,0100,00ff"; a non-zero noPcrPid ends the path after the audio PID.
QString enigma1Path(const PlayerInputs &in, const QString &audioPid)
{
    QString path = QStringLiteral("/0,") + in.pmtPid + QLatin1Char(',') + in.videoPid +
                   QLatin1Char(',') + audioPid;
    if (in.noPcrPid == 0)
        path += QLatin1Char(',') + in.pcrPid;
    return path;
}

QString builtStreamUrl(const PlayerInputs &in, const QString &enigma1AudioPid)
{
    QString url = QStringLiteral("http://") + streamUserInfo(in);
    url += in.address + QLatin1Char(':') + in.port;
    if (in.firmware == Enigma1)
        url += enigma1Path(in, enigma1AudioPid);
    else if (in.firmware == Enigma2)
        url += QLatin1Char('/') + in.serviceRef;
    return url;
}

QString streamUrl(const PlayerInputs &in, const QString &enigma1AudioPid)
{
    const QString built = builtStreamUrl(in, enigma1AudioPid);
    // Enigma1, and Enigma2 without a receiver-named address, use the built text unchanged.
    if (in.firmware != Enigma2 || in.receiverStreamUrl.isEmpty())
        return built;
    // The address the fields give, written differently: the command line stays as it was.
    const QString named =
        StreamPages::withLogin(in.receiverStreamUrl, streamUserInfo(in), in.address);
    // When the two differ, the player gets the receiver's own address, carrying the stream login
    // put in by withLogin.
    return StreamPages::sameStream(named, built) ? built : named;
}

// The pieces after the stream-output option: the tray switch, the languages, the caching.
QStringList playerOptions(const PlayerInputs &in)
{
    QStringList options;
    // An empty or unknown version compares older than "0.9.0", so it gets no tray switch.
    if (playerVersionHasTrayOption(in.playerVersion))
        options << QStringLiteral("--no-qt-system-tray");
    // All four codes are joined even when some are empty: "deu", "eng", "", "" gives
    // "--audio-language=deu,eng,,".
    options << QStringLiteral("--audio-language=") + in.audioCodes[0] + QLatin1Char(',') +
                   in.audioCodes[1] + QLatin1Char(',') + in.audioCodes[2] + QLatin1Char(',') +
                   in.audioCodes[3];
    const QString caching = cachingOption(in.outputMethod, in.cachingValue);
    if (!caching.isEmpty())
        options << caching;
    if (!in.program.isEmpty())
        options << QStringLiteral("--program=") + in.program;
    return options;
}

bool knownFirmware(const QString &firmware)
{
    return firmware == Enigma1 || firmware == Enigma2;
}

QString startedLine(const char *which)
{
    return QStringLiteral("VLC Streaming started for VLC Player ") + QLatin1String(which);
}

} // namespace

// With its own stream login, the user info is left out only when both stream fields are empty;
// otherwise the web interface login is used only when authentication is on. Example: own login,
// empty user, password "x" still gives a user info with an empty user part.
QString streamUserInfo(const PlayerInputs &in)
{
    const bool own = in.ownStreamLogin;
    const QString &user = own ? in.streamUser : in.user;
    const QString &password = own ? in.streamPassword : in.password;
    if (own ? user.isEmpty() && password.isEmpty() : !in.authentication)
        return {};
    // Encoded as for every request to the receiver, so "@", ":", "/" or "#" in a password
    // cannot move the rest of the URL to another host or path.
    return ReceiverUrl::encodeCredential(user) + QLatin1Char(':') +
           ReceiverUrl::encodeCredential(password) + QLatin1Char('@');
}

QString playerProgram(const QString &playerFolder)
{
    return playerFolder + QStringLiteral("/vlc");
}

bool playerVersionHasTrayOption(const QString &version)
{
    return QString::compare(version, QStringLiteral("0.9.0"), Qt::CaseSensitive) >= 0;
}

QString cachingOption(const QString &outputMethod, const QString &cachingValue)
{
    // https shares the http caching option.
    if (outputMethod == QLatin1String("http") || outputMethod == QLatin1String("https"))
        return QStringLiteral(":http-caching=") + cachingValue;
    if (outputMethod == QLatin1String("mmsh"))
        return QStringLiteral(":mms-caching=") + cachingValue;
    if (outputMethod == QLatin1String("rtp"))
        return QStringLiteral(":rtp-caching=") + cachingValue;
    if (outputMethod == QLatin1String("udp"))
        return QStringLiteral(":udp-caching=") + cachingValue;
    return {};
}

QString watchStreamUrl(const PlayerInputs &in)
{
    // Transcoding without audio asks the receiver for no audio stream at all.
    const bool silent = in.transcode && in.noAudio;
    // Only enigma1Path uses the audio PID, so for Enigma2 "0000" changes nothing in the address.
    return streamUrl(in, silent ? QStringLiteral("0000") : in.audioPid);
}

QString recordStreamUrl(const PlayerInputs &in)
{
    // Recording always asks for the real audio PID, even when watching is set to transcode without
    // audio.
    return streamUrl(in, in.audioPid);
}

QStringList watchArguments(const PlayerInputs &in)
{
    if (!knownFirmware(in.firmware))
        return {};
    // Order matters: the stream address first, then the transcode sout only when transcoding, then
    // the shared player options.
    QStringList arguments{watchStreamUrl(in)};
    if (in.transcode)
        arguments << in.transcodeSout;
    return arguments + playerOptions(in);
}

QStringList recordArguments(const PlayerInputs &in)
{
    if (!knownFirmware(in.firmware))
        return {};
    // Recording always puts its sout after the address; the transcode settings play no part here.
    return QStringList{recordStreamUrl(in), in.recordSout} + playerOptions(in);
}

bool streamUrlHasCredentials(const QString &url)
{
    // Qt's tolerant parsing keeps the user information also of an address typed with a blank
    // or a letter in the port.
    const QUrl parsed(url);
    // Either part alone counts, so an address with only a password is reported too.
    return !parsed.userName().isEmpty() || !parsed.password().isEmpty();
}

QByteArray streamPlaylist(const QString &url)
{
    // A one-entry M3U: the header line, then the address as UTF-8, each ended by a line feed.
    return "#EXTM3U\n" + url.toUtf8() + '\n';
}

QString watchStartLogLine(const PlayerInputs &in)
{
    // Checks are ordered: 0.9.0 or later wins over firmware and authentication. Example: version
    // "0.8.6", Enigma1, authentication on and transcode on give "< v0.8.6i".
    if (playerVersionHasTrayOption(in.playerVersion))
        return startedLine("> v0.9.0");
    if (in.firmware == Enigma2 && in.authentication)
        return startedLine("< v0.9.0");
    if (in.firmware == Enigma1 && in.authentication)
        return startedLine(in.transcode ? "< v0.8.6i" : "< v0.8.6");
    return startedLine(in.transcode ? "> v0.8.6i" : "< v0.8.6i");
}

QString recordStartLogLine(const PlayerInputs &in)
{
    const QString prefix = QStringLiteral("VLC Streaming/Recording started for VLC Player ");
    // Same order as watchStartLogLine, but Enigma2 with authentication and transcoding make no
    // difference here: both fall to "< v0.8.6i".
    if (playerVersionHasTrayOption(in.playerVersion))
        return prefix + QStringLiteral("> v0.9.0");
    if (in.firmware == Enigma1 && in.authentication)
        return prefix + QStringLiteral("< v0.8.6");
    return prefix + QStringLiteral("< v0.8.6i");
}
