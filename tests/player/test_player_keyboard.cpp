// The bouquet and channel lists worked from the keyboard alone, read by assistive technology,
// and their marker lines, against the simulated receiver with the stand-in player.
#include "PlayerRig.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

using namespace playertest;

namespace {

// Tab from control to control until `target` has the focus, as a keyboard user gets there.
bool tabTo(QWidget *window, QWidget *target)
{
    for (int step = 0; step < 80 && !target->hasFocus(); ++step) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
    }
    return target->hasFocus();
}

// The window on screen and active, so that keys reach the focused control.
bool activate(Form1 &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The channel requests the receiver received, by the bouquet reference each asked for.
QStringList bouquetRequests(const ReceiverSim &sim)
{
    QStringList bouquets;
    for (const auto &request : sim.requests(Service::Web, QStringLiteral("/web/getservices"))) {
        if (request.query.contains(QStringLiteral("sRef")))
            bouquets << request.query.value(QStringLiteral("sRef"));
    }
    return bouquets;
}

QStringList namesOf(const receiversim::Bouquet &bouquet)
{
    QStringList names;
    for (const auto &channel : bouquet.channels)
        names << channel.name;
    return names;
}

// The rows of `bouquet` that are markers.
QList<int> markerRows(const receiversim::Bouquet &bouquet)
{
    QList<int> rows;
    for (int row = 0; row < bouquet.channels.size(); ++row) {
        if (bouquet.channels.at(row).marker)
            rows << row;
    }
    return rows;
}

// Profile 1 on the example Enigma2 receiver, the bouquet list filled, the window active.
void openWithBouquets(PlayerRig &rig)
{
    rig.setUp(exampleScenario(Firmware::Enigma2), Profile{});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(activate(*rig.window));
    QTest::mouseClick(rig.window->Command2, Qt::LeftButton);
    QTRY_COMPARE(rig.window->List2->count(), rig.sim->scenario().bouquets.size());
    rig.sim->clearRecords();
}

// A mouse click on bouquet `row`: its channels are loaded at once.
void clickBouquet(Form1 &window, int row)
{
    QTest::mouseClick(window.List2->viewport(), Qt::LeftButton, {},
                      window.List2->visualItemRect(window.List2->item(row)).center());
}

} // namespace

class TestPlayerKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void keyboardOnly_fromFillBouquetsToThePlayer();
    void heldArrowKey_loadsOnlyTheBouquetItStopsOn();
    void channelList_readsAsAListOfChannelNames();
    void markers_areHeadingsThatPlayNothing();
    void doubleClick_playsTheChannel();
};

