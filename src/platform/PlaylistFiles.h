#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Owner-only files that hand the player what must not stand on its command line (every local
// user can read a command line). Each file is removed on request, and any left are removed
// when this object goes.
class PlaylistFiles
{
public:
    explicit PlaylistFiles(QString folder) : m_folder(std::move(folder)) {}
    ~PlaylistFiles();
    PlaylistFiles(const PlaylistFiles &) = delete;
    PlaylistFiles &operator=(const PlaylistFiles &) = delete;

    // Writes `content` to a new file of mode 0600 in the folder (made 0700), named "*.m3u"
    // so the player reads it as a playlist. Its path, or empty text and `error` saying why.
    QString write(const QByteArray &content, QString *error);
    void remove(const QString &path);

private:
    QString m_folder;
    QStringList m_written;
};
