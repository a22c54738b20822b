// The receiver shortcuts: power commands as the receiver receives them, the web interface in
// the browser and telnet in a terminal, with their log lines; failures said calmly.
#include "ReceiverWindowRig.h"

using namespace receivertest;

// Registers Fault so it can be a QTest data column in unreadablePowerState_data.
Q_DECLARE_METATYPE(receiversim::Fault)

class TestReceiverWindowPower : public QObject
{
    Q_OBJECT

private:
    // Maps a button name to its button; any name other than "Wakeup" or "Standby" gives Command7,
    // the Reboot button.
    static QPushButton *button(Form1 &w, const QString &name)
    {
        return name == QLatin1String("Wakeup")    ? w.Command5
               : name == QLatin1String("Standby") ? w.Command6
                                                  : w.Command7;
    }

private slots:
    // What the receiver received, without the first tries that Basic authentication answers
    // with 401: "path?query" each.
    static QStringList answeredRequests(const ReceiverSim &sim)
    {
        // Collects "path?query" per request, e.g. "/web/powerstate?newstate=0", or the bare path
        // "/web/powerstate" when the raw query is empty.
        QStringList answered;
        for (const receiversim::ReceivedRequest &r : sim.requests(Service::Web)) {
            if (r.status == 401)
                continue;
            answered << r.path + (r.rawQuery.isEmpty()
                                      ? QString()
                                      : QLatin1Char('?') + QString::fromLatin1(r.rawQuery));
        }
        return answered;
    }

