// "Kill Stream Pro.": the telnet script as the receiver receives it, the receiver's replies in
// the text box, and one run at a time.
#include "ReceiverWindowRig.h"

#include <QElapsedTimer>

using namespace receivertest;

namespace {
QStringList runLines(const QString &host, bool connects)
{
    QStringList lines = {QStringLiteral("****"),
                         QStringLiteral("Button pressed: Kill Streamts process"),
                         QStringLiteral("Disabling the button!"),
                         QStringLiteral("****"),
                         QStringLiteral("Kill Streaming prosess on Dreambox"),
                         QStringLiteral("Checking if other socket are in use.."),
                         QStringLiteral("Other socket not in use, connecting to DB.."),
                         QStringLiteral("Telnet to IP: ") + host,
                         QStringLiteral("On Port: 23"),
                         QStringLiteral("Connected to Dreambox!"),
                         QStringLiteral("Waiting for 1 sec")};
    if (connects)
        lines << QStringLiteral("Still connected to the Dreambox!")
              << QStringLiteral("Sending Username: root") << QStringLiteral("Waiting for 1 sec")
              << QStringLiteral("Sending password!") << QStringLiteral("Waiting for 2 sec")
              << QStringLiteral("Sending kill command!") << QStringLiteral("Waiting for 1 sec")
              << QStringLiteral("Disconnecting from Dreambox!");
    lines << QStringLiteral("End of Kill Streaming prosess on Dreambox") << QStringLiteral("****")
          << QStringLiteral("Enabling the button again!")
          << QStringLiteral("End of Kill Streamts process call..!") << QStringLiteral("****");
    return lines;
}
} // namespace

class TestReceiverWindowTelnet : public QObject
{
    Q_OBJECT

private slots:
    // Three lines, each ended by a single line feed, one second and two seconds apart; the
    // button stays off meanwhile; the receiver's greeting shows line by line.
    void killOnAReachableReceiver()
    {
        Scenario scenario = enigma1Scenario();
        scenario.telnet.banner =
            QStringLiteral("Willkommen auf der Dreambox \u2013 Gr\u00fc\u00dfe aus K\u00f6ln\n");
        ReceiverWindow rig;
        rig.open(scenario, {false, QStringLiteral("root"), QStringLiteral("dreambox")});
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        bool disabledMeanwhile = false;
        QTimer::singleShot(2000, &w, [&] { disabledMeanwhile = !w.Command11->isEnabled(); });

        QElapsedTimer clock;
        clock.start();
        w.Command11->click();
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= 5000 && took < 7000, qPrintable(QString::number(took)));
        QVERIFY(disabledMeanwhile);
        QVERIFY(w.Command11->isEnabled());

