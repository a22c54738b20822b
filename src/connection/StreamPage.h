#pragma once

#include <QByteArrayView>
#include <QString>

// The receiver's own address for a channel's stream, read from the playlist its web interface
// writes for "/web/stream.m3u?ref=REF&name=NAME":
//
//   #EXTM3U
//   #EXTVLCOPT:http-reconnect=true
//   #EXTINF:-1,Das Erste HD
//   #EXTVLCOPT:program=10301
//   http://[user part@]host:port/1:0:19:283D:3FB:1:C00000:0:0:0:
//
// The older web interface writes "#EXTVLCOPT--http-reconnect=true", no program line and the
// reference as it was sent.
struct StreamPage
{
    bool found = false; // a playlist with an address in it
    QString url;        // the first line that begins with "http", as written
    QString program;    // the program number (digits only), or empty
};

namespace StreamPages {

StreamPage read(QByteArrayView body);

// "/web/stream.m3u?ref=REF&name=NAME". The reference keeps its "%3A" and ":" as they are (the
// receiver decodes it as it decodes "sRef"); everything that could end the value is encoded.
QString requestPath(const QString &reference, const QString &channelName);

// A reference of a channel with alternative sources ("1:134:..."), in either form a list gives.
bool isAlternative(const QString &reference);

// The reference the address plays: its path without the leading "/", percent-decoded.
QString referenceOf(const QString &url);

// The host the address names, without user part and port; empty when there is none.
QString hostOf(const QString &url);

// The address for the player: its user part replaced by `userInfo` ("user:password@", already
// encoded, or empty text for none). Scheme, host, port and path stay exactly as the receiver
// wrote them. A login goes only to `receiverHost`: an address on another host gets none.
QString withLogin(const QString &url, const QString &userInfo, const QString &receiverHost);

// Whether two addresses name the same stream: scheme, host, port and the reference after
// percent-decoding ("1%3A0%3A19" and "1:0:19" are one reference); user parts do not count.
bool sameStream(const QString &a, const QString &b);

// The address with its password replaced by `placeholder`, for the log.
QString forLog(const QString &url, const QString &placeholder);

} // namespace StreamPages