void TestPlayerKeyboard::keyboardOnly_fromFillBouquetsToThePlayer()
{
    PlayerRig rig;
    rig.setUp(exampleScenario(Firmware::Enigma2), Profile{});
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    QVERIFY(activate(w));
    const auto &bouquets = rig.sim->scenario().bouquets;

    QVERIFY(tabTo(&w, w.Command2));
    QTest::keyClick(w.Command2, Qt::Key_Space);
    QTRY_COMPARE(w.List2->count(), bouquets.size());
    QVERIFY(bouquetRequests(*rig.sim).isEmpty());
    // The button was off while it worked; the focus is back on it, not on "Start Streaming",
    // so Space again fills the bouquets again.
    QCOMPARE(QApplication::focusWidget(), w.Command2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(w.List2->count(), bouquets.size());
    QCOMPARE(rig.startCount(), 0);

    // Into the bouquets, down to the second and back up to the first: one load, of the first.
    QVERIFY(tabTo(&w, w.List2));
    QTest::keyClick(w.List2, Qt::Key_Down);
    QTest::keyClick(w.List2, Qt::Key_Up);
    QCOMPARE(w.List2->currentRow(), 0);
    QTRY_COMPARE(w.List4->count(), bouquets.at(0).channels.size());
    QCOMPARE(bouquetRequests(*rig.sim).size(), 1);

    // Into the channels (the first line is a marker), down to the first channel, Enter.
    QVERIFY(tabTo(&w, w.List4));
    const int channelRow = 1;
    for (int step = 0; step < 5 && w.List4->currentRow() < channelRow; ++step)
        QTest::keyClick(w.List4, Qt::Key_Down);
    QCOMPARE(w.List4->currentRow(), channelRow);
    QTest::keyClick(w.List4, Qt::Key_Return);

    const receiversim::Channel &channel = bouquets.at(0).channels.at(channelRow);
    QTRY_COMPARE_WITH_TIMEOUT(rig.startCount(), 1, 15000);
    const auto zaps = rig.sim->requests(Service::Web, QStringLiteral("/web/zap"));
    QCOMPARE(zaps.size(), 1);
    QCOMPARE(zaps.at(0).query.value(QStringLiteral("sRef")), channel.reference);
    const QStringList arguments = rig.lastArguments();
    const QString streamPath =
        QLatin1Char(':') + QString::number(rig.sim->streamPort()) + QLatin1Char('/') +
        QString(channel.reference).replace(QLatin1Char(':'), QStringLiteral("%3A"));
    QVERIFY2(arguments.join(QLatin1Char(' ')).contains(streamPath),
             qPrintable(arguments.join(QLatin1Char(' '))));
    QCOMPARE(w.Channel_Name, channel.name);
}

// A key held down moves the selection every few dozen milliseconds: the receiver is asked
// once, for the bouquet where the key was let go.
void TestPlayerKeyboard::heldArrowKey_loadsOnlyTheBouquetItStopsOn()
{
    PlayerRig rig;
    openWithBouquets(rig);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    const auto &bouquets = rig.sim->scenario().bouquets;
    QVERIFY(tabTo(&w, w.List2));

    const int last = 4;
    for (int step = 0; step < 10 && w.List2->currentRow() < last; ++step) {
        QTest::keyClick(w.List2, Qt::Key_Down);
        QTest::qWait(40); // the keyboard's repeat rate
    }
    QCOMPARE(w.List2->currentRow(), last);
    QTRY_COMPARE(bouquetRequests(*rig.sim).size(), 1);
    QTRY_COMPARE(w.List4->count(), bouquets.at(last).channels.size());
    QTest::qWait(700); // nothing more comes
    QCOMPARE(bouquetRequests(*rig.sim), QStringList{bouquets.at(last).reference});
    QCOMPARE(w.List1.value(last), bouquets.at(last).reference);

    // A click loads at once and only once.
    clickBouquet(w, 0);
    QCOMPARE(w.List4->count(), bouquets.at(0).channels.size());
    QTest::qWait(700);
    QCOMPARE(bouquetRequests(*rig.sim).size(), 2);

    // A key and then "Fill Bouquets" within the pause: the list filled anew has no bouquet
    // chosen, and nothing is loaded.
    w.List2->setFocus();
    QTest::keyClick(w.List2, Qt::Key_Down);
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QCOMPARE(w.List2->count(), bouquets.size());
    QTest::qWait(700);
    QCOMPARE(bouquetRequests(*rig.sim).size(), 2);
}

// A screen reader finds a list whose items are the channel names: no table, no row or column
// headers.
void TestPlayerKeyboard::channelList_readsAsAListOfChannelNames()
{
    PlayerRig rig;
    openWithBouquets(rig);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    const receiversim::Bouquet &bouquet = rig.sim->scenario().bouquets.at(0);
    clickBouquet(w, 0);
    QCOMPARE(w.List4->count(), bouquet.channels.size());

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w.List4);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), bouquet.channels.size());
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *item = list->child(i);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        names << item->text(QAccessible::Name);
    }
    QStringList shown;
    for (int row = 0; row < w.List4->count(); ++row)
        shown << w.List4->text(row);
    QCOMPARE(names, shown);
    // (Names the receiver escapes are decoded on their way into the list, not here.)
    QCOMPARE(names.mid(0, 3), namesOf(bouquet).mid(0, 3));
}

