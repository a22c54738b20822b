// The receiver shortcuts: power commands as the receiver receives them, the web interface in
// the browser and telnet in a terminal, with their log lines; failures said calmly.
#include "ReceiverWindowRig.h"

using namespace receivertest;

class TestReceiverWindowPower : public QObject
{
    Q_OBJECT

private:
    static QPushButton *button(Form1 &w, const QString &name)
    {
        return name == QLatin1String("Wakeup")    ? w.Command5
               : name == QLatin1String("Standby") ? w.Command6
                                                  : w.Command7;
    }

private slots:
    void powerCommands_data()
    {
        QTest::addColumn<bool>("enigma1");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<bool>("authentication");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("lines"); // between the button line and the end line
        const QString sentE1 = QStringLiteral("Command sendt to IP: %1");
        const QString sentWithUser = QStringLiteral("Command sendt to IP: %1with Username: root");
        auto row = [](const char *name, bool e1, const char *button, bool auth, const char *path,
                      const char *query, QStringList lines) {
            QTest::newRow(name) << e1 << QString::fromLatin1(button) << auth
                                << QString::fromLatin1(path) << QString::fromLatin1(query) << lines;
        };
        row("E1 Wakeup", true, "Wakeup", false, "/cgi-bin/admin", "command=wakeup",
            {QStringLiteral("Enigma1 selected!"),
             QStringLiteral("WEBIF Authentication NOT selected!"),
             QStringLiteral("Execute command.."), sentE1});
        row("E1 Standby", true, "Standby", false, "/cgi-bin/admin", "command=standby",
            {QStringLiteral("Enigma1 selected!"),
             QStringLiteral("WEBIF Authentication NOT selected!"),
             QStringLiteral("Execute command.."), sentE1});
        row("E1 Reboot", true, "Reboot", false, "/cgi-bin/admin", "command=reboot",
            {QStringLiteral("Enigma1 selected!"),
             QStringLiteral("WEBIF Authentication NOT selected!"),
             QStringLiteral("Execute of command.."), sentE1});
        row("E1 Standby, authentication", true, "Standby", true, "/cgi-bin/admin",
            "command=standby",
            {QStringLiteral("Enigma1 selected!"), QStringLiteral("WEBIF Authentication selected!"),
             QStringLiteral("Execute of command.."), sentWithUser});
        row("E2 Wakeup", false, "Wakeup", false, "/web/remotecontrol", "command=116",
            {QStringLiteral("Enigma2 selected!"),
             QStringLiteral("WEBIF Authentication NOT selected!"),
             QStringLiteral("Execute command.."), sentE1});
        row("E2 Standby", false, "Standby", false, "/web/powerstate", "newstate=0",
            {QStringLiteral("Enigma2 selected!"),
             QStringLiteral("WEBIF Authentication NOT selected!"),
             QStringLiteral("Execute of command.."), sentE1});
        row("E2 Reboot writes no firmware line", false, "Reboot", false, "/web/powerstate",
            "newstate=2",
            {QStringLiteral("WEBIF Authentication NOT selected!"),
             QStringLiteral("Execute of command.."), sentE1});
        row("E2 Wakeup, authentication", false, "Wakeup", true, "/web/remotecontrol", "command=116",
            {QStringLiteral("Enigma2 selected!"), QStringLiteral("WEBIF Authentication selected!"),
             QStringLiteral("Execute of command.."), sentWithUser});
    }
    void powerCommands()
    {
        QFETCH(bool, enigma1);
        QFETCH(QString, buttonName);
        QFETCH(bool, authentication);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QStringList, lines);
        Scenario scenario = enigma1 ? enigma1Scenario() : enigma2Scenario();
        scenario.auth.web = authentication;
        scenario.auth.password = QStringLiteral("p@ss/w:rd");
        ReceiverWindow rig;
        rig.open(scenario, {authentication, QStringLiteral("root"), QStringLiteral("p@ss/w:rd")});
        if (QTest::currentTestFailed())
            return;

