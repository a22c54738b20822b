#include "player/OutputChain.h"

#include <QHash>

QString transcodeSout(const TranscodeSettings &s)
{
    QString sout = QStringLiteral(":sout=#transcode{vcodec=") + s.videoCodec
                   + QStringLiteral(",vb=") + s.videoBitrate + QStringLiteral(",scale=") + s.videoScale;
    if (!s.noAudio)
        sout += QStringLiteral(",acodec=") + s.audioCodec + QStringLiteral(",ab=") + s.audioBitrate
                + QStringLiteral(",channels=") + s.audioChannels;
    sout += QStringLiteral("}:duplicate{dst=std{access=") + s.outputMethod + QStringLiteral(",mux=")
            + s.encapsulation + QStringLiteral(",dst=") + s.outputIp + QLatin1Char(':') + s.outputPort
            + QStringLiteral("}}");
    return sout;
}

namespace {

constexpr int MaxFileNameBytes = 255;

bool unsafeInFileName(QChar c)
{
    // Braces too: the player counts them to find where the nested option ends.
    static const QString reserved = QStringLiteral("/\\\"'<>:|?*{}");
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
           || reserved.contains(c);
}

QString safeChannelPart(const QString &channelName, int maxBytes)
{
    QString safe;
    safe.reserve(channelName.size());
    int bytes = 0;
    for (qsizetype i = 0; i < channelName.size(); ++i) {
        QString piece = channelName.at(i);
        if (channelName.at(i).isHighSurrogate() && i + 1 < channelName.size()
            && channelName.at(i + 1).isLowSurrogate())
            piece += channelName.at(++i);
        else if (channelName.at(i).isSurrogate() || unsafeInFileName(channelName.at(i)))
            piece = QStringLiteral("_");
        const int pieceBytes = int(piece.toUtf8().size());
        if (bytes + pieceBytes > maxBytes)
            break;
        safe += piece;
        bytes += pieceBytes;
    }
    return safe;
}

// One level of the player's option escaping: a backslash before \\, " and '.
QString escapedOnce(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return text;
}

// The path sits two option chains deep (duplicate's dst holds the std chain), and the player
// takes one level of escapes off at each, so it is escaped twice (measured with VLC 3.0: a
// path escaped once is cut at its first quotation mark).
QString escapedForOption(const QString &text)
{
    return escapedOnce(escapedOnce(text));
}

} // namespace

QString safeFileNamePart(const QString &text, int maxBytes)
{
    return safeChannelPart(text, maxBytes);
}

QString recordingFileName(const QString &channelName, const QDateTime &now)
{
    const QString stamp = QLatin1Char('_') + now.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('_')
                          + now.toString(QStringLiteral("HHmmss")) + QStringLiteral(".ts");
    const QString prefix = QStringLiteral("Recording_");
    const int room = MaxFileNameBytes - int(prefix.size()) - int(stamp.toUtf8().size());
    return prefix + safeChannelPart(channelName, room) + stamp;
}

bool recordFolderFitsOption(const QString &folder)
{
    // Braces cannot be escaped in the player's options; balanced ones nest harmlessly.
    int depth = 0;
    for (const QChar c : folder) {
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && --depth < 0)
            return false;
    }
    return depth == 0;
}

QString recordSout(const QString &folder, const QString &channelName, const QDateTime &now)
{
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return QStringLiteral(":sout=#duplicate{dst=std{access=file,mux=ts,dst=\"")
           + escapedForOption(dir + recordingFileName(channelName, now)) + QStringLiteral("\"}}");
}

QString languageCode(const QString &name, const QString &previous)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("English"), QStringLiteral("en")}, {QStringLiteral("French"), QStringLiteral("fr")},
        {QStringLiteral("Spanish"), QStringLiteral("es")}, {QStringLiteral("German"), QStringLiteral("de")},
        {QStringLiteral("Italian"), QStringLiteral("it")}, {QStringLiteral("Polish"), QStringLiteral("pl")},
        {QStringLiteral("Norwegian"), QStringLiteral("no")}, {QStringLiteral("Swedish"), QStringLiteral("sv")},
        {QStringLiteral("Danish"), QStringLiteral("da")},
    };
    return codes.value(name, previous);
}
