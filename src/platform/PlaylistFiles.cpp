#include "platform/PlaylistFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

PlaylistFiles::~PlaylistFiles()
{
    for (const QString &path : std::as_const(m_written))
        QFile::remove(path);
}

QString PlaylistFiles::write(const QByteArray &content, QString *error)
{
    // The folder may have been made by someone else's umask: only its owner may look in.
    if (!QDir().mkpath(m_folder) ||
        !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = m_folder + QStringLiteral(": the folder cannot be made private");
        return {};
    }
    // Created 0600 and under a name nobody could have guessed beforehand.
    QTemporaryFile file(m_folder + QStringLiteral("/stream-XXXXXX.m3u"));
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return {};
    }
    const QString path = file.fileName();
    if (file.write(content) != content.size() || !file.flush()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        file.close();
        QFile::remove(path);
        return {};
    }
    file.close();
    m_written << path;
    return path;
}

void PlaylistFiles::remove(const QString &path)
{
    if (m_written.removeAll(path) > 0)
        QFile::remove(path);
}