        button(*rig.window, buttonName)->click();
        QList<receiversim::ReceivedRequest> answered;
        for (const receiversim::ReceivedRequest &r : rig.sim->requests(Service::Web))
            if (r.status != 401)
                answered << r;
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.at(0).path, path);
        QCOMPARE(QString::fromLatin1(answered.at(0).rawQuery), query);
        QVERIFY(answered.at(0).authorized);
        QCOMPARE(answered.at(0).status, 200);
        if (authentication)
            QCOMPARE(answered.at(0).password, QStringLiteral("p@ss/w:rd"));

        QStringList expected = {QStringLiteral("****"),
                                QStringLiteral("Button pressed: ") + buttonName};
        for (const QString &line : std::as_const(lines))
            expected << (line.contains(QLatin1String("%1")) ? line.arg(rig.host()) : line);
        expected << QStringLiteral("End of %1 call..!").arg(buttonName) << QStringLiteral("****");
        COMPARE_LINES(rig.newLog(), expected);
        QVERIFY(rig.window->Notice->isHidden());
        QVERIFY(!rig.window->Inet1->StillExecuting());
    }

    void noFirmwareSendsNothing()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario(), {}, QStringLiteral("Choose"));
        if (QTest::currentTestFailed())
            return;
        for (const QString &name :
             {QStringLiteral("Wakeup"), QStringLiteral("Standby"), QStringLiteral("Reboot")}) {
            button(*rig.window, name)->click();
            COMPARE_LINES(rig.newLog(), (QStringList{QStringLiteral("****"),
                                                     QStringLiteral("Button pressed: ") + name,
                                                     QStringLiteral("End of %1 call..!").arg(name),
                                                     QStringLiteral("****")}));
        }
        QCOMPARE(rig.sim->requests().size(), 0);
    }

    // A power request that fails is said in the window; the log has no "sent" line for it.
    void failedPowerRequest_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("refused") << int(FaultKind::Refuse);
        QTest::newRow("HTTP error") << int(FaultKind::Status);
    }
    void failedPowerRequest()
    {
        QFETCH(int, kind);
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        rig.sim->addFault(
            FaultKind(kind) == FaultKind::Refuse
                ? Fault::refuse(Service::Web)
                : Fault::httpError(Service::Web, QStringLiteral("/web/powerstate"), 500));
        rig.window->Command6->click();
        COMPARE_LINES(
            rig.newLog(),
            (QStringList{QStringLiteral("****"), QStringLiteral("Button pressed: Standby"),
                         QStringLiteral("Enigma2 selected!"),
                         QStringLiteral("WEBIF Authentication NOT selected!"),
                         QStringLiteral("Execute of command.."),
                         QStringLiteral("End of Standby call..!"), QStringLiteral("****")}));
        QVERIFY(rig.window->Notice->isVisible());
        QVERIFY2(rig.window->Notice->text().startsWith(QStringLiteral("Standby: the receiver at ") +
                                                       rig.host()),
                 qPrintable(rig.window->Notice->text()));
        QCOMPARE(rig.desktop.messageBoxes.size(), 0);
        QVERIFY(!rig.sim->inStandby());
    }

    void openWebInterface_data()
    {
        QTest::addColumn<bool>("authentication");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expectedUserInfo");
        QTest::newRow("without authentication") << false << "secret"
                                                << "";
        QTest::newRow("with authentication") << true << "secret"
                                             << "root:secret@";
        QTest::newRow("password with @ / : #") << true << "a@b/c:d#e"
                                               << "root:a%40b%2Fc%3Ad%23e@";
    }
    void openWebInterface()
    {
        QFETCH(bool, authentication);
        QFETCH(QString, password);
        QFETCH(QString, expectedUserInfo);
        ReceiverWindow rig;
        rig.open(enigma2Scenario(), {authentication, QStringLiteral("root"), password});
        if (QTest::currentTestFailed())
            return;
        rig.window->Command8->click();
        QCOMPARE(rig.desktop.openedUrls.size(), 1);
        const QUrl opened = rig.desktop.openedUrls.at(0);
        QCOMPARE(opened.toString(QUrl::FullyEncoded),
                 QStringLiteral("http://") + expectedUserInfo + rig.host());
        QCOMPARE(opened.host(), rig.host());
        if (authentication)
            QCOMPARE(opened.password(), password);
        COMPARE_LINES(
            rig.newLog(),
            (QStringList{QStringLiteral("****"), QStringLiteral("Button pressed: Open WEBIF"),
                         authentication ? QStringLiteral("WEBIF Authentication: On")
                                        : QStringLiteral("WEBIF Authentication: Off"),
                         authentication
                             ? QStringLiteral("WEBIF link: http://root:Password_removed@") +
                                   rig.host()
                             : QStringLiteral("WEBIF link: http://") + rig.host(),
                         QStringLiteral("End of Open WEBIF button..!"), QStringLiteral("****")}));
        QVERIFY(!rig.desktop.logLines().join(QLatin1Char('\n')).contains(password));
    }

    void telnetInATerminal()
    {
        ReceiverWindow rig;
        rig.open(enigma1Scenario());
        if (QTest::currentTestFailed())
            return;
        rig.window->Command9->click();
        QCOMPARE(rig.desktop.telnetHosts, QStringList{rig.host()});
        COMPARE_LINES(rig.newLog(),
                      (QStringList{QStringLiteral("****"),
                                   QStringLiteral("Button pressed: Telnet to ") + rig.host(),
                                   QStringLiteral("****")}));
        QVERIFY(rig.window->Notice->isHidden());
    }

    // No browser or terminal could be started: the window says so, no box, the log unchanged.
    void desktopCannotStartIt()
    {
        ReceiverWindow rig;
        rig.desktop.desktopSucceeds = false;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        rig.window->Command9->click();
        QVERIFY(rig.window->Notice->isVisible());
        QVERIFY2(rig.window->Notice->text().contains(QStringLiteral("telnet")),
                 qPrintable(rig.window->Notice->text()));
        rig.window->showNotice({});
        rig.window->Command8->click();
        QVERIFY(rig.window->Notice->isVisible());
        QCOMPARE(rig.desktop.messageBoxes.size(), 0);
        const QStringList log = rig.newLog();
        QCOMPARE(log.count(QStringLiteral("End of Open WEBIF button..!")), 1);
    }
};

QTEST_MAIN(TestReceiverWindowPower)
#include "test_receiver_window_power.moc"
