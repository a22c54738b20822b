// Finding the player: the first vlc on PATH and the version number from its first line, as the
// builds of different distributions print it.
#include "platform/VlcLocator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks two things: how the version is read from a banner line, and how the player is found on
// PATH together with the version it prints.
class TestPlayerLocator : public QObject
{
    Q_OBJECT

private slots:
    void versionFromFirstLine_data();
    void versionFromFirstLine();
    void locateOnPath_readsTheVersionItPrints_data();
    void locateOnPath_readsTheVersionItPrints();
};

// A banner comes in two forms, "... version X" and "... media player X". The expected version is
// the word that follows, with any suffix such as "-dev" kept. A line that is not a banner, and an
// empty line, must give an empty string instead of a guess.
void TestPlayerLocator::versionFromFirstLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("version");
    QTest::newRow("Debian 12") << QStringLiteral(
                                      "VLC version 3.0.24 Vetinari (3.0.24-rc1-0-g6de05adcba)")
                               << QStringLiteral("3.0.24");
    QTest::newRow("media player, revision")
        << QStringLiteral("VLC media player 3.0.20 Vetinari (revision 3.0.20-0-g6f0d0ab126b)")
        << QStringLiteral("3.0.20");
    QTest::newRow("older series") << QStringLiteral(
                                         "VLC version 2.2.2 Weatherwax (2.2.2-0-g6259d80)")
                                  << QStringLiteral("2.2.2");
    QTest::newRow("development build")
        << QStringLiteral(
               "VLC media player 4.0.0-dev Otto Chriek (revision 4.0.0-dev-22838-g8a2b5b1)")
        << QStringLiteral("4.0.0-dev");
    QTest::newRow("refusal as root")
        << QStringLiteral("VLC is not supposed to be run as root. Sorry.") << QString();
    QTest::newRow("a warning") << QStringLiteral("[00005616] main libvlc error: no plugins found")
                               << QString();
    QTest::newRow("second line") << QStringLiteral("Compiled by Debian buildd for bookworm on "
                                                   "Debian amd64 buildd (Oct 29 2026 16:32:46)")
                                 << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestPlayerLocator::versionFromFirstLine()
{
    QFETCH(QString, line);
    // QTEST compares the parsed result with the "version" column of the current row.
    QTEST(vlcVersionFromBanner(line), "version");
}

// Each row is what a fake player prints for --version. The banner may come after warnings, or may
// be missing altogether.
void TestPlayerLocator::locateOnPath_readsTheVersionItPrints_data()
{
    QTest::addColumn<QByteArray>("output"); // what the stand-in prints for --version
    QTest::addColumn<QString>("version");
    QTest::newRow("media player form")
        << QByteArray("VLC media player 3.0.20 Vetinari (revision 3.0.20-0-g6f0d0ab126b)\n"
                      "VLC version 3.0.20 Vetinari (3.0.20-0-g6f0d0ab126b)\nCompiled by buildd\n")
        << QStringLiteral("3.0.20");
    QTest::newRow("warning before the banner")
        << QByteArray("[000055d1] main libvlc warning: cannot open config\n"
                      "VLC version 3.0.24 Vetinari (3.0.24-rc1-0-g6de05adcba)\n")
        << QStringLiteral("3.0.24");
    QTest::newRow("no banner") << QByteArray("VLC is not supposed to be run as root. Sorry.\n")
                               << QString();
}

void TestPlayerLocator::locateOnPath_readsTheVersionItPrints()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, version);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile script(dir.filePath(QStringLiteral("vlc")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script answers only "--version" and exits with 2 otherwise, so any other call fails. The
    // quoted 'EOF' delimiter keeps "$" and backquotes in the output literal. Every row ends in a
    // newline so that EOF stands on a line of its own.
    script.write("#!/bin/sh\n[ \"$1\" = --version ] || exit 2\ncat <<'EOF'\n" + output + "EOF\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray oldPath = qgetenv("PATH");
    // The temporary folder is put first, so its fake player is found before any installed one.
    // PATH is restored before the QCOMPAREs, because a failing compare returns early and would
    // otherwise leave PATH changed.
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);
    const VlcInstallation found = locateVlcOnPath();
    qputenv("PATH", oldPath);
    // The result names the folder that holds the program, not the program file itself.
    QCOMPARE(found.directory, dir.path());
    QCOMPARE(found.version, version);
}

QTEST_GUILESS_MAIN(TestPlayerLocator)
#include "test_player_locator.moc"
