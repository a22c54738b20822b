// What the receiver shows, as the window reads it after a zap done on the receiver itself:
// the Enigma2 service reference, the Enigma1 stream PIDs, and the programme in the status bar.
#include "ReceiverWindowRig.h"

#include <QDir>
#include <QFile>

using namespace receivertest;

namespace {
QString hex4(int pid)
{
    return QStringLiteral("%1").arg(pid, 4, 16, QLatin1Char('0'));
}
} // namespace

class TestReceiverWindowService : public QObject
{
    Q_OBJECT

private slots:
    void withAndWithoutAuthentication_data()
    {
        QTest::addColumn<bool>("authentication");
        QTest::newRow("without authentication") << false;
        QTest::newRow("with authentication") << true;
    }

    void enigma2CurrentServiceAndProgramme_data() { withAndWithoutAuthentication_data(); }
    void enigma2CurrentServiceAndProgramme()
    {
        QFETCH(bool, authentication);
        {
            Scenario scenario = enigma2Scenario();
            scenario.auth.web = authentication;
            ReceiverWindow rig;
            rig.open(scenario,
                     {authentication, QStringLiteral("root"), QStringLiteral("dreambox")});
            if (QTest::currentTestFailed())
                return;
            Form1 &w = *rig.window;

            const QString das = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");
            QVERIFY(rig.sim->setCurrentChannel(das)); // the remote control, not the window
            w.Get_Pid_E2();
            QCOMPARE(w.Current_Service_Ref, das);
            COMPARE_LINES(
                rig.newLog(),
                (QStringList{QStringLiteral("****"),
                             QStringLiteral("Calling Get Current Program Ref. E2 Image:"),
                             QStringLiteral("HTTP RequestTimout set to 15 sec"),
                             authentication ? QStringLiteral("HTTP Authentication selected..")
                                            : QStringLiteral("HTTP NOT Authentication selected.."),
                             QStringLiteral("Current Channel Ref. found: ") + das,
                             QStringLiteral("End of Get Current Program Ref. E2 Image..!"),
                             QStringLiteral("****")}));

            w.Update_EPGInfo_E2();
            const Channel *current = rig.sim->currentChannelInfo();
            QVERIFY(current);
            QCOMPARE(w.StatusBar1Panel(2)->text(), QStringLiteral("Das Erste HD"));
            QCOMPARE(w.StatusBar1Panel(2)->toolTip(), QStringLiteral("Das Erste HD"));
            QCOMPARE(w.StatusBar1Panel(4)->text(), QStringLiteral("Tagesschau"));
            QCOMPARE(w.StatusBar1Panel(4)->toolTip(),
                     QStringLiteral("Tagesschau - ") +
                         QString::number(current->events.at(0).start));
            QCOMPARE(w.StatusBar1Panel(6)->text(),
                     QStringLiteral("Tatort: Sch\u00f6ne Bescherung"));
            QCOMPARE(w.StatusBar1Panel(6)->toolTip(),
                     QStringLiteral("Tatort: Sch\u00f6ne Bescherung - ") +
                         QString::number(current->events.at(1).start));
            QVERIFY(rig.newLog().isEmpty()); // the programme routines write no log lines
        }
    }

    void enigma1StreamPidsAndProgramme_data() { withAndWithoutAuthentication_data(); }
    void enigma1StreamPidsAndProgramme()
    {
        QFETCH(bool, authentication);
        {
            Scenario scenario = enigma1Scenario();
            scenario.auth.web = authentication;
            ReceiverWindow rig;
            rig.open(scenario,
                     {authentication, QStringLiteral("root"), QStringLiteral("dreambox")});
            if (QTest::currentTestFailed())
                return;
            Form1 &w = *rig.window;

            const QString das = QStringLiteral("1:0:1:6dca:44d:1:c00000:0:0:0:");
            QVERIFY(rig.sim->setCurrentChannel(das));
            const Channel *current = rig.sim->currentChannelInfo();
            QVERIFY(current);
            w.Get_PID();
            QCOMPARE(w.Label1, hex4(current->pids.video));
            QCOMPARE(w.Label2, hex4(current->pids.audio));
            QCOMPARE(w.Label23->text(), hex4(current->pids.pcr));
            QCOMPARE(w.Label3, hex4(current->pids.pmt));
            QVERIFY(w.Text1->toPlainText().contains(QStringLiteral("<td>VPID:</td>")));
            QVERIFY(rig.newLog().isEmpty());

            w.Update_EPGInfo_E1();
            QCOMPARE(w.StatusBar1Panel(2)->text(), QStringLiteral("Das Erste"));
            QCOMPARE(w.StatusBar1Panel(4)->text(), QStringLiteral("Tagesschau"));
            QCOMPARE(w.StatusBar1Panel(4)->toolTip(), QStringLiteral("Tagesschau"));
            QCOMPARE(w.StatusBar1Panel(6)->text(),
                     QStringLiteral("Tatort: Sch\u00f6ne Bescherung"));
            QCOMPARE(w.StatusBar1Panel(6)->toolTip(),
                     QStringLiteral("Tatort: Sch\u00f6ne Bescherung"));

            // A radio channel: the page writes the absent video PID as "ffffffffh (-1d)", and
            // the label takes its first four characters, as from any page.
            QVERIFY(rig.sim->setCurrentChannel(QStringLiteral("1:0:2:6de1:44d:1:c00000:0:0:0:")));
            w.Get_PID();
            QCOMPARE(w.Label1, QStringLiteral("ffff"));
            QCOMPARE(w.Label2, hex4(rig.sim->currentChannelInfo()->pids.audio));
        }
    }

