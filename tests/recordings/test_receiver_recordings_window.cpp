// The "Receiver recordings" tab against the simulated receiver: the folders and recordings of
// both Enigma2 web interfaces, sorting, playing through the file address (with the login only
// in the owner-only playlist), copying (progress, cancel, a dropped connection taken up again,
// byte for byte, never over a file, names from the receiver kept inside the folder) and
// deleting after the user said yes. The player is the stand-in that writes down its arguments.
#include "../player/PlayerRig.h"

#include "recordings/RecordingsTab.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

using namespace playertest;
using receiversim::Fault;
using receiversim::FaultKind;
using receiversim::Recording;
using receiversim::WebInterface;

namespace {

// This program's receivers: 127.0.20.x.
SimulatorPlace place()
{
    return {QStringLiteral("127.0.20.%1"), 1, {}};
}

const QString Tagesschau =
    QStringLiteral("/media/hdd/movie/20241114 1957 - Das Erste HD - Tagesschau.ts");
const QString Alpen =
    QStringLiteral("/media/hdd/movie/20241108 2012 - 3sat HD - Wildes Österreich_ Die Alpen.ts");
const QString HeuteShow = QStringLiteral("/media/usb/movie/20241101 2200 - ZDF HD - heute-show.ts");

Recording recording(const QString &fileName, const QString &title, const QString &channel,
                    qint64 time, int length, qint64 size)
{
    Recording r;
    r.fileName = fileName;
    r.title = title;
    r.channelName = channel;
    r.time = time;
    r.lengthSeconds = length;
    r.size = size;
    return r;
}

// Two recordings in the first folder (the newer one smaller), one in the second.
Scenario recordingsScenario(WebInterface wi = WebInterface::OpenWebif, bool login = false)
{
    Scenario s = exampleScenario(Firmware::Enigma2, login);
    s.webInterface = wi;
    s.recordingLocations = {QStringLiteral("/media/hdd/movie/"),
                            QStringLiteral("/media/usb/movie/")};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    s.recordings = {
        recording(Tagesschau, QStringLiteral("Tagesschau"), QStringLiteral("Das Erste HD"),
                  now - 86400, 1380, 3'000'000),
        recording(Alpen, QStringLiteral("Wildes Österreich: Die Alpen & mehr"),
                  QStringLiteral("3sat HD"), now - 7 * 86400, 3180, 12'000'000),
        recording(HeuteShow, QStringLiteral("heute-show"), QStringLiteral("ZDF HD"),
                  now - 14 * 86400, 1800, 500'000),
    };
    return s;
}

struct RecordingsRig : PlayerRig
{
    RecordingsTab *tab = nullptr;

    QString folder() const { return desktop.home.path() + QStringLiteral("/copies/"); }

    // Fills in the profile's copy folder and, for an Enigma1 scenario, its firmware, then opens
    // the window and clicks the tab's name. A QVERIFY that fails here returns only from open, so
    // each caller checks QTest::currentTestFailed before going on.
    void open(const Scenario &scenario, Profile profile = {})
    {
        // The simulator place of this file, 127.0.20.x, is set before setUp runs.
        place = ::place();
        QVERIFY(QDir().mkpath(folder()));
        // The profile is taken by value, so whatever recordFolder the caller gave is replaced by
        // the rig's own copies folder.
        profile.recordFolder = folder();
        if (scenario.firmware == Firmware::Enigma1)
            profile.firmware = QStringLiteral("Enigma1");
        setUp(scenario, profile);
        if (QTest::currentTestFailed())
            return;
        // The window must be shown and exposed before any QTest::mouseClick, or the clicks have no
        // place on screen to land.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        tab = window->findChild<RecordingsTab *>();
        QVERIFY(tab);
        // To the tab as the user goes there: a click on its name.
        QTabBar *bar = window->SSTab1->tabBar();
        // The tab's index is looked up by its widget rather than assumed, and its text is checked
        // so the click goes to the right name.
        const int index = window->SSTab1->indexOf(tab);
        QCOMPARE(bar->tabText(index), QStringLiteral("Receiver recordings"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QTRY_VERIFY(tab->isVisible());
        // Cleared after setup, so later request counts and the last movielist request come only
        // from what the test itself does. The Enigma1 test depends on this when it expects no web
        // request at all.
        sim->clearRecords();
    }

    // The list arrives only after the receiver has answered, which is why callers wait with QTRY_
    // before reading rows.
    void showRecordings() { QTest::mouseClick(tab->refreshButton(), Qt::LeftButton); }

    // Reads the shown text of one column for every row of the view's model, in the order the list
    // is sorted now.
    QStringList column(int c) const
    {
        QStringList texts;
        const QAbstractItemModel *m = tab->list()->model();
        for (int row = 0; row < m->rowCount(); ++row)
            texts << m->index(row, c).data().toString();
        return texts;
    }

    // The row is scrolled into view first, so that visualRect lies inside the viewport and the
    // click hits it. A double-click is always preceded by a plain click, which selects the row.
    void clickRow(int row, bool twice = false)
    {
        QTreeView *list = tab->list();
        const QModelIndex index = list->model()->index(row, RecordingsModel::Title);
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // The row of a recording in the list as sorted now; -1 when it is not listed.
    int rowOf(const QString &fileName) const
    {
        // Goes through recordingInRow, so the answer follows the current sort order instead of the
        // order of the scenario.
        for (int row = 0; row < tab->list()->model()->rowCount(); ++row)
            if (tab->recordingInRow(row).fileName == fileName)
                return row;
        return -1;
    }

    // Copies the recording of that row as the user does, and waits for the end of the copy.
    QString copyRow(int row)
    {
        clickRow(row);
        QTest::mouseClick(tab->copyButton(), Qt::LeftButton);
        // Waits up to 20 s for the copier to stop; on timeout a marker text is returned, so the
        // caller's comparison fails with a readable value.
        if (!QTest::qWaitFor([this] { return !tab->copier().isRunning(); }, 20000))
            return QStringLiteral("<still copying>");
        return tab->copyText();
    }

    QStringList copies() const
    {
        // Hidden and System entries are included so that leftover ".part" files are counted too.
        // Entries are sorted by name, which decides the expected order in
        // copy_neverOverwritesAFile.
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QByteArray copied(const QString &name) const
    {
        QFile file(folder() + name);
        // A marker instead of an empty array, so a missing file never compares equal to empty
        // content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

} // namespace

class TestReceiverRecordingsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Every row runs the same listing and sorting checks against one of the two web interfaces.
    void listsFoldersAndRecordings_sortable_data()
    {
        QTest::addColumn<WebInterface>("wi");
        QTest::newRow("newer web interface") << WebInterface::OpenWebif;
        QTest::newRow("older web interface") << WebInterface::DreamWebInterface;
    }
    void listsFoldersAndRecordings_sortable()
    {
        QFETCH(WebInterface, wi);
        RecordingsRig rig;
        rig.open(recordingsScenario(wi));
        if (QTest::currentTestFailed())
            return;
        rig.showRecordings();
        // Only the first folder is listed after a refresh, so heute-show, which lies in the usb
        // folder, is absent.
        QTRY_COMPARE(rig.column(RecordingsModel::Title),
                     QStringList({QStringLiteral("Tagesschau"),
                                  QStringLiteral("Wildes Österreich: Die Alpen & mehr")}));
        QComboBox *folders = rig.tab->folders();
        QCOMPARE(folders->count(), 2);
        QCOMPARE(folders->itemText(1), QStringLiteral("/media/usb/movie/"));
        QCOMPARE(rig.column(RecordingsModel::Channel),
                 QStringList({QStringLiteral("Das Erste HD"), QStringLiteral("3sat HD")}));
        // Lengths come from the scenario's seconds: 1380 s is 23:00 and 3180 s is 53:00.
        QCOMPARE(rig.column(RecordingsModel::Length),
                 QStringList({QStringLiteral("23:00"), QStringLiteral("53:00")}));
        // Expected sizes are built with sizeText itself, so the test keeps the tab's number format
        // without fixing it.
        QCOMPARE(rig.column(RecordingsModel::Size),
                 QStringList({RecordingsModel::sizeText(3'000'000),
                              RecordingsModel::sizeText(12'000'000)}));
        // The date depends on the current time, so only its presence is checked.
        QVERIFY(!rig.column(RecordingsModel::Date).first().isEmpty());
        // The last movielist request must have asked for the first folder.
        QCOMPARE(rig.sim->requests(Service::Web, "/web/movielist").last().query.value("dirname"),
                 QStringLiteral("/media/hdd/movie/"));

        // A click on a column's name sorts by it: sizes as numbers, then the other way round.
        QHeaderView *header = rig.tab->list()->header();
        // The x position of the middle of the Size section in viewport coordinates; y = 5 lies
        // inside the header.
        const int sizeAt = header->sectionViewportPosition(RecordingsModel::Size) +
                           header->sectionSize(RecordingsModel::Size) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(sizeAt, 5));
        // The direction of the first click is read from the header rather than assumed. Ascending
        // by number, 3,000,000 before 12,000,000, puts Tagesschau first.
        const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
        QCOMPARE(rig.tab->recordingInRow(0).fileName, ascending ? Tagesschau : Alpen);
        // A second click on the same section turns the order round.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(sizeAt, 5));
        QCOMPARE(rig.tab->recordingInRow(0).fileName, ascending ? Alpen : Tagesschau);

        // The other folder, chosen with the keyboard.
        folders->setFocus();
        // Key down moves the combo box from index 0 to index 1, the usb folder, which reloads the
        // list with its single recording.
        QTest::keyClick(folders, Qt::Key_Down);
        QTRY_COMPARE(rig.column(RecordingsModel::Title), QStringList{QStringLiteral("heute-show")});
        QCOMPARE(rig.sim->requests(Service::Web, "/web/movielist").last().query.value("dirname"),
                 QStringLiteral("/media/usb/movie/"));
    }

    void enigma1_saysTheReceiverDoesNotOfferThem()
    {
        RecordingsRig rig;
        rig.open(exampleScenario(Firmware::Enigma1));
        if (QTest::currentTestFailed())
            return;
        // Nothing else is needed before these checks: open has already cleared the simulator's
        // records, so a request count of zero means the tab asked for nothing after it was opened.
        QVERIFY(rig.tab->statusText().contains(
            QStringLiteral("This receiver does not offer its recordings")));
        QVERIFY(!rig.tab->refreshButton()->isEnabled());
        QVERIFY(!rig.tab->copyButton()->isEnabled());
        QCOMPARE(rig.tab->list()->model()->rowCount(), 0);
        QCOMPARE(rig.sim->requestCount(Service::Web), 0);
    }

    // The profile's firmware changed to Enigma1 with the keyboard: the list of the Enigma2
    // receiver goes.
    void switchingToEnigma1_emptiesTheTab()
    {
        RecordingsRig rig;
        rig.open(recordingsScenario());
        if (QTest::currentTestFailed())
            return;
        rig.showRecordings();
        QTRY_COMPARE(rig.tab->list()->model()->rowCount(), 2);
        // Tab 0 holds the profile's Combo1; it must be visible before it can take keys.
        QTabBar *bar = rig.window->SSTab1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QComboBox *firmware = rig.window->Combo1;
        QTRY_VERIFY(firmware->isVisible());
        firmware->setFocus();
        QCOMPARE(firmware->currentText(), QStringLiteral("Enigma2"));
        // The loaded profile's text stands in the list without an entry chosen: the first key
        // down chooses the first entry.
        QTest::keyClick(firmware, Qt::Key_Down);
        QCOMPARE(firmware->currentText(), QStringLiteral("Enigma1"));
        // Checked without waiting: the list is emptied as soon as the firmware entry changes.
        QCOMPARE(rig.tab->list()->model()->rowCount(), 0);
        QVERIFY(rig.tab->statusText().contains(
            QStringLiteral("This receiver does not offer its recordings")));
        QVERIFY(!rig.tab->refreshButton()->isEnabled());
    }

    // The player gets the web interface's file address of the recording, the path
    // percent-encoded; with a login only in its owner-only playlist, never in the log.
    void doubleClickOrEnter_playsTheFileAddress_data()
    {
        QTest::addColumn<bool>("login");
        QTest::newRow("no login") << false;
        QTest::newRow("login") << true;
    }
    void doubleClickOrEnter_playsTheFileAddress()
    {
        QFETCH(bool, login);
        RecordingsRig rig;
        Profile profile;
        // Profile and scenario get the same login flag, so the window sends credentials exactly
        // when the simulator expects them.
        profile.authentication = login;
        rig.open(recordingsScenario(WebInterface::OpenWebif, login), profile);
        if (QTest::currentTestFailed())
            return;
        rig.showRecordings();
        QTRY_COMPARE(rig.tab->list()->model()->rowCount(), 2);
        // The path is percent-encoded as a whole, slashes included: "/" becomes %2F and a space
        // %20. The user name and password appear in the address only with a login.
        const QString address =
            QStringLiteral("http://") + (login ? QStringLiteral("root:dreambox@") : QString()) +
            rig.host() +
            QStringLiteral("/file?file=%2Fmedia%2Fhdd%2Fmovie%2F20241114%201957%20-%20"
                           "Das%20Erste%20HD%20-%20Tagesschau.ts");
        // rowOf is used because the list order is not part of this test.
        rig.clickRow(rig.rowOf(Tagesschau), true);
        QTRY_COMPARE(rig.startCount(), 1);
        // With a login the player is not handed the address itself but a "playlist:" argument
        // built on it.
        QCOMPARE(rig.lastArguments(),
                 QStringList{login ? QStringLiteral("playlist:") + address : address});

        // Enter on the list does the same.
        rig.tab->list()->setFocus();
        // Return goes to the list that has focus; its current row is still Tagesschau from the
        // double-click.
        QTest::keyClick(rig.tab->list(), Qt::Key_Return);
        QTRY_COMPARE(rig.startCount(), 2);
        QCOMPARE(rig.lastArguments(),
                 QStringList{login ? QStringLiteral("playlist:") + address : address});
        // Every log line is searched for the password, in both rows of the test.
        for (const QString &line : rig.desktop.logLines())
            QVERIFY2(!line.contains(QLatin1String("dreambox")), qPrintable(line));

        // What the player is given is what the receiver serves for the recording.
        const QUrl url(address);
        // The address is fetched here as the player would fetch it. A local event loop runs until
        // the reply has finished, and the reply is deleted inside the block, before its manager
        // goes.
        QByteArray body;
        {
            QNetworkAccessManager manager;
            QNetworkReply *reply = manager.get(QNetworkRequest(url));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            body = reply->readAll();
            delete reply;
        }
        // 3,000,000 is the size the scenario gave Tagesschau.
        QCOMPARE(body.size(), 3'000'000);
        QVERIFY(body == rig.sim->recordingData(Tagesschau));
    }

    void copy_showsProgress_andIsByteIdentical()
    {
        RecordingsRig rig;
        rig.open(recordingsScenario());
        if (QTest::currentTestFailed())
            return;
        rig.showRecordings();
        QTRY_COMPARE(rig.tab->list()->model()->rowCount(), 2);
        // What the tab shows while it copies, read as each step is shown.
        QStringList shown;
        QList<int> bar;
        // Records the copy text and the bar value at every progressed signal, so the last step
        // shown can be checked after the copy.
        connect(&rig.tab->copier(), &RecordingCopy::progressed, this, [&] {
            shown << rig.tab->copyText();
            bar << rig.tab->progressBar()->value();
        });
        const QString done = rig.copyRow(rig.rowOf(Alpen));
        // The local name is the last part of the receiver's path; the message names the title and
        // the full local path.
        const QString name =
            QStringLiteral("20241108 2012 - 3sat HD - Wildes Österreich_ Die Alpen.ts");
        QCOMPARE(done, QStringLiteral("Copied \"Wildes Österreich: Die Alpen & mehr\" to %1.")
                           .arg(rig.folder() + name));
        QCOMPARE(rig.copies(), QStringList{name});
        QVERIFY(rig.copied(name) == rig.sim->recordingData(Alpen));
        QVERIFY(!shown.isEmpty());
        // The last step must report the whole size against the whole size, and a rate, which is
        // recognised by "/s".
        QVERIFY2(shown.last().contains(RecordingsModel::sizeText(12'000'000) +
                                       QStringLiteral(" of ") +
                                       RecordingsModel::sizeText(12'000'000)),
                 qPrintable(shown.last()));
        QVERIFY2(shown.last().contains(QLatin1String("/s")), qPrintable(shown.last()));
        // Both the last step and the bar left standing show 1000.
        QCOMPARE(bar.last(), 1000);
        QCOMPARE(rig.tab->progressBar()->value(), 1000);
    }

    // The receiver drops the connection part of the way through: the copy asks for the rest
    // with a range request and the file comes out whole.
    void copy_resumesAfterTheConnectionDropped_data()
    {
        // Each row breaks the transfer once, with or without announcing the full length
        // beforehand.
        QTest::addColumn<bool>("lengthAnnounced");
        QTest::newRow("length announced") << true;
        QTest::newRow("no length") << false;
    }
    void copy_resumesAfterTheConnectionDropped()
    {
        QFETCH(bool, lengthAnnounced);
        RecordingsRig rig;
        rig.open(recordingsScenario());
        if (QTest::currentTestFailed())
            return;
        // The first /file answer breaks off after 1,234,567 bytes. With remaining at 1 only that
        // first request is cut, as the two requests counted below show.
        Fault drop = Fault::truncate(Service::Web, QStringLiteral("/file"), 1'234'567);
        drop.announceFullLength = lengthAnnounced;
        drop.remaining = 1;
        rig.sim->addFault(drop);
        rig.showRecordings();
        QTRY_COMPARE(rig.tab->list()->model()->rowCount(), 2);
        const QString done = rig.copyRow(rig.rowOf(Tagesschau));
        QVERIFY2(done.startsWith(QLatin1String("Copied")), qPrintable(done));
        const QString name = QStringLiteral("20241114 1957 - Das Erste HD - Tagesschau.ts");
        QCOMPARE(rig.copies(), QStringList{name});
        QVERIFY(rig.copied(name) == rig.sim->recordingData(Tagesschau));

        const QList<receiversim::ReceivedRequest> asked = rig.sim->requests(Service::Web, "/file");
        // Exactly two requests for the file: the first one that broke off and a single resumption.
        QCOMPARE(asked.size(), 2);
        QByteArray range;
        // Header names are matched without regard to case, as HTTP header names are.
        for (const auto &[header, value] : asked.at(1).headers)
            if (header.compare("Range", Qt::CaseInsensitive) == 0)
                range = value;
        // The resumption starts at the first byte not yet received: after 1,234,567 bytes,
        // "bytes=1234567-". The simulator answers it with 206.
        QCOMPARE(range, QByteArray("bytes=1234567-"));
        QCOMPARE(asked.at(1).status, 206);
    }

    void copy_cancelled_leavesNothing()
    {
        RecordingsRig rig;
        rig.open(recordingsScenario());
        if (QTest::currentTestFailed())
            return;
        // The receiver takes its time to answer, so the copy is still running at the click.
        rig.sim->addFault(Fault::delay(Service::Web, QStringLiteral("/file"), 3000));
        rig.showRecordings();
        QTRY_COMPARE(rig.tab->list()->model()->rowCount(), 2);
        rig.clickRow(rig.rowOf(Tagesschau));
        QTest::mouseClick(rig.tab->copyButton(), Qt::LeftButton);
        QTRY_VERIFY(rig.tab->cancelButton()->isEnabled());
        QVERIFY(!rig.tab->copyButton()->isEnabled());
        // While the copy runs, only a ".part" file of the target's name is in the folder.
        QCOMPARE(rig.copies(),
                 QStringList{QStringLiteral("20241114 1957 - Das Erste HD - Tagesschau.ts.part")});
        QTest::mouseClick(rig.tab->cancelButton(), Qt::LeftButton);
        // Checked at once: the click on cancel has already stopped the copier.
        QVERIFY(!rig.tab->copier().isRunning());
        QCOMPARE(rig.tab->copyText(), QStringLiteral("The copy of \"Tagesschau\" was cancelled."));
        // Cancelling removes the partial file, so the folder ends up empty.
        QCOMPARE(rig.copies(), QStringList());
        QVERIFY(!rig.tab->cancelButton()->isEnabled());
        QVERIFY(rig.tab->copyButton()->isEnabled());
    }

    // A file of the recording's name stays as it is: each copy gets a new name.
    void copy_neverOverwritesAFile()
    {
        RecordingsRig rig;
        rig.open(recordingsScenario());
        if (QTest::currentTestFailed())
            return;
        const QString name = QStringLiteral("20241114 1957 - Das Erste HD - Tagesschau.ts");
        {
            // A file of the recording's own name is written before any copy, with content that is
            // not the recording's.
            QFile mine(rig.folder() + name);
            QVERIFY(mine.open(QIODevice::WriteOnly));
            mine.write("mine");
        }
        rig.showRecordings();
        QTRY_COMPARE(rig.tab->list()->model()->rowCount(), 2);
        QVERIFY(rig.copyRow(rig.rowOf(Tagesschau)).startsWith(QLatin1String("Copied")));
        QVERIFY(rig.copyRow(rig.rowOf(Tagesschau)).startsWith(QLatin1String("Copied")));
        const QString second = QStringLiteral("20241114 1957 - Das Erste HD - Tagesschau (2).ts");
        const QString third = QStringLiteral("20241114 1957 - Das Erste HD - Tagesschau (3).ts");
        // Sorted by name, " (2)" comes before ".ts" because a space sorts before a dot, so the
        // plain name comes last.
        QCOMPARE(rig.copies(), QStringList({second, third, name}));
        // The existing file keeps its four bytes through both copies.
        QCOMPARE(rig.copied(name), QByteArray("mine"));
        QVERIFY(rig.copied(second) == rig.sim->recordingData(Tagesschau));
        QVERIFY(rig.copied(third) == rig.sim->recordingData(Tagesschau));
    }

    // Names and paths from the receiver are not trusted: whatever it calls a recording, the
    // copy lands in the recording folder under a name made by the recording file-name rules.
    void copy_namesFromTheReceiverStayInsideTheFolder_data()
    {
        // Each row gives the path the receiver reports and the local name expected. Example:
        // "a\"b\x01c\x1f\t.ts" has its quote and its three control characters each turned into
        // "_", which gives "a_b_c__.ts"; backslashes are replaced the same way.
        QTest::addColumn<QString>("receiverPath");
        QTest::addColumn<QString>("localName");
        QTest::newRow("parent folders")
            << QStringLiteral("/media/hdd/movie/../../x") << QStringLiteral("x");
        QTest::newRow("quotes and control characters") << QStringLiteral("/media/hdd/movie/a\"b\x01"
                                                                         "c\x1f\t.ts")
                                                       << QStringLiteral("a_b_c__.ts");
        QTest::newRow("backslashes") << QStringLiteral("/media/hdd/movie/..\\..\\evil.ts")
                                     << QStringLiteral(".._.._evil.ts");
        QTest::newRow("dots only")
            << QStringLiteral("/media/hdd/movie/..") << QStringLiteral("Recording.ts");
        QTest::newRow("folder only")
            << QStringLiteral("/media/hdd/movie/") << QStringLiteral("Recording.ts");
    }
    void copy_namesFromTheReceiverStayInsideTheFolder()
    {
        QFETCH(QString, receiverPath);
        QFETCH(QString, localName);
        Scenario scenario = recordingsScenario();
        // The scenario holds only this one recording, so it is row 0.
        scenario.recordings = {recording(receiverPath, QStringLiteral("Böse"),
                                         QStringLiteral("Das Erste HD"),
                                         QDateTime::currentSecsSinceEpoch(), 60, 400'000)};
        RecordingsRig rig;
        rig.open(scenario);
        if (QTest::currentTestFailed())
            return;
        // The home folder's entries are noted before the copy; they must be the same afterwards,
        // so that nothing was written beside the copies folder, which open has already created.
        const QStringList around = QDir(rig.desktop.home.path()).entryList(QDir::AllEntries);
        rig.showRecordings();
        QTRY_COMPARE(rig.tab->list()->model()->rowCount(), 1);
        const QString done = rig.copyRow(0);
        QVERIFY2(done.startsWith(QLatin1String("Copied")), qPrintable(done));
        QCOMPARE(rig.copies(), QStringList{localName});
        // The data is fetched by the receiver's own path, the same odd one that was listed.
        QVERIFY(rig.copied(localName) == rig.sim->recordingData(receiverPath));
        QCOMPARE(QDir(rig.desktop.home.path()).entryList(QDir::AllEntries), around);
    }

    void delete_onlyAfterTheUserSaidYes()
    {
        RecordingsRig rig;
        rig.open(recordingsScenario(WebInterface::DreamWebInterface));
        if (QTest::currentTestFailed())
            return;
        rig.showRecordings();
        QTRY_COMPARE(rig.tab->list()->model()->rowCount(), 2);

        // With the answer "no", the question is asked and recorded, but no delete request is sent
        // and the simulator keeps all three recordings of both folders.
        rig.desktop.answer = false;
        rig.clickRow(rig.rowOf(Tagesschau));
        QTest::mouseClick(rig.tab->deleteButton(), Qt::LeftButton);
        QCOMPARE(rig.desktop.questions.size(), 1);
        QVERIFY2(rig.desktop.questions.last().contains(QLatin1String("\"Tagesschau\"")),
                 qPrintable(rig.desktop.questions.last()));
        QCOMPARE(rig.sim->requestCount(Service::Web, "/web/moviedelete"), 0);
        QCOMPARE(rig.sim->recordings().size(), 3);

        rig.desktop.answer = true;
        rig.clickRow(rig.rowOf(Tagesschau));
        QTest::mouseClick(rig.tab->deleteButton(), Qt::LeftButton);
        QCOMPARE(rig.desktop.questions.size(), 2);
        // With "yes", exactly one delete request goes out.
        QTRY_COMPARE(rig.sim->requestCount(Service::Web, "/web/moviedelete"), 1);
        // The reference sent is the prefix shown here followed by the recording's full receiver
        // path.
        QCOMPARE(rig.sim->requests(Service::Web, "/web/moviedelete").first().query.value("sRef"),
                 QStringLiteral("1:0:0:0:0:0:0:0:0:0:") + Tagesschau);
        // The deleted row leaves the list without a new refresh, and the status names the title.
        QTRY_COMPARE(rig.column(RecordingsModel::Title),
                     QStringList{QStringLiteral("Wildes Österreich: Die Alpen & mehr")});
        QCOMPARE(rig.tab->statusText(),
                 QStringLiteral("\"Tagesschau\" was deleted on the receiver."));
        // The simulator itself is left with two recordings.
        QCOMPARE(rig.sim->recordings().size(), 2);
    }
};

// The moc output is included because the test class is declared in this .cpp file with Q_OBJECT.
QTEST_MAIN(TestReceiverRecordingsWindow)
#include "test_receiver_recordings_window.moc"