    // Enigma2's "Wakeup" (the power key) and "Standby" ("newstate=0") toggle the receiver: the
    // window reads the power state first and sends them only when they move the receiver
    // toward the button's name. The log lines stay those of the button; the "sent" line is
    // missing when nothing was sent.
    void powerCommands_data()
    {
        QTest::addColumn<bool>("enigma1");
        // Carried as an int and cast back to WebInterface in powerCommands.
        QTest::addColumn<int>("webInterface");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<bool>("authentication");
        QTest::addColumn<bool>("standbyBefore");
        QTest::addColumn<QStringList>("requests"); // as the receiver received them
        QTest::addColumn<bool>("standbyAfter");
        QTest::addColumn<QStringList>("lines"); // between the button line and the end line
        // "%1" is replaced by the host in powerCommands; the wording, "sendt" and the missing
        // space before "with" included, is matched as written.
        const QString sent = QStringLiteral("Command sendt to IP: %1");
        const QString sentWithUser = QStringLiteral("Command sendt to IP: %1with Username: root");
        const QString state = QStringLiteral("/web/powerstate");
        const int owif = int(WebInterface::OpenWebif);
        const int webif = int(WebInterface::DreamWebInterface);
        // Adds one data row in the column order above, so each row below reads as name, firmware,
        // web interface, button, authentication, state before, requests, state after, lines.
        auto row = [](const char *name, bool e1, int wi, const char *button, bool auth,
                      bool standbyBefore, QStringList requests, bool standbyAfter,
                      QStringList lines) {
            QTest::newRow(name) << e1 << wi << QString::fromLatin1(button) << auth << standbyBefore
                                << requests << standbyAfter << lines;
        };
        const QStringList e1Plain = {QStringLiteral("Enigma1 selected!"),
                                     QStringLiteral("WEBIF Authentication NOT selected!")};
        // Enigma1 sends a single /cgi-bin/admin command and reads no power state; only its Wakeup
        // logs "Execute command..", the others "Execute of command..".
        row("E1 Wakeup", true, owif, "Wakeup", false, true,
            {QStringLiteral("/cgi-bin/admin?command=wakeup")}, false,
            e1Plain + QStringList{QStringLiteral("Execute command.."), sent});
        row("E1 Standby", true, owif, "Standby", false, false,
            {QStringLiteral("/cgi-bin/admin?command=standby")}, true,
            e1Plain + QStringList{QStringLiteral("Execute command.."), sent});
        row("E1 Reboot", true, owif, "Reboot", false, false,
            {QStringLiteral("/cgi-bin/admin?command=reboot")}, false,
            e1Plain + QStringList{QStringLiteral("Execute of command.."), sent});
        row("E1 Standby, authentication", true, owif, "Standby", true, false,
            {QStringLiteral("/cgi-bin/admin?command=standby")}, true,
            {QStringLiteral("Enigma1 selected!"), QStringLiteral("WEBIF Authentication selected!"),
             QStringLiteral("Execute of command.."), sentWithUser});

        const QStringList e2Plain = {QStringLiteral("Enigma2 selected!"),
                                     QStringLiteral("WEBIF Authentication NOT selected!")};
        const QStringList wakeupLines = e2Plain + QStringList{QStringLiteral("Execute command..")};
        const QStringList standbyLines =
            e2Plain + QStringList{QStringLiteral("Execute of command..")};
        const QString powerKey = QStringLiteral("/web/remotecontrol?command=116");
        const QString toggle = QStringLiteral("/web/powerstate?newstate=0");
        // Both Enigma2 web interfaces are expected to produce the same requests and lines.
        for (const int wi : {owif, webif}) {
            const bool o = wi == owif;
            // In standby, Wakeup reads the state and then sends the power key, which leaves
            // standby.
            row(o ? "E2 Wakeup in standby (OpenWebif)" : "E2 Wakeup in standby (WebInterface)",
                false, wi, "Wakeup", false, true, {state, powerKey}, false,
                wakeupLines + QStringList{sent});
            // Already awake, Wakeup reads the state only; with no "sent" line, powerCommands
            // expects the notice.
            row(o ? "E2 Wakeup, awake: nothing sent (OpenWebif)"
                  : "E2 Wakeup, awake: nothing sent (WebInterface)",
                false, wi, "Wakeup", false, false, {state}, false, wakeupLines);
            row(o ? "E2 Standby, awake (OpenWebif)" : "E2 Standby, awake (WebInterface)", false, wi,
                "Standby", false, false, {state, toggle}, true, standbyLines + QStringList{sent});
            row(o ? "E2 Standby in standby: nothing sent (OpenWebif)"
                  : "E2 Standby in standby: nothing sent (WebInterface)",
                false, wi, "Standby", false, true, {state}, true, standbyLines);
        }
        // Reboot sends newstate=2 at once; the receiver leaves standby, so the after state is
        // false.
        row("E2 Reboot writes no firmware line and reads no state", false, owif, "Reboot", false,
            true, {QStringLiteral("/web/powerstate?newstate=2")}, false,
            {QStringLiteral("WEBIF Authentication NOT selected!"),
             QStringLiteral("Execute of command.."), sent});
        // With authentication, Enigma2 Wakeup logs "Execute of command.." rather than "Execute
        // command..".
        row("E2 Wakeup in standby, authentication", false, owif, "Wakeup", true, true,
            {state, powerKey}, false,
            {QStringLiteral("Enigma2 selected!"), QStringLiteral("WEBIF Authentication selected!"),
             QStringLiteral("Execute of command.."), sentWithUser});
        row("E2 Standby in standby, authentication: nothing sent", false, owif, "Standby", true,
            true, {state}, true,
            {QStringLiteral("Enigma2 selected!"), QStringLiteral("WEBIF Authentication selected!"),
             QStringLiteral("Execute of command..")});
    }
    // Sets the power state, clicks the button, then checks requests, credentials, the resulting
    // state, the log and the notice against the row.
    void powerCommands()
    {
        QFETCH(bool, enigma1);
        QFETCH(int, webInterface);
        QFETCH(QString, buttonName);
        QFETCH(bool, authentication);
        QFETCH(bool, standbyBefore);
        QFETCH(QStringList, requests);
        QFETCH(bool, standbyAfter);
        QFETCH(QStringList, lines);
        Scenario scenario =
            enigma1 ? enigma1Scenario() : enigma2Scenario(WebInterface(webInterface));
        scenario.auth.web = authentication;
        scenario.auth.password = QStringLiteral("p@ss/w:rd");
        ReceiverWindow rig;
        rig.open(scenario, {authentication, QStringLiteral("root"), QStringLiteral("p@ss/w:rd")});
        if (QTest::currentTestFailed())
            return;
        // The state is set after opening, so it is the one the click reads.
        rig.sim->setStandby(standbyBefore);

        button(*rig.window, buttonName)->click();
        QCOMPARE(answeredRequests(*rig.sim), requests);
        // Every answered request must be authorized and get 200; with authentication the password
        // must arrive unchanged despite its @ / : characters.
        for (const receiversim::ReceivedRequest &r : rig.sim->requests(Service::Web)) {
            if (r.status == 401)
                continue;
            QVERIFY(r.authorized);
            QCOMPARE(r.status, 200);
            if (authentication)
                QCOMPARE(r.password, QStringLiteral("p@ss/w:rd"));
        }
        QCOMPARE(rig.sim->inStandby(), standbyAfter);

        QStringList expected = {QStringLiteral("****"),
                                QStringLiteral("Button pressed: ") + buttonName};
        for (const QString &line : std::as_const(lines))
            expected << (line.contains(QLatin1String("%1")) ? line.arg(rig.host()) : line);
        expected << QStringLiteral("End of %1 call..!").arg(buttonName) << QStringLiteral("****");
        COMPARE_LINES(rig.newLog(), expected);
        // Nothing sent: the window says why the receiver did not change.
        const bool nothingSent = !lines.last().startsWith(QLatin1String("Command sendt"));
        QCOMPARE(rig.window->Notice->isVisible(), nothingSent);
        if (nothingSent)
            QVERIFY2(rig.window->Notice->text().startsWith(
                         buttonName + QStringLiteral(": the receiver at ") + rig.host()),
                     qPrintable(rig.window->Notice->text()));
        QCOMPARE(rig.desktop.messageBoxes.size(), 0);
        // The click leaves no request still running on Inet1.
        QVERIFY(!rig.window->Inet1->StillExecuting());
    }

