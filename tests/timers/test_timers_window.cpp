// The "Timers" tab against the simulated receiver, in both Enigma2 web interfaces: the list in
// the PC's time zone, a timer added from the programme guide and one typed by hand, a conflict
// the receiver reports shown with the timers it names, enabling and disabling, deleting after
// a question, pages that cannot be read, and Enigma1, which offers none.
#include "ReceiverWindowRig.h"

#include "guide/ProgrammeGuide.h"
#include "timers/TimerDialog.h"
#include "timers/TimersTab.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeZone>

#include <ctime>

using namespace receivertest;
using receiversim::Timer;

namespace {

// The PC's time zone in these tests: 5:45 east of UTC all year (a POSIX rule, no database).
constexpr qint64 ZoneOffset = 5 * 3600 + 45 * 60;

// Service references of the simulated channels: a hand-typed timer must carry Sky's, and the
// change request must send Wdr's as channelOld.
const QString Erste = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");
const QString Wdr = QStringLiteral("1:0:19:6EAC:3FD:1:C00000:0:0:0:");
const QString Sky = QStringLiteral("1:0:1:14BE:407:1:C00000:0:0:0:");

// The receiver on the first free address of 127.0.21.x (127.0.24.x when all are taken).
std::unique_ptr<ReceiverSim> startOwnSimulator(const Scenario &scenario)
{
    // Up to 480 addresses are tried, 240 per range (hosts 10 to 249). Each try uses a new
    // simulator built from the scenario, and the first one whose start succeeds is returned.
    for (const char *range : {"127.0.21.%1", "127.0.24.%1"}) {
        for (int host = 10; host < 250; ++host) {
            auto sim = std::make_unique<ReceiverSim>(scenario);
            if (sim->start(QHostAddress(QString::fromLatin1(range).arg(host))))
                return sim;
        }
    }
    // When every address is taken, openWindow's QVERIFY2 reports the failure.
    return nullptr;
}

// A failing QVERIFY2 only returns from this helper, so every test checks
// QTest::currentTestFailed() right after calling it. The firmware name written into the profile
// follows the scenario's firmware, and the window is reopened only after the profile is written.
void openWindow(ReceiverWindow &rig, const Scenario &scenario, const Profile &profile = {})
{
    rig.sim = startOwnSimulator(scenario);
    QVERIFY2(rig.sim, "no loopback address had the receiver's ports free");
    rig.writeProfile(profile, scenario.firmware == Firmware::Enigma1 ? QStringLiteral("Enigma1")
                                                                     : QStringLiteral("Enigma2"));
    rig.reopen();
}

// Only reference, name, begin and end are set; every other field keeps Timer's default.
Timer timer(const QString &reference, const QString &name, qint64 begin, qint64 end)
{
    Timer t;
    t.reference = reference;
    t.name = name;
    t.begin = begin;
    t.end = end;
    return t;
}

// The example receiver with its programmes, a timer that has run and one to come.
Scenario timerScenario(WebInterface wi, int tuners = 2)
{
    // "now" is read when the scenario is built: the first timer began 7200 s ago and ended 6300 s
    // ago, 1 h 45 min in the past. The second begins in 300 s and runs until 2 h from now. With
    // `tuners` at 1, a programme overlapping the second timer is refused.
    Scenario s = enigma2Scenario(wi);
    s.generatedEventDays = 2;
    s.tuners = tuners;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    s.timers = {timer(Erste, QStringLiteral("Tagesschau"), now - 7200, now - 6300),
                timer(Wdr, QStringLiteral("Sportschau & Tor des Monats"), now + 300, now + 7200)};
    return s;
}

// Every test that uses these rows runs twice, once for each Enigma2 web interface.
void addWebInterfaceRows()
{
    QTest::addColumn<WebInterface>("wi");
    QTest::newRow("newer web interface") << WebInterface::OpenWebif;
    QTest::newRow("older web interface") << WebInterface::DreamWebInterface;
}

// The tab opened as the user does: a click on its title.
TimersTab *openTimersTab(Form1 &w)
{
    // The click goes to the centre of the tab's title. The tab counts as opened only if it is
    // current afterwards; otherwise the result is null, as it is when the window has no such tab.
    QTabBar *bar = w.SSTab1->tabBar();
    const int index = w.SSTab1->indexOf(w.Timers);
    if (index < 0)
        return nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    return w.SSTab1->currentWidget() == w.Timers ? w.Timers : nullptr;
}

// data() with no role gives the display text, which is what the user reads in the cell.
QString cell(const TimersTab *tab, int row, int column)
{
    return tab->timers().index(row, column).data().toString();
}

// Rows are searched by name, so the tests do not depend on the order the tab sorts them in; -1
// means no such row.
int rowNamed(const TimersTab *tab, const QString &name)
{
    for (int row = 0; row < tab->timers().rowCount(); ++row)
        if (tab->timers().timer(row).name == name)
            return row;
    return -1;
}

// scrollTo comes first so that visualRect lies inside the viewport; for a row out of view, the
// click would miss it.
void clickRow(TimersTab *tab, int row)
{
    QTableView *table = tab->table();
    const QModelIndex index = table->model()->index(row, TimerModel::Name);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
}

// The expected text is computed by hand: the fixed offset is added, then the result is formatted
// as UTC, so the test zone's rule is applied without the system's zone handling. For example,
// second 0 becomes 1 January 1970 05:45, shown as the day name, "1.1." and "05:45".
QString localText(qint64 secondsSinceEpoch)
{
    const QDateTime at =
        QDateTime::fromSecsSinceEpoch(secondsSinceEpoch + ZoneOffset, QTimeZone::utc());
    return QLocale().toString(at.date(), QStringLiteral("ddd d.M.")) + QLatin1Char(' ') +
           at.toString(QStringLiteral("HH:mm"));
}

// The guide is opened with its button and found as a child of the window. selectAll makes the
// typed words replace any earlier search, and Return starts the search. The result is null when
// the guide is missing or never shown.
ProgrammeGuide *searchGuide(Form1 &w, const QString &words)
{
    QTest::mouseClick(w.GuideButton, Qt::LeftButton);
    auto *guide = w.findChild<ProgrammeGuide *>();
    if (!guide || !QTest::qWaitForWindowExposed(guide))
        return nullptr;
    guide->searchField()->setFocus();
    guide->searchField()->selectAll();
    QTest::keyClicks(guide->searchField(), words);
    QTest::keyClick(guide->searchField(), Qt::Key_Return);
    return guide;
}

// Chooses the guide's row of `title` on `channel` with a click; -1 when it is not listed.
int chooseProgramme(ProgrammeGuide *guide, const QString &channel, const QString &title)
{
    // Both the channel and the title must match, since the same title can run on several channels.
    const GuideModel &m = guide->events();
    for (int row = 0; row < m.rowCount(); ++row) {
        if (m.event(row).channelName == channel && m.event(row).title == title) {
            QTableView *table = guide->table();
            const QModelIndex index = m.index(row, GuideModel::Title);
            table->scrollTo(index);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(index).center());
            return row;
        }
    }
    return -1;
}

