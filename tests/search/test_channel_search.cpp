// The search box over the channel list, used as people use it: typed with real keys, moved
// through with the keyboard, against the simulated receiver. What is chosen from a narrowed
// list must zap the channel whose name was chosen.
#include "ReceiverWindowRig.h"

#include "app/ListBox.h"
#include "search/ChannelSearchField.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>

using namespace receivertest;

namespace {

// The window on screen and active, so that keys and shortcuts reach it.
bool activate(Form1 &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QString referenceOf(const Bouquet &bouquet, const QString &name)
{
    for (const Channel &c : bouquet.channels)
        if (c.name == name)
            return c.reference;
    return {};
}

void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    typeKeys(field, text);
}

} // namespace

class TestChannelSearch : public QObject
{
    Q_OBJECT

private slots:
    void typedWordsNarrowTheListAndEnterPlaysTheChannelShown_data()
    {
        QTest::addColumn<bool>("enigma1");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("play"); // Enter in the box, where the first entry shown is
                                        // not the first of the whole list
        const QStringList none;
        QTest::newRow("E2, accent left out")
            << false << "koln" << QStringList{"WDR HD Köln"} << false;
        QTest::newRow("E2, upper case with accent")
            << false << "KÖLN" << QStringList{"WDR HD Köln"} << false;
        QTest::newRow("E2, Cyrillic in lower case")
            << false << "бнт" << QStringList{"БНТ 2"} << true;
        QTest::newRow("E2, ampersand")
            << false << "sport &" << QStringList{"Sky Sport & Co"} << false;
        QTest::newRow("E2, two words") << false << "hd das" << QStringList{"Das Erste HD"} << false;
        QTest::newRow("E2, several")
            << false << "hd" << QStringList{"Das Erste HD", "WDR HD Köln"} << false;
        QTest::newRow("E2, a heading is no channel") << false << "nachrichten" << none << false;
        QTest::newRow("E2, nothing") << false << "arte" << none << false;
        QTest::newRow("E1, accent left out") << true << "koln" << QStringList{"WDR Köln"} << false;
        QTest::newRow("E1, ampersand")
            << true << "garten &" << QStringList{"Haus & Garten"} << true;
        QTest::newRow("E1, Cyrillic") << true << "бнт" << QStringList{"БНТ 1"} << false;
    }
    void typedWordsNarrowTheListAndEnterPlaysTheChannelShown()
    {
        QFETCH(bool, enigma1);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        QFETCH(bool, play);
        ReceiverWindow rig;
        // No player: the click stops after the zap, when it finds none to start.
        rig.desktop.vlc.directory = rig.desktop.home.path() + QStringLiteral("/no-player");
        rig.openExample(enigma1);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(0);
        const QStringList whole = rig.visibleItems(w.List4);
        QVERIFY(whole.size() > 3);

        typeInto(w.ChannelSearch, typed);
        QCOMPARE(w.ChannelSearch->text(), typed);
        QCOMPARE(rig.visibleItems(w.List4), shown);
        QCOMPARE(w.List4->count(), whole.size()); // the list itself is whole
        QCOMPARE(w.List3.size(), whole.size());
        if (!play)
            return;

        // Enter in the box plays the first channel shown, through the zap of that channel.
        rig.sim->clearRecords();
        QTest::keyClick(w.ChannelSearch, Qt::Key_Return);
        const QString wanted = referenceOf(rig.sim->scenario().bouquets.at(0), shown.first());
        QVERIFY(!wanted.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(zappedReferences(*rig.sim, enigma1), QStringList{wanted}, 10000);
        QCOMPARE(w.List4->text(w.List4->currentRow()), shown.first());
    }

    // Down goes into the narrowed list, the arrow keys move among what is shown, Enter plays
    // the entry reached; Esc in the box brings back the whole list with that entry current.
    void keyboardThroughANarrowedListAndBack()
    {
        ReceiverWindow rig;
        rig.desktop.vlc.directory = rig.desktop.home.path() + QStringLiteral("/no-player");
        rig.openExample(false);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        QVERIFY(activate(w));
        w.Command2->click();
        rig.clickBouquet(0);
        const QStringList whole = rig.visibleItems(w.List4);

        // Ctrl+F from the channel list reaches the box; what is typed then replaces its text.
        typeInto(w.ChannelSearch, QStringLiteral("old words"));
        w.List4->setFocus();
        QTest::keyClick(w.List4, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.ChannelSearch->hasFocus());
        typeKeys(w.ChannelSearch, QStringLiteral("hd"));
        QCOMPARE(w.ChannelSearch->text(), QStringLiteral("hd"));
        // Text to clear brings the clear button (made only then: its icon costs the start).
        QVERIFY(w.ChannelSearch->isClearButtonEnabled());
        QCOMPARE(rig.visibleItems(w.List4), QStringList({"Das Erste HD", "WDR HD Köln"}));

        QTest::keyClick(w.ChannelSearch, Qt::Key_Down);
        QVERIFY(w.List4->hasFocus());
        QCOMPARE(w.List4->text(w.List4->currentRow()), QStringLiteral("Das Erste HD"));
        QTest::keyClick(w.List4, Qt::Key_Down);
        const int row = w.List4->currentRow();
        QCOMPARE(w.List4->text(row), QStringLiteral("WDR HD Köln"));
        QCOMPARE(row, int(whole.indexOf(QStringLiteral("WDR HD Köln"))));

        rig.sim->clearRecords();
        QTest::keyClick(w.List4, Qt::Key_Return);
        const QString wanted =
            referenceOf(rig.sim->scenario().bouquets.at(0), QStringLiteral("WDR HD Köln"));
        QTRY_COMPARE_WITH_TIMEOUT(zappedReferences(*rig.sim, false), QStringList{wanted}, 10000);

        w.ChannelSearch->setFocus();
        QTest::keyClick(w.ChannelSearch, Qt::Key_Escape);
        QVERIFY(w.ChannelSearch->text().isEmpty());
        QCOMPARE(rig.visibleItems(w.List4), whole);
        QCOMPARE(w.List4->currentRow(), row);
        QVERIFY(w.List4->selectionModel()->isSelected(w.List4->indexOfRow(row)));

        // Read by assistive technology as what it is.
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(w.ChannelSearch);
        QVERIFY(box);
        QCOMPARE(box->role(), QAccessible::EditableText);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Search channels"));
    }

    // Words that hide the current channel do not lose it: when the box is emptied again, it is
    // current as before, also after words that matched nothing and others that matched it not.
    void theCurrentChannelOutlivesWordsThatHideIt()
    {
        ReceiverWindow rig;
        rig.openExample(false);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(0);
        const QStringList whole = rig.visibleItems(w.List4);
        const int row = int(whole.indexOf(QStringLiteral("Sky Sport & Co")));
        QVERIFY(row > 0);
        w.List4->setFocus();
        w.List4->setCurrentRow(0);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(w.List4, Qt::Key_Down);
        QCOMPARE(w.List4->currentRow(), row);

        typeInto(w.ChannelSearch, QStringLiteral("zzz"));
        QVERIFY(rig.visibleItems(w.List4).isEmpty());
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w.ChannelSearch, Qt::Key_Backspace);
        typeKeys(w.ChannelSearch, QStringLiteral("hd"));
        QCOMPARE(rig.visibleItems(w.List4), QStringList({"Das Erste HD", "WDR HD Köln"}));
        QTest::keyClick(w.ChannelSearch, Qt::Key_Escape);
        QCOMPARE(rig.visibleItems(w.List4), whole);
        QCOMPARE(w.List4->currentRow(), row);
        QVERIFY(w.List4->selectionModel()->isSelected(w.List4->indexOfRow(row)));
    }