    // A power state that cannot be read: the button sends what it always sent, and the
    // receiver toggles as it does.
    void unreadablePowerState_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<bool>("standbyBefore");
        QTest::addColumn<Fault>("stateFault");
        QTest::addColumn<QString>("command");
        const QString state = QStringLiteral("/web/powerstate");
        // Each fault hits the /web/powerstate read: 404, 500, a page that is not XML, a value
        // neither true nor false, and an element left unclosed.
        const Fault missing = Fault::httpError(Service::Web, state, 404);
        const Fault error = Fault::httpError(Service::Web, state, 500);
        const Fault notXml = Fault::replace(Service::Web, state, "<html><body>Busy</body></html>");
        const Fault unknownValue = Fault::replace(
            Service::Web, state,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2powerstate>\n\t<e2instandby>\n"
            "unknown\t</e2instandby>\n</e2powerstate>\n");
        const Fault unclosed = Fault::replace(
            Service::Web, state,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2powerstate>\n\t<e2instandby>true");
        const QString powerKey = QStringLiteral("/web/remotecontrol?command=116");
        const QString toggle = QStringLiteral("/web/powerstate?newstate=0");
        QTest::newRow("Wakeup, awake, HTTP error") << "Wakeup" << false << error << powerKey;
        QTest::newRow("Wakeup, awake, not a power-state page")
            << "Wakeup" << false << notXml << powerKey;
        QTest::newRow("Wakeup, awake, state neither true nor false")
            << "Wakeup" << false << unknownValue << powerKey;
        QTest::newRow("Standby in standby, no power-state page")
            << "Standby" << true << missing << toggle;
        QTest::newRow("Standby in standby, HTTP error") << "Standby" << true << error << toggle;
        QTest::newRow("Standby in standby, state element not closed")
            << "Standby" << true << unclosed << toggle;
    }
    void unreadablePowerState()
    {
        QFETCH(QString, buttonName);
        QFETCH(bool, standbyBefore);
        QFETCH(Fault, stateFault);
        QFETCH(QString, command);
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        rig.sim->setStandby(standbyBefore);
        // The toggle shares the /web/powerstate path with the state read, so without this limit
        // the fault would hit the command too.
        stateFault.remaining = 1; // the state read only, not the command after it
        rig.sim->addFault(stateFault);

        button(*rig.window, buttonName)->click();
        QCOMPARE(answeredRequests(*rig.sim),
                 (QStringList{QStringLiteral("/web/powerstate"), command}));
        QCOMPARE(rig.sim->inStandby(), !standbyBefore);
        const QStringList log = rig.newLog();
        // Exactly one "sent" line, for the command that went through.
        QCOMPARE(log.count(QStringLiteral("Command sendt to IP: ") + rig.host()), 1);
        // The command was sent, so no notice is shown.
        QVERIFY(rig.window->Notice->isHidden());
    }

