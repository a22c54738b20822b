// The channel references the lists keep are the ones that zap the receiver: a click on a
// channel sends exactly that channel to the simulated receiver.
#include "ReceiverWindowRig.h"

using namespace receivertest;

class TestReceiverWindowZap : public QObject
{
    Q_OBJECT

private slots:
    void channelClickZapsTheReceiver_data()
    {
        QTest::addColumn<bool>("enigma1");
        QTest::addColumn<bool>("authentication");
        QTest::newRow("Enigma2, authentication") << false << true;
        QTest::newRow("Enigma1") << true << false;
    }
    void channelClickZapsTheReceiver()
    {
        QFETCH(bool, enigma1);
        QFETCH(bool, authentication);
        Scenario scenario = enigma1 ? enigma1Scenario() : enigma2Scenario();
        scenario.auth.web = authentication;
        ReceiverWindow rig;
        // No player here: the click stops after the zap, when it finds none to start.
        rig.desktop.vlc.directory = rig.desktop.home.path() + QStringLiteral("/no-player");
        rig.open(scenario, {authentication, QStringLiteral("root"), QStringLiteral("dreambox")});
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(0);
        // A channel with "&" in its name, past the first entries.
        const int row = int(rig.visibleItems(w.List4).indexOf(
            enigma1 ? QStringLiteral("Haus & Garten") : QStringLiteral("Sky Sport & Co")));
        QVERIFY(row > 0);
        const Channel &wanted = rig.sim->scenario().bouquets.at(0).channels.at(row);
        rig.sim->clearRecords();

        const QModelIndex item = w.List4->indexOfRow(row);
        w.List4->scrollTo(item);
        QTest::mouseClick(w.List4->viewport(), Qt::LeftButton, {},
                          w.List4->visualRect(item).center());

        QList<receiversim::ReceivedRequest> zaps;
        for (const receiversim::ReceivedRequest &r : rig.sim->requests(Service::Web))
            if (r.status == 200 &&
                (enigma1 ? r.path == QLatin1String("/") : r.path == QLatin1String("/web/zap")))
                zaps << r;
        QCOMPARE(zaps.size(), 1);
        if (enigma1)
            QCOMPARE(zaps.at(0).query.value(QStringLiteral("path")), wanted.reference);
        else
            QCOMPARE(zaps.at(0).query.value(QStringLiteral("sRef")), wanted.reference);
        QCOMPARE(rig.sim->currentChannel(), wanted.reference);
    }
};

QTEST_MAIN(TestReceiverWindowZap)
#include "test_receiver_window_zap.moc"
