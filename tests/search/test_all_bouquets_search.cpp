// The search over the channels of all bouquets, used as people use it: the scope chosen and the
// words typed with the keyboard, a found channel played, against the simulated receiver of
// each kind; the list kept between runs and read anew with "Fill Bouquets".
#include "ReceiverWindowRig.h"

#include "app/ListBox.h"
#include "search/AllChannelsPanel.h"
#include "search/ChannelSearchField.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>

using namespace receivertest;

namespace {

// "All bouquets" chosen in the scope list with the arrow key, as a keyboard user does.
void chooseAllBouquets(Form1 &w)
{
    w.SearchScope->setFocus();
    QTest::keyClick(w.SearchScope, Qt::Key_Down);
}

QStringList webPaths(const ReceiverSim &sim)
{
    QStringList paths;
    for (const receiversim::ReceivedRequest &r : sim.requests(Service::Web))
        paths << r.path;
    return paths;
}

} // namespace

class TestAllBouquetsSearch : public QObject
{
    Q_OBJECT

private slots:
    void findsAChannelOfAnotherBouquetAndPlaysIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("paths"); // what choosing the scope asked the receiver
        QTest::newRow("Enigma2, newer web interface")
            << "openwebif" << QStringList{"/web/getallservices"};
        QTest::newRow("Enigma2, older web interface")
            << "webinterface" << QStringList{"/web/getallservices"};
        QTest::newRow("Enigma2 without the one page")
            << "no page"
            << QStringList{"/web/getallservices", "/web/getservices", "/web/getservices",
                           "/web/getservices"};
        QTest::newRow("Enigma1") << "enigma1" << QStringList{"/pda", "/", "/"};
    }
    void findsAChannelOfAnotherBouquetAndPlaysIt()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, paths);
        const bool enigma1 = kind == QLatin1String("enigma1");
        Scenario scenario = enigma1 ? enigma1Scenario() : enigma2Scenario();
        if (kind == QLatin1String("webinterface"))
            scenario.webInterface = WebInterface::DreamWebInterface;
        scenario.allServicesPage = kind != QLatin1String("no page");
        ReceiverWindow rig;
        // No player: a click stops after the zap, when it finds none to start.
        rig.desktop.vlc.directory = rig.desktop.home.path() + QStringLiteral("/no-player");
        rig.open(scenario);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(0);
        const QStringList bouquetList = rig.visibleItems(w.List4);
        rig.sim->clearRecords();

        chooseAllBouquets(w);
        QCOMPARE(w.SearchScope->currentText(), QStringLiteral("All bouquets"));
        QCOMPARE(w.ChannelLists->currentWidget(), w.AllChannelsList);
        QCOMPARE(webPaths(*rig.sim), paths);
        const QString firstBouquet = scenario.bouquets.at(0).name;
        const QString austria = QStringLiteral("\u00d6sterreich");
        QVERIFY(rig.visibleItems(w.AllChannelsList->list())
                    .contains(QStringLiteral("\u0411\u041d\u0422 ") + (enigma1 ? "1" : "2") +
                              " - " + firstBouquet));
        QCOMPARE(w.AllChannelsList->status(),
                 enigma1 ? QStringLiteral("5 channels in 2 bouquets.")
                         : QStringLiteral("7 channels in 3 bouquets."));

        // Typed words narrow the whole list; accents and case aside.
        w.ChannelSearch->setFocus();
        typeKeys(w.ChannelSearch, QStringLiteral("koln"));
        QCOMPARE(rig.visibleItems(w.AllChannelsList->list()),
                 QStringList{(enigma1 ? QStringLiteral("WDR K\u00f6ln - ")
                                      : QStringLiteral("WDR HD K\u00f6ln - ")) +
                             firstBouquet});
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(w.ChannelSearch, Qt::Key_Backspace);
        typeKeys(w.ChannelSearch, QStringLiteral("orf"));
        const QString orf = enigma1 ? QStringLiteral("ORF1") : QStringLiteral("ORF1 HD");
        QCOMPARE(rig.visibleItems(w.AllChannelsList->list()), QStringList{orf + " - " + austria});

        // Enter plays it: the zap of that channel, though its bouquet is not the one listed.
        rig.sim->clearRecords();
        QTest::keyClick(w.ChannelSearch, Qt::Key_Return);
        const QString wanted = scenario.bouquets.at(1).channels.first().reference;
        QTRY_COMPARE_WITH_TIMEOUT(zappedReferences(*rig.sim, enigma1),
                                  QStringList{wanted}, 10000);

        // Back to this bouquet: its own list, narrowed by the same words.
        w.SearchScope->setFocus();
        QTest::keyClick(w.SearchScope, Qt::Key_Up);
        QCOMPARE(w.ChannelLists->currentWidget(), w.List4);
        QVERIFY(rig.visibleItems(w.List4).isEmpty());
        w.ChannelSearch->setFocus();
        QTest::keyClick(w.ChannelSearch, Qt::Key_Escape);
        QCOMPARE(rig.visibleItems(w.List4), bouquetList);
    }

    // Read once, the list is in a file for the next start and is not asked for again; "Fill
    // Bouquets" reads it anew, and the file with it.
    void keptBetweenRunsAndReadAnewWithFillBouquets()
    {
        Scenario scenario = enigma2Scenario();
        ReceiverWindow rig;
        rig.open(scenario);
        if (QTest::currentTestFailed())
            return;
        rig.window->Command2->click();
        chooseAllBouquets(*rig.window);
        QCOMPARE(rig.window->AllChannelsList->channels().size(), 7);
        const QString file = rig.desktop.files().cacheFolder + QStringLiteral("/all_ch_e2.lst");
        QTRY_VERIFY(QFileInfo::exists(file)); // written behind the shown list

        rig.reopen();
        Form1 &w = *rig.window;
        chooseAllBouquets(w);
        QCOMPARE(w.AllChannelsList->channels().size(), 7);
        QCOMPARE(w.AllChannelsList->status(),
                 QStringLiteral("7 channels in 3 bouquets. \"Fill Bouquets\" reads them anew."));
        QCOMPARE(rig.sim->requestCount(Service::Web), 0);

        // The receiver's lists change.
        const QHostAddress address = rig.sim->address();
        scenario.bouquets[2].channels.append(channel(
            QStringLiteral("ERT3"), QStringLiteral("1:0:1:3E:1:1:C00000:0:0:0:"), 6400));
        rig.sim->stop();
        rig.sim = std::make_unique<ReceiverSim>(scenario);
        QVERIFY(rig.sim->start(address));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.AllChannelsList->channels().size(), 8, 10000);
        QCOMPARE(rig.sim->requestCount(Service::Web, QStringLiteral("/web/getallservices")), 1);
        w.ChannelSearch->setFocus();
        typeKeys(w.ChannelSearch, QStringLiteral("ert"));
        QCOMPARE(rig.visibleItems(w.AllChannelsList->list()),
                 QStringList({"ERT World - \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
                              "ERT3 - \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"}));

        rig.reopen();
        chooseAllBouquets(*rig.window);
        QCOMPARE(rig.window->AllChannelsList->channels().size(), 8);
    }

    // The list is written to its file once it has been drawn, not while it is being drawn. A
    // window closed, or a list put away, before it was drawn still leaves the file for the next
    // start.
    void keptWhenPutAwayBeforeItIsDrawn_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("window closed") << true;
        QTest::newRow("search scope changed back") << false;
    }

    void keptWhenPutAwayBeforeItIsDrawn()
    {
        QFETCH(bool, closeWindow);
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        chooseAllBouquets(w);
        QCOMPARE(w.AllChannelsList->channels().size(), 7);
        const QString file = rig.desktop.files().cacheFolder + QStringLiteral("/all_ch_e2.lst");
        QVERIFY(!QFileInfo::exists(file));
        if (closeWindow) {
            w.close();
        } else {
            QTest::keyClick(w.SearchScope, Qt::Key_Up);
            QCOMPARE(w.ChannelLists->currentWidget(), w.List4);
            QTRY_VERIFY(QFileInfo::exists(file));
        }

        rig.reopen();
        chooseAllBouquets(*rig.window);
        QCOMPARE(rig.window->AllChannelsList->channels().size(), 7);
        QCOMPARE(rig.window->AllChannelsList->status(),
                 QStringLiteral("7 channels in 3 bouquets. \"Fill Bouquets\" reads them anew."));
        QCOMPARE(rig.sim->requestCount(Service::Web), 0);
    }

    // The list is shown before it is written; a file that cannot be written is said in the
    // list's line, and the list stays usable.
    void aListThatCannotBeSavedIsTold()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        // A folder where the file should go: no file can be put in its place.
        QVERIFY(QDir().mkpath(rig.desktop.files().cacheFolder + QStringLiteral("/all_ch_e2.lst")));
        Form1 &w = *rig.window;
        w.Command2->click();
        chooseAllBouquets(w);
        QCOMPARE(w.AllChannelsList->channels().size(), 7);
        QTRY_VERIFY(w.AllChannelsList->status().startsWith(
            QStringLiteral("7 channels in 3 bouquets. The list could not be saved (")));
        w.ChannelSearch->setFocus();
        typeKeys(w.ChannelSearch, QStringLiteral("ert"));
        QCOMPARE(rig.visibleItems(w.AllChannelsList->list()).size(), 1);
    }

    // A receiver gone before the list is read: the window says so and stays usable; a list
    // that was read before stays shown. Screen readers hear what each part is.
    void aReceiverThatIsGoneIsTold()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.sim->stop();
        chooseAllBouquets(w);
        QVERIFY(w.AllChannelsList->channels().isEmpty());
        QVERIFY2(w.AllChannelsList->status().startsWith(
                     QStringLiteral("The channels of all bouquets could not be read: the receiver "
                                    "at ") +
                     rig.host() + QStringLiteral(" did not answer (")),
                 qPrintable(w.AllChannelsList->status()));
        QVERIFY(w.Command2->isEnabled());

        // Tab goes along the list's heading, to the search box, then into the list shown.
        w.List2->setFocus();
        QStringList visited;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, QStringList({"SearchScope", "ChannelSearch", "AllChannelsList"}));

        QAccessibleInterface *scope = QAccessible::queryAccessibleInterface(w.SearchScope);
        QVERIFY(scope);
        // Named as Qt names drop-down lists on Linux: by the label it is labelled by.
        const auto labels = scope->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Search in"));
        QCOMPARE(scope->text(QAccessible::Value), QStringLiteral("All bouquets"));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w.AllChannelsList->list());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Channels of all bouquets"));
    }
};

QTEST_MAIN(TestAllBouquetsSearch)
#include "test_all_bouquets_search.moc"