    void noFirmwareSendsNothing()
    {
        ReceiverWindow rig;
        // "Choose" leaves the firmware unselected.
        rig.open(enigma2Scenario(), {}, QStringLiteral("Choose"));
        if (QTest::currentTestFailed())
            return;
        for (const QString &name :
             {QStringLiteral("Wakeup"), QStringLiteral("Standby"), QStringLiteral("Reboot")}) {
            button(*rig.window, name)->click();
            // Each button logs only its start and end lines.
            COMPARE_LINES(rig.newLog(), (QStringList{QStringLiteral("****"),
                                                     QStringLiteral("Button pressed: ") + name,
                                                     QStringLiteral("End of %1 call..!").arg(name),
                                                     QStringLiteral("****")}));
        }
        // No button sends a request without a firmware choice.
        QCOMPARE(rig.sim->requests().size(), 0);
    }

    // A power request that fails is said in the window; the log has no "sent" line for it.
    void failedPowerRequest_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("refused") << int(FaultKind::Refuse);
        // Passed as an int and turned back into a FaultKind in the test.
        QTest::newRow("HTTP error") << int(FaultKind::Status);
    }
    void failedPowerRequest()
    {
        QFETCH(int, kind);
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        // Refusal closes the whole web service; the other row answers /web/powerstate with 500, a
        // path the Standby toggle shares.
        rig.sim->addFault(
            FaultKind(kind) == FaultKind::Refuse
                ? Fault::refuse(Service::Web)
                : Fault::httpError(Service::Web, QStringLiteral("/web/powerstate"), 500));
        rig.window->Command6->click();
        // No "sent" line: the log ends right after "Execute of command..".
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
        // The receiver starts awake and stays so, as nothing reached it.
        QVERIFY(!rig.sim->inStandby());
    }

    void openWebInterface_data()
    {
        QTest::addColumn<bool>("authentication");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expectedUserInfo");
        QTest::newRow("without authentication") << false << "secret"
                                                << "";
        // The user info is "root:" plus the password and "@"; without authentication it is empty.
        QTest::newRow("with authentication") << true << "secret"
                                             << "root:secret@";
        // Encoded in the URL, e.g. "a@b/c:d#e" becomes "a%40b%2Fc%3Ad%23e", so the host is still
        // read correctly.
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
        // QUrl hands back the decoded password, which must equal the one given.
        if (authentication)
            QCOMPARE(opened.password(), password);
        // The logged link shows the fixed word "Password_removed" instead of the password.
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
        // The whole log must be free of the password.
        QVERIFY(!rig.desktop.logLines().join(QLatin1Char('\n')).contains(password));
    }

    void telnetInATerminal()
    {
        ReceiverWindow rig;
        rig.open(enigma1Scenario());
        if (QTest::currentTestFailed())
            return;
        rig.window->Command9->click();
        // Command9 asks the desktop for a terminal to the receiver's host, once.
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
        // Set before opening, so the window is built with a desktop that cannot start a browser or
        // terminal.
        rig.desktop.desktopSucceeds = false;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        rig.window->Command9->click();
        QVERIFY(rig.window->Notice->isVisible());
        QVERIFY2(rig.window->Notice->text().contains(QStringLiteral("telnet")),
                 qPrintable(rig.window->Notice->text()));
        // Clears the notice, so the visible notice after the WEBIF click comes from that click
        // alone.
        rig.window->showNotice({});
        rig.window->Command8->click();
        QVERIFY(rig.window->Notice->isVisible());
        QCOMPARE(rig.desktop.messageBoxes.size(), 0);
        const QStringList log = rig.newLog();
        // The WEBIF button still logs its end line once, whatever the desktop did.
        QCOMPARE(log.count(QStringLiteral("End of Open WEBIF button..!")), 1);
    }
};

QTEST_MAIN(TestReceiverWindowPower)
#include "test_receiver_window_power.moc"