        const QList<receiversim::TelnetLine> lines = rig.sim->telnetLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).text, QStringLiteral("root"));
        QCOMPARE(lines.at(1).text, QStringLiteral("dreambox"));
        QCOMPARE(lines.at(2).text, QStringLiteral("killall streamts"));
        QCOMPARE(lines.at(2).phase, receiversim::TelnetLine::Shell);
        for (const receiversim::TelnetLine &line : lines)
            QCOMPARE(line.terminator, QByteArray("\n"));
        const qint64 firstGap = lines.at(1).elapsedMs - lines.at(0).elapsedMs;
        const qint64 secondGap = lines.at(2).elapsedMs - lines.at(1).elapsedMs;
        QVERIFY2(firstGap >= 950 && firstGap < 1500, qPrintable(QString::number(firstGap)));
        // (A wait of two seconds or more runs on a coarse timer, which may end up to 5% early.)
        QVERIFY2(secondGap >= 1890 && secondGap < 2500, qPrintable(QString::number(secondGap)));

        COMPARE_LINES(rig.newLog(), runLines(rig.host(), true));
        QVERIFY(
            !rig.desktop.logLines().join(QLatin1Char('\n')).contains(QStringLiteral("dreambox\n")));

        // The greeting, a line the receiver ended with a line break, is a line of its own.
        const QStringList shown = w.Text1->toPlainText().split(QLatin1Char('\n'));
        const qsizetype greeting = shown.indexOf(
            QStringLiteral("Willkommen auf der Dreambox \u2013 Gr\u00fc\u00dfe aus K\u00f6ln"));
        QVERIFY2(greeting >= 0, qPrintable(w.Text1->toPlainText()));
        QVERIFY2(shown.value(greeting + 1).isEmpty() &&
                     shown.value(greeting + 2).startsWith(QStringLiteral("dm7000 login: root")),
                 qPrintable(w.Text1->toPlainText()));
        QVERIFY(shown.contains(QStringLiteral("Password: ")));
        QCOMPARE(w.Text1->textCursor().position(), w.Text1->document()->characterCount() - 1);
    }

    // An address typed with the web port ("host:80"): the web pages go to that port, telnet
    // (the kill and the terminal) to the receiver's own telnet port.
    void anAddressWithItsWebPortStillReachesTelnet()
    {
        ReceiverWindow rig;
        rig.open(enigma1Scenario(), {false, QStringLiteral("root"), QStringLiteral("dreambox")});
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Text2->setFocus();
        QTest::keyClick(w.Text2, Qt::Key_End);
        QTest::keyClicks(w.Text2, QStringLiteral(":80"));
        QCOMPARE(w.Text2->text(), rig.host() + QStringLiteral(":80"));

        w.Command11->click();
        QCOMPARE(rig.sim->telnetLines().size(), 3);
        QCOMPARE(rig.sim->telnetLines().at(2).text, QStringLiteral("killall streamts"));
        QVERIFY(rig.newLog().contains(QStringLiteral("Telnet to IP: ") + rig.host()));

        QTest::mouseClick(w.Command9, Qt::LeftButton);
        QCOMPARE(rig.desktop.telnetHosts, QStringList{rig.host()});
    }

    void receiverSwitchedOff()
    {
        ReceiverWindow rig;
        rig.open(enigma1Scenario());
        if (QTest::currentTestFailed())
            return;
        rig.sim->addFault(Fault::refuse(Service::Telnet));
        QElapsedTimer clock;
        clock.start();
        rig.window->Command11->click();
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= 1050 && took < 2500, qPrintable(QString::number(took)));
        COMPARE_LINES(rig.newLog(), runLines(rig.host(), false));
        QVERIFY(rig.sim->telnetLines().isEmpty());
        QVERIFY(rig.window->Command11->isEnabled());
        QVERIFY(rig.window->Text1->toPlainText().isEmpty());
    }

    // A run that starts while another still pauses (the channel-change watch during a button
    // run) sends nothing and leaves the other's replies in place.
    void oneRunAtATime()
    {
        ReceiverWindow rig;
        rig.open(enigma1Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        QStringList secondRun;
        QString shownBefore, shownAfter;
        QTimer::singleShot(2500, &w, [&] {
            shownBefore = w.Text1->toPlainText();
            const qsizetype mark = rig.desktop.logLines().size();
            w.Kill_Streamts();
            secondRun = rig.desktop.logLines().mid(mark);
            shownAfter = w.Text1->toPlainText();
        });
        w.Command11->click();
        COMPARE_LINES(secondRun,
                      (QStringList{QStringLiteral("****"),
                                   QStringLiteral("Kill Streaming prosess on Dreambox"),
                                   QStringLiteral("End of Kill Streaming prosess on Dreambox"),
                                   QStringLiteral("****")}));
        QVERIFY(!shownBefore.isEmpty());
        QCOMPARE(shownAfter, shownBefore);
        const QList<receiversim::TelnetLine> lines = rig.sim->telnetLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(2).text, QStringLiteral("killall streamts"));

        // The next run after it works as the first did. A wrong (here: empty) password does
        // not stop the script, and the empty line is a line feed alone.
        rig.sim->clearRecords();
        w.Text5->setText(QString());
        w.Command11->click();
        const QList<receiversim::TelnetLine> next = rig.sim->telnetLines();
        QCOMPARE(next.size(), 3);
        QCOMPARE(next.at(1).raw, QByteArray());
        QCOMPARE(next.at(1).terminator, QByteArray("\n"));
        QCOMPARE(next.at(2).text, QStringLiteral("killall streamts"));
        QCOMPARE(next.at(2).phase, receiversim::TelnetLine::Login); // the login failed
        QVERIFY(w.Text1->toPlainText().contains(QStringLiteral("Login incorrect")));
    }
};

QTEST_MAIN(TestReceiverWindowTelnet)
#include "test_receiver_window_telnet.moc"
