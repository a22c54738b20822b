// The private files that hand the player a stream address with credentials: where they go,
// who may read them, and that none is left behind.
#include "platform/Locations.h"
#include "platform/PlaylistFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr QFileDevice::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// In Qt the "User" bits describe the user running the program, which for files they own matches
// the owner bits. modeOf drops those bits, so the owner-only constants compare equal whoever runs
// the test.
constexpr QFileDevice::Permissions allButUser(0x7077); // the "User" bits repeat the owner's

QFileDevice::Permissions modeOf(const QString &path)
{
    return QFileInfo(path).permissions() & allButUser;
}
} // namespace

class TestPlayerPlaylist : public QObject
{
    Q_OBJECT

private slots:
    void runtimeFolder_data();
    void runtimeFolder();
    void playlist_isOwnerOnlyInAPrivateFolder();
    void playlists_goOnRequestAndWithTheirOwner();
    void folderThatCannotBeMade_isReported();
};

// The %T% placeholder is replaced with the test's temporary folder in both columns. The runtime
// folder is used only when it is an absolute path that exists. An empty, missing or relative value
// falls back to a folder under XDG_CACHE_HOME.
void TestPlayerPlaylist::runtimeFolder_data()
{
    QTest::addColumn<QString>("runtime"); // %T% a temporary folder that exists
    QTest::addColumn<QString>("expected");
    QTest::newRow("runtime folder") << QStringLiteral("%T%") << QStringLiteral("%T%/Kestrova");
    QTest::newRow("none") << QString() << QStringLiteral("%T%/cache/Kestrova");
    QTest::newRow("missing folder")
        << QStringLiteral("%T%/not-there") << QStringLiteral("%T%/cache/Kestrova");
    QTest::newRow("relative") << QStringLiteral("run") << QStringLiteral("%T%/cache/Kestrova");
}

void TestPlayerPlaylist::runtimeFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    // replace() changes the fetched copy in place. The "none" row sets the variable to an empty
    // value rather than unsetting it.
    qputenv("XDG_RUNTIME_DIR", runtime.replace(QStringLiteral("%T%"), dir.path()).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    const QString folder = Locations::privateRuntimeFolder();
    // Both variables are restored before the compare, so a failure does not change the environment
    // for later tests.
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("XDG_CACHE_HOME", oldCache);
    QCOMPARE(folder, expected.replace(QStringLiteral("%T%"), dir.path()));
}

void TestPlayerPlaylist::playlist_isOwnerOnlyInAPrivateFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Made by someone else's umask before: it is closed all the same.
    const QString folder = dir.filePath(QStringLiteral("Kestrova"));
    QVERIFY(QDir().mkpath(folder));
    // The folder is created open, with full access for the owner and read and search for group and
    // others. This checks that write() tightens an existing folder and not just one it makes
    // itself.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
    PlaylistFiles playlists(folder);

    QString error;
    const QByteArray content("#EXTM3U\nhttp://root:pw@127.0.0.1:8001/1:0:1:\n");
    // On failure write() returns an empty path and fills `error`. That is why `error` is printed
    // when the check fails.
    const QString path = playlists.write(content, &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    QCOMPARE(QFileInfo(path).absolutePath(), folder);
    QVERIFY(path.endsWith(QLatin1String(".m3u")));
    QCOMPARE(modeOf(path), ownerOnlyFile);
    QCOMPARE(modeOf(folder), ownerOnlyFolder);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);

    // Every start gets a file of its own.
    const QString second = playlists.write(content, &error);
    // Writing the same content twice must still give two different files, so one start cannot
    // overwrite another's playlist.
    QVERIFY(!second.isEmpty() && second != path);
}

// Removal happens either on request or when the PlaylistFiles object is destroyed. Either way,
// only files this object wrote are removed.
void TestPlayerPlaylist::playlists_goOnRequestAndWithTheirOwner()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Kestrova"));
    const QString stranger = folder + QStringLiteral("/stream-other.m3u");
    QString first, second, error;
    {
        PlaylistFiles playlists(folder);
        first = playlists.write("#EXTM3U\nhttp://a\n", &error);
        second = playlists.write("#EXTM3U\nhttp://b\n", &error);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QFile other(stranger);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        playlists.remove(first); // its player ended
        QVERIFY(!QFile::exists(first));
        QVERIFY(QFile::exists(second));
        // stranger sits in the same folder and has a playlist-like name, but this object did not
        // write it, so remove() leaves it alone.
        playlists.remove(stranger); // not one of ours
        QVERIFY(QFile::exists(stranger));
    } // the window goes
    // Leaving the scope destroys the object, which deletes `second`, the one file of its own still
    // left.
    QVERIFY(!QFile::exists(second));
    QVERIFY(QFile::exists(stranger));
}

// A regular file stands where a parent folder is needed, so the folder cannot be created. The
// error message must begin with the path involved, and that path starts with the blocking file.
void TestPlayerPlaylist::folderThatCannotBeMade_isReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    PlaylistFiles playlists(blocker + QStringLiteral("/Kestrova"));
    QString error;
    QVERIFY(playlists.write("#EXTM3U\nhttp://a\n", &error).isEmpty());
    QVERIFY2(error.startsWith(blocker), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestPlayerPlaylist)
#include "test_player_playlist.moc"
