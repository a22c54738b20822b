#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// One recording on the receiver's disk, as its recording list (/web/movielist) names it.
struct ReceiverRecording
{
    QString serviceReference; // "1:0:0:0:0:0:0:0:0:0:" + the path: what deleting it names
    QString title;
    QString description;
    QString channelName;
    qint64 time = 0;        // when it began, seconds since the epoch (UTC)
    int lengthSeconds = -1; // -1: not known
    QString fileName;       // the full path on the receiver
    qint64 size = -1;       // bytes; -1: not known
};

// The Enigma2 pages about recordings, read as sent by either web interface, and the addresses
// that ask for them.
namespace MovieList {

// The recordings of a /web/movielist page in page order, texts decoded as every name is; a page
// cut short gives the entries it holds whole.
QList<ReceiverRecording> read(QByteArrayView page);

// The recording folders of a /web/getlocations page.
QStringList locations(QByteArrayView page);

// "M:SS" (minutes may pass 59) or "H:MM:SS" as seconds; -1 for anything else.
int lengthSeconds(const QString &text);

// The path and query asking for the recordings of a folder, for deleting one, and the web
// interface's file address of a recording; every value percent-encoded whole, so that no
// character of the receiver's names can end the value early or change the address.
QString listPath(const QString &folder);
QString deletePath(const QString &serviceReference);
QString filePath(const QString &receiverFileName);

} // namespace MovieList
