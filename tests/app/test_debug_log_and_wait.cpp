// The debug log's line format and the cooperative wait.
#include "TestPlatform.h"

#include "app/DebugLog.h"

#include <QElapsedTimer>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

class TestDebugLogAndWait : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data();
    void lineFormat();
    void textIsWrittenUnchanged();
    void loggingOff_writesNothing();
    void nestedWaits_eachEndOnTheirOwnTimer_data();
    void nestedWaits_eachEndOnTheirOwnTimer();
    void wait_keepsHandlingEvents();
};

// Each row pairs a locale and a moment with the whole expected line: the locale's short date, " -
// ", a 24-hour hh:mm:ss time, " ### ", then the text. For 24 September 2009 at 17:13:05 the German
// row expects "24.09.09" and the US row "9/24/09", while the time part reads "17:13:05" in both,
// so only the date follows the locale.
void TestDebugLogAndWait::lineFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("expected");
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime afternoon(QDate(2009, 9, 24), QTime(17, 13, 5));
    QTest::newRow("German short date")
        << german << afternoon
        << QStringLiteral("24.09.09 - 17:13:05 ### Starting up the application....");
    QTest::newRow("US short date")
        << us << afternoon
        << QStringLiteral("9/24/09 - 17:13:05 ### Starting up the application....");
    // Hours before ten keep their leading zero; midnight is hour 00, not 12 or 24.
    QTest::newRow("early morning")
        << german << QDateTime(QDate(2009, 3, 4), QTime(5, 7, 9))
        << QStringLiteral("04.03.09 - 05:07:09 ### Starting up the application....");
    QTest::newRow("just after midnight")
        << us << QDateTime(QDate(2009, 3, 4), QTime(0, 0, 1))
        << QStringLiteral("3/4/09 - 00:00:01 ### Starting up the application....");
}

void TestDebugLogAndWait::lineFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, at);
    // QTEST checks the formatted line against the row's "expected" column, so each locale and
    // moment is checked with the same text.
    QTEST(debugLogLine(at, QStringLiteral("Starting up the application...."), locale), "expected");
}

void TestDebugLogAndWait::textIsWrittenUnchanged()
{
    QTemporaryDir dir;
    // The log lies in a "sub" folder that the fresh temporary directory does not have, yet the
    // file opens afterwards, so writing the log creates the missing folder.
    const DebugLog log(dir.filePath(QStringLiteral("sub/log.txt")));
    log.append(QStringLiteral("a ### b"));
    log.append(QStringLiteral("first\nsecond ü"));
    QFile file(log.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is read as raw bytes and split on '\n' only, so each appended line shows here with
    // its trailing '\r'. A line break inside the text is written as it stands: "first" has no
    // '\r', and "second" gets no date prefix.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last line end
    QVERIFY(lines.at(0).endsWith(" ### a ### b\r"));
    QVERIFY(lines.at(1).endsWith(" ### first"));
    // The ü of the appended text is stored as UTF-8 bytes.
    QCOMPARE(lines.at(2), QByteArray("second \xc3\xbc\r"));
}

void TestDebugLogAndWait::loggingOff_writesNothing()
{
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    // Without "-debug" on the command line, Debug_log writes nothing, and no log file comes into
    // being.
    window->Debug_log(QStringLiteral("not written"));
    QVERIFY(!QFile::exists(desktop.files().debugLogFile));
}

void TestDebugLogAndWait::nestedWaits_eachEndOnTheirOwnTimer_data()
{
    QTest::addColumn<int>("outerMs");
    QTest::addColumn<int>("innerMs");
    QTest::newRow("inner ends first") << 600 << 100;
    QTest::newRow("inner outlasts outer") << 150 << 500;
}

// Each row starts a second wait from inside the first, either ending before it or outlasting it,
// and checks that neither wait ends early.
void TestDebugLogAndWait::nestedWaits_eachEndOnTheirOwnTimer()
{
    QFETCH(int, outerMs);
    QFETCH(int, innerMs);
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    QElapsedTimer clock;
    qint64 innerEnded = -1;
    // A handler that runs during the outer wait and waits itself.
    QTimer::singleShot(50, window.get(), [&] {
        window->Wait(innerMs);
        innerEnded = clock.elapsed();
    });
    clock.start();
    window->Wait(outerMs);
    const qint64 outerEnded = clock.elapsed();
    QVERIFY(innerEnded >= 50 + innerMs);
    QVERIFY(outerEnded >= outerMs);
    // The outer routine resumes only after the inner handler has finished.
    QVERIFY(outerEnded >= innerEnded);
    // The upper bound allows 400 ms of slack beyond the later of the two ends. For the row with
    // 150 and 500, the outer wait must end at or after 550 ms and below 950 ms.
    QVERIFY2(outerEnded < std::max(outerMs, 50 + innerMs) + 400, qPrintable(QString::number(outerEnded)));
}

void TestDebugLogAndWait::wait_keepsHandlingEvents()
{
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    window->show();
    bool saved = false;
    // While the window waits, this handler types an address and clicks Command10. `saved` is true
    // only if the event loop ran the handler before Wait returned, and the address must then be
    // found under "DB IP" in the settings file.
    QTimer::singleShot(100, window.get(), [&] {
        window->Text2->setText(QStringLiteral("10.0.0.7"));
        window->Command10->click();
        saved = true;
    });
    QElapsedTimer clock;
    clock.start();
    window->Wait(400);
    QVERIFY(clock.elapsed() >= 400);
    QVERIFY(saved);
    SettingsStore settings(desktop.files().settingsFile);
    QCOMPARE(settings.value(QStringLiteral("DB IP")), QStringLiteral("10.0.0.7"));
}

QTEST_MAIN(TestDebugLogAndWait)
#include "test_debug_log_and_wait.moc"