    // Without an answer the window keeps what it read before: no older page of another
    // request is read in place of the missing one.
    void noAnswerKeepsEarlierResults()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Get_Pid_E2();
        w.Update_EPGInfo_E2();
        const QString reference = w.Current_Service_Ref;
        QVERIFY(!reference.isEmpty());
        const QStringList panels = {w.StatusBar1Panel(2)->text(), w.StatusBar1Panel(4)->text(),
                                    w.StatusBar1Panel(6)->text()};
        w.Command2->click(); // a bouquet list is now the last page, full of references
        const QString lastPage = w.Http_Response;
        rig.newLog();

        rig.sim->addFault(Fault::refuse(Service::Web));
        w.Get_Pid_E2();
        QCOMPARE(w.Current_Service_Ref, reference);
        QCOMPARE(w.Http_Response, lastPage);
        COMPARE_LINES(rig.newLog(),
                      (QStringList{QStringLiteral("****"),
                                   QStringLiteral("Calling Get Current Program Ref. E2 Image:"),
                                   QStringLiteral("HTTP RequestTimout set to 15 sec"),
                                   QStringLiteral("HTTP NOT Authentication selected.."),
                                   QStringLiteral("End of Get Current Program Ref. E2 Image..!"),
                                   QStringLiteral("****")}));
        w.Update_EPGInfo_E2();
        QCOMPARE((QStringList{w.StatusBar1Panel(2)->text(), w.StatusBar1Panel(4)->text(),
                              w.StatusBar1Panel(6)->text()}),
                 panels);
        QVERIFY(w.Notice->isHidden()); // the user asked for no list: nothing to say