    // The words in the box narrow the next bouquet's list as well; the log counts its entries.
    void anotherBouquetIsNarrowedByTheWordsInTheBox()
    {
        ReceiverWindow rig;
        rig.openExample(false);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(0);
        typeInto(w.ChannelSearch, QStringLiteral("hd"));
        QCOMPARE(rig.visibleItems(w.List4).size(), 2);

        rig.newLog();
        rig.clickBouquet(1);
        QCOMPARE(rig.visibleItems(w.List4), QStringList({"ORF1 HD"}));
        QCOMPARE(w.List4->count(), 2);
        QVERIFY(rig.newLog().contains(QStringLiteral("Channels added to list: 2")));

        QTest::keyClick(w.ChannelSearch, Qt::Key_Backspace);
        QTest::keyClick(w.ChannelSearch, Qt::Key_Backspace);
        QCOMPARE(rig.visibleItems(w.List4), QStringList({"ORF1 HD", "ServusTV \u00d6sterreich"}));
    }

    // 10,000 channels: each typed character narrows the list at once, and a mouse click on a
    // row of the narrowed list zaps the channel of that row.
    void aLargeBouquetNarrowsAsTypedAndStaysAligned()
    {
        Scenario scenario = enigma2Scenario();
        scenario.addGeneratedBouquet(10000);
        const Bouquet &generated = scenario.bouquets.last();
        ReceiverWindow rig;
        rig.desktop.vlc.directory = rig.desktop.home.path() + QStringLiteral("/no-player");
        rig.open(scenario);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(int(scenario.bouquets.size()) - 1);
        QCOMPARE(w.List4->count(), 10000);

        w.ChannelSearch->setFocus();
        qint64 slowest = 0;
        for (const QChar c : QStringLiteral("tele oster 0099")) {
            QElapsedTimer clock;
            clock.start();
            typeKeys(w.ChannelSearch, QString(c));
            slowest = qMax(slowest, clock.elapsed());
        }
        qInfo("slowest key over 10,000 channels: %lld ms", slowest);
        QVERIFY2(slowest < 500, qPrintable(QString::number(slowest)));

        // Told apart by the generator's own names, without the box's way of matching.
        QStringList expected;
        for (const Channel &c : generated.channels)
            if (!c.marker && c.name.startsWith(QStringLiteral("Télé Öster ")) &&
                c.name.contains(QStringLiteral("0099")))
                expected << c.name;
        QVERIFY(expected.size() > 1);
        QCOMPARE(rig.visibleItems(w.List4), expected);

        const int shownRow = int(expected.size()) - 1;
        const QModelIndex item = w.List4->model()->index(shownRow, 0);
        rig.sim->clearRecords();
        QTest::mouseClick(w.List4->viewport(), Qt::LeftButton, {},
                          w.List4->visualRect(item).center());
        QTRY_COMPARE_WITH_TIMEOUT(zappedReferences(*rig.sim, false),
                                  QStringList{referenceOf(generated, expected.last())}, 10000);
    }
};

QTEST_MAIN(TestChannelSearch)
#include "test_channel_search.moc"