// Types a date and time into the field as the user does: all selected, then the digits.
void typeTime(QDateTimeEdit *edit, const QDateTime &local)
{
    edit->setFocus();
    // Ctrl+A selects the whole field, so the typed digits replace every part of the date and time,
    // not just the part under the cursor.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, local.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

} // namespace

class TestTimersWindow : public QObject
{
    Q_OBJECT

private slots:
    void listAddFromTheGuideAndByHand_data() { addWebInterfaceRows(); }
    void listAddFromTheGuideAndByHand()
    {
        QFETCH(WebInterface, wi);
        ReceiverWindow rig;
        openWindow(rig, timerScenario(wi));
        // openWindow has already recorded a failure, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        TimersTab *tab = openTimersTab(w);
        QVERIFY(tab);
        // The list arrives after the tab opens, so QTRY_COMPARE waits for it.
        QTRY_COMPARE(tab->timers().rowCount(), 2);
        const Timer sport = rig.sim->scenario().timers.at(1);
        const int sportRow = rowNamed(tab, sport.name);
        QVERIFY(sportRow >= 0);
        QCOMPARE(cell(tab, sportRow, TimerModel::Channel), QStringLiteral("WDR HD K\u00f6ln"));
        // The begin and end are shown in the PC's zone, here 5:45 ahead of the receiver's seconds.
        QCOMPARE(cell(tab, sportRow, TimerModel::Begin), localText(sport.begin));
        QCOMPARE(cell(tab, sportRow, TimerModel::End), localText(sport.end));
        QCOMPARE(cell(tab, sportRow, TimerModel::State), QStringLiteral("Waiting"));
        QCOMPARE(cell(tab, sportRow, TimerModel::Repeat), QStringLiteral("Once"));
        QCOMPARE(cell(tab, rowNamed(tab, QStringLiteral("Tagesschau")), TimerModel::State),
                 QStringLiteral("Done"));
        QCOMPARE(tab->statusText(), QStringLiteral("2 timers on the receiver."));

        // From the guide: a programme that has not begun.
        ProgrammeGuide *guide = searchGuide(w, QStringLiteral("Tatort"));
        QVERIFY(guide);
        // The second programme of the second channel in the first bouquet; the guide row clicked
        // below has to carry the same title.
        const Event tatort = rig.sim->scenario().bouquets.at(0).channels.at(1).events.at(1);
        const int row = chooseProgramme(guide, QStringLiteral("Das Erste HD"), tatort.title);
        QVERIFY(row >= 0);
        QVERIFY(guide->recordButton()->isEnabled());
        QTest::mouseClick(guide->recordButton(), Qt::LeftButton);
        // This is checked straight after the click with no waiting, so the request and its answer
        // are complete by then.
        QCOMPARE(guide->statusText(),
                 QStringLiteral("The receiver will record \"%1\".").arg(tatort.title));
        const QList<receiversim::ReceivedRequest> asked =
            rig.sim->requests(Service::Web, "/web/timeraddbyeventid");
        QCOMPARE(asked.size(), 1);
        // The request names the programme by the guide's event id, not by its times.
        QCOMPARE(asked.at(0).query.value("eventid"),
                 QString::number(guide->events().event(row).id));
        const Timer added = rig.sim->scenario().timers.last();
        QCOMPARE(added.name, tatort.title);
        // The timer the receiver makes is padded: for a start S and length D it runs from S − 180
        // to S + D + 300.
        QCOMPARE(added.begin, tatort.start - 180);
        QCOMPARE(added.end, tatort.start + tatort.durationSeconds + 300);
        // The tab has three rows without a refresh click.
        QCOMPARE(tab->timers().rowCount(), 3); // the tab shows it at once
        QVERIFY(rowNamed(tab, tatort.title) >= 0);

        // By hand, for a channel of the listed bouquet; the keyboard alone in the dialog.
        w.Command2->click();
        rig.clickBouquet(0);
        // The bouquet lists five entries; the dialog below offers four of them as channels.
        QTRY_COMPARE(w.List4->count(), 5);
        // The tab is opened again by its title before its Add button is used.
        QVERIFY(openTimersTab(w));
        QTest::mouseClick(tab->addButton(), Qt::LeftButton);
        auto *dialog = tab->findChild<TimerDialog *>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->channelBox()->count(), 4); // the marker is no channel
        dialog->channelBox()->setFocus();
        QTest::keyClick(dialog->channelBox(), Qt::Key_Down);
        // Two presses of Down from the first channel reach the third, which is the one with Sky's
        // reference.
        QTest::keyClick(dialog->channelBox(), Qt::Key_Down);
        QCOMPARE(dialog->channelBox()->currentText(), QStringLiteral("Sky Sport & Co"));
        // Two days ahead in the test zone: the offset is added to UTC now before the date is
        // taken, so "day" is the PC's date and not UTC's.
        const QDate day = QDateTime::currentDateTimeUtc().addSecs(ZoneOffset + 2 * 86400).date();
        typeTime(dialog->beginEdit(), QDateTime(day, QTime(20, 15)));
        // 20:15 to 22:05 is 110 minutes, checked against the timer's end below.
        typeTime(dialog->endEdit(), QDateTime(day, QTime(22, 5)));
        dialog->nameField()->setFocus();
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Fu\u00dfball & mehr #2"));
        QVERIFY(dialog->okButton()->isEnabled());
        // The dialog is submitted with Return from the name field, without the mouse.
        QTest::keyClick(dialog->nameField(), Qt::Key_Return);
        // The timer reaches the simulator after the dialog's request completes, so this waits for
        // it.
        QTRY_COMPARE(rig.sim->scenario().timers.size(), 4);
        const Timer typed = rig.sim->scenario().timers.last();
        QCOMPARE(typed.name, QStringLiteral("Fu\u00dfball & mehr #2"));
        QCOMPARE(typed.reference, Sky);
        // The local 20:15 is turned back into receiver seconds by treating it as UTC and
        // subtracting the offset: local 20:15 is 14:30 UTC.
        const qint64 begin =
            QDateTime(day, QTime(20, 15), QTimeZone::utc()).toSecsSinceEpoch() - ZoneOffset;
        QCOMPARE(typed.begin, begin);
        QCOMPARE(typed.end, begin + 110 * 60);
        QTRY_COMPARE(tab->timers().rowCount(), 4);
        QCOMPARE(tab->statusText(),
                 QStringLiteral("The receiver will record \"Fu\u00dfball & mehr #2\"."));
    }

    // One tuner: a programme during the coming timer is refused, in plain words naming it,
    // and the timer in the way stands out in the list.
    void aConflictNamesTheTimersInTheWay_data() { addWebInterfaceRows(); }
    void aConflictNamesTheTimersInTheWay()
    {
        QFETCH(WebInterface, wi);
        ReceiverWindow rig;
        // With one tuner, the coming timer blocks any programme that overlaps it.
        openWindow(rig, timerScenario(wi, 1));
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        TimersTab *tab = openTimersTab(w);
        QVERIFY(tab);
        ProgrammeGuide *guide = searchGuide(w, QStringLiteral("Tatort"));
        QVERIFY(guide);
        const QString title = QStringLiteral("Tatort: Sch\u00f6ne Bescherung");
        QVERIFY(chooseProgramme(guide, QStringLiteral("Das Erste HD"), title) >= 0);
        QTest::mouseClick(guide->recordButton(), Qt::LeftButton);
        // The receiver's answer gives the conflicting timer's name, and the message quotes it in
        // full, ampersand included.
        const QString expected =
            QStringLiteral("The receiver did not add \"%1\": it overlaps with \"Sportschau & Tor "
                           "des Monats\", and the receiver cannot record that many at once.")
                .arg(title);
        QCOMPARE(guide->statusText(), expected);
        // The same message appears in both the guide and the tab.
        QCOMPARE(tab->statusText(), expected);
        // The refused programme added no timer.
        QCOMPARE(rig.sim->scenario().timers.size(), 2);
        const int inTheWay = rowNamed(tab, QStringLiteral("Sportschau & Tor des Monats"));
        QVERIFY(inTheWay >= 0);
        // The conflicting timer is marked by a bold font, and the finished one stays normal.
        QVERIFY(tab->timers().index(inTheWay, 0).data(Qt::FontRole).value<QFont>().bold());
        const int other = rowNamed(tab, QStringLiteral("Tagesschau"));
        QVERIFY(!tab->timers().index(other, 0).data(Qt::FontRole).value<QFont>().bold());
    }

    // Disabled, the timer frees the tuner; enabled again, it is refused while another one is
    // in its way.
    void enableAndDisable()
    {
        ReceiverWindow rig;
        openWindow(rig, timerScenario(WebInterface::OpenWebif, 1));
        if (QTest::currentTestFailed())
            return;
        TimersTab *tab = openTimersTab(*rig.window);
        QVERIFY(tab);
        const QString sport = QStringLiteral("Sportschau & Tor des Monats");
        clickRow(tab, rowNamed(tab, sport));
        // An enabled timer offers "Disable"; after the click the same button offers "Enable".
        QCOMPARE(tab->toggleButton()->text(), QStringLiteral("Disable"));
        QTest::mouseClick(tab->toggleButton(), Qt::LeftButton);
        QVERIFY(rig.sim->scenario().timers.at(1).disabled);
        QCOMPARE(tab->statusText(), QStringLiteral("The timer \"%1\" is disabled.").arg(sport));
        QCOMPARE(cell(tab, rowNamed(tab, sport), TimerModel::State), QStringLiteral("Disabled"));
        QCOMPARE(tab->toggleButton()->text(), QStringLiteral("Enable"));
        const receiversim::ReceivedRequest change =
            rig.sim->requests(Service::Web, "/web/timerchange").last();
        // The change request sends the name and channel as they were, so the receiver can find the
        // timer.
        QCOMPARE(change.query.value("name"), sport);
        QCOMPARE(change.query.value("channelOld"), Wdr);

        // Another timer takes the tuner meanwhile.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The timer is added straight at the receiver, not through the window. Its span, 600 s to
        // 3600 s from now, lies within the sports timer's 300 s to 7200 s, so with one tuner they
        // clash.
        rig.fetchPage(QStringLiteral("/web/timeradd?sRef=%1&begin=%2&end=%3&name=Film")
                          .arg(Sky)
                          .arg(now + 600)
                          .arg(now + 3600),
                      false);
        QCOMPARE(rig.sim->scenario().timers.size(), 3);
        QTest::mouseClick(tab->toggleButton(), Qt::LeftButton);
        QCOMPARE(tab->statusText(),
                 QStringLiteral("The receiver did not enable \"%1\": it overlaps with \"Film\", "
                                "and the receiver cannot record that many at once.")
                     .arg(sport));
        QVERIFY(rig.sim->scenario().timers.at(1).disabled);
        // After the refusal the tab reloads, and the list now includes "Film", which the window
        // never added.
        QCOMPARE(tab->timers().rowCount(), 3); // the list as the receiver has it now

        // The records are cleared and the clashing timer is removed at the receiver, so enabling
        // can succeed.
        rig.sim->clearRecords();
        rig.fetchPage(QStringLiteral("/web/timerdelete?sRef=%1&begin=%2&end=%3")
                          .arg(Sky)
                          .arg(now + 600)
                          .arg(now + 3600),
                      false);
        // The row is looked up by name again because the list was reloaded.
        clickRow(tab, rowNamed(tab, sport));
        QTest::mouseClick(tab->toggleButton(), Qt::LeftButton);
        // With "Film" gone, nothing overlaps, so the receiver enables the timer.
        QVERIFY(!rig.sim->scenario().timers.at(1).disabled);
        QCOMPARE(tab->statusText(), QStringLiteral("The timer \"%1\" is enabled.").arg(sport));
        QCOMPARE(cell(tab, rowNamed(tab, sport), TimerModel::State), QStringLiteral("Waiting"));
    }

    // The Delete key asks first; "No" leaves the receiver alone, "Yes" deletes.
    void deleteAsksFirst()
    {
        ReceiverWindow rig;
        openWindow(rig, timerScenario(WebInterface::DreamWebInterface));
        if (QTest::currentTestFailed())
            return;
        TimersTab *tab = openTimersTab(*rig.window);
        QVERIFY(tab);
        const QString sport = QStringLiteral("Sportschau & Tor des Monats");
        clickRow(tab, rowNamed(tab, sport));
        // The recorded question box answers "No" while `answer` is false.
        rig.desktop.answer = false;
        QTest::keyClick(tab->table(), Qt::Key_Delete);
        QCOMPARE(rig.desktop.questions.size(), 1);
        // Only the start of the question is checked: the name and then the channel; the times that
        // follow are not.
        QVERIFY2(rig.desktop.questions.at(0).startsWith(
                     QStringLiteral("Delete the timer \"%1\" (WDR HD K\u00f6ln, ").arg(sport)),
                 qPrintable(rig.desktop.questions.at(0)));
        // After "No", no delete request reaches the receiver.
        QCOMPARE(rig.sim->requests(Service::Web, "/web/timerdelete").size(), 0);
        QCOMPARE(rig.sim->scenario().timers.size(), 2);

        rig.desktop.answer = true;
        // The Delete button asks too; the second question is answered "Yes".
        QTest::mouseClick(tab->deleteButton(), Qt::LeftButton);
        QCOMPARE(rig.desktop.questions.size(), 2);
        QCOMPARE(rig.sim->scenario().timers.size(), 1);
        QCOMPARE(rig.sim->scenario().timers.at(0).name, QStringLiteral("Tagesschau"));
        QCOMPARE(tab->timers().rowCount(), 1);
        QCOMPARE(tab->statusText(), QStringLiteral("The timer \"%1\" is deleted.").arg(sport));

        // Deleted meanwhile by someone else: the receiver's own words.
        rig.sim->clearRecords();
        // The remaining timer is deleted straight at the receiver, so the tab still lists a timer
        // the receiver no longer has.
        rig.fetchPage(QStringLiteral("/web/timerdelete?sRef=%1&begin=%2&end=%3")
                          .arg(Erste)
                          .arg(rig.sim->scenario().timers.at(0).begin)
                          .arg(rig.sim->scenario().timers.at(0).end),
                      false);
        // Row 0 is "Tagesschau", the only row left.
        clickRow(tab, 0);
        QTest::mouseClick(tab->deleteButton(), Qt::LeftButton);
        // The reason after the colon is the receiver's own text.
        QCOMPARE(tab->statusText(),
                 QStringLiteral("The receiver did not delete \"Tagesschau\": No matching Timer "
                                "found"));
        // The tab reloads afterwards and shows the receiver's empty list.
        QCOMPARE(tab->timers().rowCount(), 0);
    }

    // A list page that cannot be read leaves the list as it was, with a notice.
    void unreadableListKeepsTheList_data()
    {
        QTest::addColumn<int>("kind"); // 0 cut, 1 empty, 2 error status, 3 cut with its length
        QTest::newRow("cut") << 0;
        QTest::newRow("empty") << 1;
        QTest::newRow("error status") << 2;
        QTest::newRow("cut, its length announced") << 3;
    }
    void unreadableListKeepsTheList()
    {
        QFETCH(int, kind);
        ReceiverWindow rig;
        openWindow(rig, timerScenario(WebInterface::OpenWebif));
        if (QTest::currentTestFailed())
            return;
        TimersTab *tab = openTimersTab(*rig.window);
        QVERIFY(tab);
        QCOMPARE(tab->timers().rowCount(), 2);
        // The unbroken page is fetched first, only to find where to cut it.
        const QString page =
            QString::fromUtf8(rig.fetchPage(QStringLiteral("/web/timerlist"), false));
        if (kind == 0 || kind == 3) {
            // Inside the last timer; without a length the client cannot tell from the
            // connection.
            Fault cut = Fault::truncate(Service::Web, "/web/timerlist",
                                        int(page.toUtf8().lastIndexOf("<e2timebegin>")));
            // With the full length announced, the client sees the connection end short; without
            // it, only the unclosed XML shows the page is incomplete.
            cut.announceFullLength = kind == 3;
            rig.sim->addFault(cut);
        } else if (kind == 1)
            rig.sim->addFault(Fault::replace(Service::Web, "/web/timerlist", QByteArray()));
        else
            rig.sim->addFault(Fault::httpError(Service::Web, "/web/timerlist", 500));
        // The refresh gets the broken page; the two rows it already showed must stay.
        QTest::mouseClick(tab->refreshButton(), Qt::LeftButton);
        QCOMPARE(tab->timers().rowCount(), 2);
        QCOMPARE(tab->timers().timer(1).name, QStringLiteral("Sportschau & Tor des Monats"));
        // Kinds 2 and 3 (the error status and the cut with its length announced) are reported as
        // no answer. Kinds 0 and 1, the unannounced cut and the empty page, are reported as an
        // unreadable list.
        const QString expected =
            kind >= 2 ? QStringLiteral("did not answer")
                      : QStringLiteral("The receiver's timer list could not be read");
        QVERIFY2(tab->statusText().contains(expected), qPrintable(tab->statusText()));
    }

    // The profile's web login reaches the timer pages; the log never shows the password.
    void theWebLoginIsUsed()
    {
        Scenario scenario = timerScenario(WebInterface::OpenWebif);
        scenario.auth.web = true;
        scenario.auth.password = QStringLiteral("geheim!");
        ReceiverWindow rig;
        // The profile's web login: enabled, user "root" and the same password the simulator
        // requires.
        openWindow(rig, scenario, {true, QStringLiteral("root"), QStringLiteral("geheim!")});
        if (QTest::currentTestFailed())
            return;
        TimersTab *tab = openTimersTab(*rig.window);
        QVERIFY(tab);
        QCOMPARE(tab->timers().rowCount(), 2);
        clickRow(tab, rowNamed(tab, QStringLiteral("Tagesschau")));
        QTest::mouseClick(tab->toggleButton(), Qt::LeftButton);
        QVERIFY(rig.sim->scenario().timers.at(0).disabled);
        // Both the list and the change request carried the password and were accepted with status
        // 200.
        for (const char *path : {"/web/timerlist", "/web/timerchange"}) {
            const QList<receiversim::ReceivedRequest> asked = rig.sim->requests(Service::Web, path);
            QVERIFY(!asked.isEmpty());
            QCOMPARE(asked.last().status, 200);
            QCOMPARE(asked.last().password, QStringLiteral("geheim!"));
        }
        const QStringList log = rig.newLog();
        // The log names the user but replaces the password with "Password_removed".
        QVERIFY(log.contains(QStringLiteral("Timers: calling http://root:Password_removed@") +
                             rig.host() + QStringLiteral("/web/timerlist")));
        // No log line holds any part of the password.
        for (const QString &line : log)
            QVERIFY2(!line.contains(QStringLiteral("geheim")), qPrintable(line));
    }

    void enigma1OffersNoTimers()
    {
        ReceiverWindow rig;
        openWindow(rig, enigma1Scenario());
        if (QTest::currentTestFailed())
            return;
        TimersTab *tab = openTimersTab(*rig.window);
        QVERIFY(tab);
        QCOMPARE(tab->statusText(),
                 QStringLiteral("This receiver (Enigma1) does not offer timers through this "
                                "program."));
        QVERIFY(!tab->addButton()->isEnabled());
        QVERIFY(!tab->refreshButton()->isEnabled());
        // With Enigma1, the tab sends no web request at all, not even for the list.
        QCOMPARE(rig.sim->requests(Service::Web).size(), 0);
    }
};

// main is written out instead of using a QTest macro so the time zone is set before the
// application starts.
int main(int argc, char **argv)
{
    // In POSIX TZ rules the sign is inverted, so "-5:45" is 5:45 east of UTC, matching ZoneOffset.
    // tzset makes the C library read the new value at once.
    qputenv("TZ", "XKT-5:45");
    tzset();
    QApplication app(argc, argv);
    TestTimersWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_timers_window.moc"