        w.Label1 = QStringLiteral("0101");
        w.Label2 = QStringLiteral("0102");
        w.Text1->setPlainText(QStringLiteral("<td>VPID:</td><td>9999h"));
        w.Get_PID();
        QCOMPARE(w.Label1, QStringLiteral("0101"));
        QCOMPARE(w.Label2, QStringLiteral("0102"));
    }

    // A programme page without a next programme empties panel 6: what it showed was the next
    // programme of the channel before. The receiver's own page of the new channel, with its
    // second event taken out, stands for such a page.
    void pageWithoutNextProgrammeEmptiesPanel6_data() { addFirmwareRows(); }
    void pageWithoutNextProgrammeEmptiesPanel6()
    {
        QFETCH(bool, enigma1);
        ReceiverWindow rig;
        rig.openExample(enigma1);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        auto update = [&] { enigma1 ? w.Update_EPGInfo_E1() : w.Update_EPGInfo_E2(); };
        update(); // the example receiver shows WDR, with a next programme
        QCOMPARE(w.StatusBar1Panel(6)->text(), QStringLiteral("Wundersch\u00f6n! Die Eifel"));

        QVERIFY(rig.sim->setCurrentChannel(
            enigma1 ? QStringLiteral("1:0:1:6dca:44d:1:c00000:0:0:0:")
                    : QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:")));
        const QString path = enigma1 ? QStringLiteral("/pda") : QStringLiteral("/web/getcurrent");
        QByteArray page = rig.fetchPage(path, false);
        if (enigma1) {
            // The second programme row of the small-screen page.
            const qsizetype bold = page.indexOf("<B>", page.indexOf("<B>") + 1);
            QVERIFY(bold > 0);
            const qsizetype rowStart = page.lastIndexOf("\t<TR>", bold);
            const qsizetype rowEnd = page.indexOf("</TR>\n", bold) + 6;
            QVERIFY(rowStart > 0 && rowEnd > bold);
            page.remove(rowStart, rowEnd - rowStart);
        } else {
            const qsizetype second = page.indexOf("\t\t<e2event>", page.indexOf("<e2event>") + 1);
            const qsizetype secondEnd = page.indexOf("</e2event>\n", second) + 11;
            QVERIFY(second > 0 && secondEnd > second);
            page.remove(second, secondEnd - second);
        }
        QCOMPARE(page.count(enigma1 ? "<B>" : "<e2eventname>"), 1);
        rig.sim->addFault(Fault::replace(Service::Web, path, page));

        update();
        QCOMPARE(w.StatusBar1Panel(2)->text(),
                 enigma1 ? QStringLiteral("Das Erste") : QStringLiteral("Das Erste HD"));
        QCOMPARE(w.StatusBar1Panel(4)->text(), QStringLiteral("Tagesschau"));
        QCOMPARE(w.StatusBar1Panel(6)->text(), QString());
        QCOMPARE(w.StatusBar1Panel(6)->toolTip(), QString());

        // A page the receiver did not send (no answer) changes nothing.
        rig.sim->clearFaults();
        update();
        QCOMPARE(w.StatusBar1Panel(6)->text(), QStringLiteral("Tatort: Sch\u00f6ne Bescherung"));
        rig.sim->addFault(Fault::refuse(Service::Web));
        update();
        QCOMPARE(w.StatusBar1Panel(6)->text(), QStringLiteral("Tatort: Sch\u00f6ne Bescherung"));
    }

    // Names as the receiver shows them, whatever escaping its web interface adds: the newer
    // one escapes the current service's name twice ("Sky Sport &amp;amp; Co"), the older one
    // once. The status bar and the recording's file name both get the plain name.
    void escapedNamesInTheStatusBarAndTheRecording_data()
    {
        QTest::addColumn<int>("webInterface");
        QTest::newRow("OpenWebif") << int(WebInterface::OpenWebif);
        QTest::newRow("WebInterface") << int(WebInterface::DreamWebInterface);
    }
    void escapedNamesInTheStatusBarAndTheRecording()
    {
        QFETCH(int, webInterface);
        Scenario scenario = enigma2Scenario(WebInterface(webInterface));
        const QString sky = QStringLiteral("1:0:1:14BE:407:1:C00000:0:0:0:");
        for (Bouquet &bouquet : scenario.bouquets)
            for (Channel &c : bouquet.channels)
                if (c.reference == sky)
                    c.events = {{QStringLiteral("\"Live\" <Bundesliga> & mehr"),
                                 {},
                                 {},
                                 QDateTime::currentSecsSinceEpoch() - 60,
                                 3600}};
        ReceiverWindow rig;
        // A player that only waits, so that the recording's command line can be read.
        const QString playerFolder = rig.desktop.home.path() + QStringLiteral("/player");
        QVERIFY(QDir().mkpath(playerFolder));
        QFile player(playerFolder + QStringLiteral("/vlc"));
        QVERIFY(player.open(QIODevice::WriteOnly));
        player.write("#!/bin/sh\nexec sleep 60\n");
        player.close();
        QVERIFY(player.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        rig.desktop.vlc = {playerFolder, QStringLiteral("3.0.24")};
        QVERIFY(QDir().mkpath(rig.desktop.files().defaultRecordFolder));
        rig.open(scenario);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        QVERIFY(rig.sim->setCurrentChannel(sky));
        if (webInterface == int(WebInterface::OpenWebif))
            QVERIFY(rig.fetchPage(QStringLiteral("/web/getcurrent"), false)
                        .contains("<e2servicename>Sky Sport &amp;amp; Co</e2servicename>"));

        w.Update_EPGInfo_E2();
        QCOMPARE(w.StatusBar1Panel(2)->text(), QStringLiteral("Sky Sport & Co"));
        QCOMPARE(w.StatusBar1Panel(4)->text(), QStringLiteral("\"Live\" <Bundesliga> & mehr"));

        QTest::mouseClick(w.Command13, Qt::LeftButton);
        QCOMPARE(w.Channel_Name, QStringLiteral("Sky Sport & Co"));
        QTRY_COMPARE(rig.desktop.playerStarts.size(), 1);
        const QStringList arguments = rig.desktop.playerStarts.at(0).arguments;
        const QStringList outputs = arguments.filter(QStringLiteral(":sout="));
        QCOMPARE(outputs.size(), 1);
        const QString output = outputs.at(0);
        QVERIFY2(output.contains(rig.desktop.files().defaultRecordFolder +
                                 QStringLiteral("Recording_Sky Sport & Co_")),
                 qPrintable(output));
    }

    // Once the window is closing, nothing is sent to the receiver and no box comes up.
    void closingWindowSendsNothing()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Get_Pid_E2();
        const QString reference = w.Current_Service_Ref;
        rig.sim->clearRecords();
        w.close();
        w.Get_Pid_E2();
        w.Update_EPGInfo_E2();
        w.Get_PID();
        w.Command2_Click();
        w.Kill_Streamts();
        QCOMPARE(rig.sim->requests().size(), 0);
        QVERIFY(rig.sim->telnetLines().isEmpty());
        QCOMPARE(w.Current_Service_Ref, reference);
        QCOMPARE(rig.desktop.messageBoxes.size(), 0);
        QVERIFY(w.Command2->isEnabled());
    }
};

QTEST_MAIN(TestReceiverWindowService)
#include "test_receiver_window_service.moc"