void TestPlayerKeyboard::markers_areHeadingsThatPlayNothing()
{
    PlayerRig rig;
    openWithBouquets(rig);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    const receiversim::Bouquet &bouquet = rig.sim->scenario().bouquets.at(0);
    const QList<int> markers = markerRows(bouquet);
    QCOMPARE(markers.size(), 2);
    clickBouquet(w, 0);

    // In their places, aligned with the references; bold, and not to be selected.
    QCOMPARE(w.List4->count(), bouquet.channels.size());
    QCOMPARE(w.List3.size(), bouquet.channels.size());
    for (int row = 0; row < w.List4->count(); ++row) {
        const bool marker = markers.contains(row);
        const QModelIndex index = w.List4->indexOfRow(row);
        // (A reference with characters the page escapes keeps them escaped.)
        const QString reference = bouquet.channels.at(row).reference;
        if (!reference.contains(QRegularExpression(QStringLiteral("[<>\"']"))))
            QCOMPARE(w.List3.value(row),
                     QString(reference).replace(QLatin1Char(':'), QStringLiteral("%3A")));
        QCOMPARE(w.List4->isHeading(row), marker);
        QCOMPARE(index.data(Qt::FontRole).value<QFont>().bold(), marker);
        QCOMPARE(bool(index.flags() & Qt::ItemIsSelectable), !marker);
    }

    // A channel plays ...
    const int channelRow = markers.at(0) + 1;
    QTest::mouseClick(w.List4->viewport(), Qt::LeftButton, {},
                      w.List4->visualRect(w.List4->indexOfRow(channelRow)).center());
    QTRY_COMPARE_WITH_TIMEOUT(rig.startCount(), 1, 15000);
    QPointer<PlayerProcess> player = w.currentPlayer();
    QVERIFY(player);
    rig.sim->clearRecords();

    // ... a click and Enter on a marker do nothing: no zap, the player runs on.
    const QRect markerRect = w.List4->visualRect(w.List4->indexOfRow(markers.at(1)));
    QTest::mouseClick(w.List4->viewport(), Qt::LeftButton, {}, markerRect.center());
    QCOMPARE(w.List4->currentRow(), markers.at(1));
    QVERIFY(!w.List4->selectionModel()->isRowSelected(markers.at(1)));
    QTest::keyClick(w.List4, Qt::Key_Return);
    QTest::keyClick(w.List4, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::qWait(2500); // past the pause before a click's zap
    QCOMPARE(rig.sim->requestCount(Service::Web, QStringLiteral("/web/zap")), 0);
    QCOMPARE(rig.startCount(), 1);
    QCOMPARE(w.currentPlayer(), player.data());
    QCOMPARE(w.Stream_Running, 1);
}

// A double-click is a click and a second press: the channel plays, once.
void TestPlayerKeyboard::doubleClick_playsTheChannel()
{
    PlayerRig rig;
    openWithBouquets(rig);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    const receiversim::Bouquet &bouquet = rig.sim->scenario().bouquets.at(1);
    clickBouquet(w, 1);
    QCOMPARE(w.List4->count(), bouquet.channels.size());
    const int row = 2;
    const QPoint at = w.List4->visualRect(w.List4->indexOfRow(row)).center();
    QTest::mouseClick(w.List4->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.List4->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE_WITH_TIMEOUT(rig.startCount(), 1, 15000);
    QTest::qWait(1000);
    QCOMPARE(rig.startCount(), 1);
    const auto zaps = rig.sim->requests(Service::Web, QStringLiteral("/web/zap"));
    QCOMPARE(zaps.size(), 1);
    QCOMPARE(zaps.at(0).query.value(QStringLiteral("sRef")), bouquet.channels.at(row).reference);
    QCOMPARE(w.Channel_Name, bouquet.channels.at(row).name);
}

QTEST_MAIN(TestPlayerKeyboard)
#include "test_player_keyboard.moc"
