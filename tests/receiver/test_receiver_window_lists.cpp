// Bouquet and channel lists of the window, filled from a simulated receiver of either firmware
// type, with and without authentication, and kept in the cache file across a restart.
#include "ReceiverWindowRig.h"

#include <QFile>
#include <QUrl>

using namespace receivertest;

// Registers WebInterface with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH in fillAndClick.
Q_DECLARE_METATYPE(WebInterface)

namespace {

// What the window should list for a bouquet or channel of the scenario.
QString e1Link(const QString &reference)
{
    // The prefix is joined to the reference unchanged, e.g. "4097:7:0:6:0:0:0:0:0:0:" becomes
    // "/?mode=zap&path=4097:7:0:6:0:0:0:0:0:0:"; Enigma1 bouquets and channels are both expected
    // in this form.
    return QStringLiteral("/?mode=zap&path=") + reference;
}
// The reference is taken by value, so replacing in place leaves the caller's string alone.
QString e2ChannelReference(QString reference)
{
    // Every colon becomes "%3A", e.g. "1:0:1:" gives "1%3A0%3A1%3A"; only Enigma2 channel
    // references are expected this way, while Enigma2 bouquet references are compared raw.
    return reference.replace(QLatin1Char(':'), QStringLiteral("%3A"));
}

// Reads a whole file for comparison with the bytes the window should have written.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields the marker text rather than an empty array, so a missing
    // cache file can never equal an empty expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same name.
class TestReceiverWindowLists : public QObject
{
    Q_OBJECT

private slots:
    void fillAndClick_data()
    {
        QTest::addColumn<bool>("enigma1");
        QTest::addColumn<WebInterface>("webInterface");
        QTest::addColumn<bool>("authentication");
        QTest::addColumn<QString>("password");
        QTest::newRow("Enigma2 OpenWebif")
            << false << WebInterface::OpenWebif << false << "dreambox";
        QTest::newRow("Enigma2 OpenWebif, authentication")
            << false << WebInterface::OpenWebif << true << "dreambox";
        QTest::newRow("Enigma2 WebInterface, authentication, password with @ : / #")
            << false << WebInterface::DreamWebInterface << true << "p@ss:w/rd#1";
        QTest::newRow("Enigma1") << true << WebInterface::OpenWebif << false << "dreambox";
        QTest::newRow("Enigma1, authentication, password with @ : / #")
            << true << WebInterface::OpenWebif << true << "p@ss:w/rd#1";
    }
    // Fills the bouquet list, checks every request the simulator received, then clicks each
    // bouquet in turn and checks its channel list and the request that fetched it.
    void fillAndClick()
    {
        QFETCH(bool, enigma1);
        QFETCH(WebInterface, webInterface);
        QFETCH(bool, authentication);
        QFETCH(QString, password);
        Scenario scenario = enigma1 ? enigma1Scenario() : enigma2Scenario(webInterface);
        // The simulator demands the same credentials the window is opened with just below, user
        // "root" and the row's password.
        scenario.auth.web = authentication;
        scenario.auth.password = password;
        ReceiverWindow rig;
        rig.open(scenario, {authentication, QStringLiteral("root"), password});
        // rig.open can fail the test on its own; returning stops the rest from touching a window
        // that never opened.
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        // Expectations come from the simulator's own copy of the scenario, the one it actually
        // serves.
        const Scenario &held = rig.sim->scenario();

        w.Command2->click();
        QStringList names, references;
        for (const Bouquet &b : held.bouquets) {
            names << b.name;
            references << (enigma1 ? e1Link(b.reference) : b.reference);
        }
        // List2 shows the names and List1 holds the references at the same index, so both are
        // built in bouquet order from one loop.
        QCOMPARE(rig.visibleItems(w.List2), names);
        QCOMPARE(w.List1, references);
        // After a successful fill the fill button is usable again and no notice is shown.
        QVERIFY(w.Command2->isEnabled());
        QVERIFY(w.Notice->isHidden());

        // Every request reached this receiver, with the right credentials when asked for.
        const QList<receiversim::ReceivedRequest> received = rig.sim->requests(Service::Web);
        QVERIFY(!received.isEmpty());
        // (The HTTP client asks without credentials first and answers the 401 with them.)
        QStringList answeredTargets;
        // With authentication, a request without credentials must have been turned away with 401;
        // all others must be authorized with the password exactly as given, @ : / # included.
        for (const receiversim::ReceivedRequest &request : received) {
            if (!request.hasCredentials && authentication) {
                QCOMPARE(request.status, 401);
                continue;
            }
            QVERIFY(request.authorized);
            QCOMPARE(request.password, authentication ? password : QString());
            QCOMPARE(request.status, 200);
            // A request without a "path" item gives an empty value, so the Enigma1 small-screen
            // request appears as "/pda?".
            answeredTargets << request.path + QLatin1Char('?') +
                                   request.query.value(QStringLiteral("path"));
        }
        if (enigma1) {
            // The small-screen page first: only then does the receiver list bouquets as links.
            QCOMPARE(answeredTargets, (QStringList{QStringLiteral("/pda?"),
                                                   QStringLiteral("/?4097:7:0:6:0:0:0:0:0:0:")}));
        } else {
            // Enigma2 needs a single request, with no "path" item.
            QCOMPARE(answeredTargets, QStringList{QStringLiteral("/web/getservices?")});
        }

        for (int row = 0; row < held.bouquets.size(); ++row) {
            // Records are cleared per bouquet, so last() further down is the request of this
            // click.
            rig.sim->clearRecords();
            rig.clickBouquet(row);
            QStringList channelNames, channelReferences;
            for (const Channel &c : held.bouquets.at(row).channels) {
                // Enigma1 lists the links of TV services ("1:0:1:..."): no radio, no markers.
                if (enigma1 && !c.reference.startsWith(QLatin1String("1:0:1:")))
                    continue;
                channelNames << c.name;
                channelReferences << (enigma1 ? e1Link(c.reference)
                                              : e2ChannelReference(c.reference));
            }
            // Channel names and references are compared in the order of the bouquet's channels,
            // after the Enigma1 filter.
            QCOMPARE(rig.visibleItems(w.List4), channelNames);
            QCOMPARE(w.List3.toStringList(), channelReferences);
            // The bouquet was asked for by its own reference.
            const receiversim::ReceivedRequest asked = rig.sim->requests(Service::Web).last();
            QCOMPARE(asked.status, 200);
            // Enigma1 carries the bouquet in the "path" item of its zap link, expected as the
            // percent-decoded reference; Enigma2 passes it raw in "sRef".
            if (enigma1)
                QCOMPARE(asked.query.value(QStringLiteral("path")),
                         QUrl::fromPercentEncoding(held.bouquets.at(row).reference.toUtf8()));
            else
                QCOMPARE(asked.query.value(QStringLiteral("sRef")),
                         held.bouquets.at(row).reference);
        }
    }

    // The log of a fill and a bouquet click, line for line, with the page before and after
    // decoding; the password never appears.
    void logLinesOfAnEnigma2FillAndClick()
    {
        Scenario scenario = enigma2Scenario();
        // A single bouquet keeps the expected log short and fixes every name and reference in it.
        scenario.bouquets = scenario.bouquets.mid(1, 1); // one bouquet: "Österreich"
        scenario.currentChannel.clear();
        scenario.auth.web = true;
        // A password that is easy to search for, so the check at the end can prove it never
        // reaches the log.
        scenario.auth.password = QStringLiteral("geheim!");
        ReceiverWindow rig;
        rig.open(scenario, {true, QStringLiteral("root"), QStringLiteral("geheim!")});
        if (QTest::currentTestFailed())
            return;
        const Bouquet &austria = rig.sim->scenario().bouquets.first();
        // The page is fetched beforehand, with authentication, so the expected log can hold the
        // page lines the window writes, raw and decoded.
        const QByteArray bouquetPage = rig.fetchPage(QStringLiteral("/web/getservices"), true);
        // Decoded as UTF-8 with &-escapes undone, the form the window logs after its "after UTF-8
        // encoding" line.
        const QString decoded = PageText::unescapeAmpersands(PageText::decodeUtf8(bouquetPage));

        rig.window->Command2->click();
        // The log text is matched word for word, misspellings included, so any change to a message
        // must be made here too.
        QStringList expected = {
            QStringLiteral("****"),
            QStringLiteral("Button pressed: Fill Bouquetlist for E2 Images..!"),
            QStringLiteral("****"),
            QStringLiteral("Calling Fill Bouquets E2 Image:"),
            QStringLiteral("Button Fill Bouquet disabled!"),
            QStringLiteral("Cleanup of lists done!"),
            QStringLiteral("HTTP request timout set to 15 sec"),
            QStringLiteral("HTTP Authentication selected!"),
            QStringLiteral("HTTP response before UTF-8 encoding.."),
        };
        expected << pageLogLines(PageText::asBytes(bouquetPage));
        expected << QStringLiteral("HTTP response after UTF-8 encoding..") << pageLogLines(decoded);
        // The bouquet is followed by the write of the cache file; "No file found" holds because
        // the rig starts with no cache file.
        expected << QStringLiteral("Bouquet name found: \u00d6sterreich")
                 << QStringLiteral("Bouquet referance found: ") + austria.reference
                 << QStringLiteral("Fill Bouquets button enabled!") << QStringLiteral("****")
                 << QStringLiteral("Calling Write data to file!")
                 << QStringLiteral("Enigma2 selected!") << QStringLiteral("Checking if file exist!")
                 << QStringLiteral("No file found, continuing..")
                 << QStringLiteral("Bouquet name written to file: \u00d6sterreich")
                 << QStringLiteral("Bouquet referance written to file: ") + austria.reference
                 << QStringLiteral("End of Write data to file..!") << QStringLiteral("****")
                 << QStringLiteral("End of Fill Bouquets E2 Image..!") << QStringLiteral("****")
                 << QStringLiteral("Fill Bouquetlist for E2 Images..!") << QStringLiteral("****");
        // newLog returns the lines added since it was last called, so each block is compared on
        // its own.
        COMPARE_LINES(rig.newLog(), expected);

        // The same query the window sends for the bouquet, prefetched to build the page lines of
        // the expected log.
        const QString query = QStringLiteral("/web/getservices?sRef=") + austria.reference;
        const QByteArray channelPage = rig.fetchPage(query, true);
        rig.clickBouquet(0);
        expected = QStringList{
            QStringLiteral("****"),
            QStringLiteral("Bouquet in Bouquetlist selected for E2 Images..!"),
            QStringLiteral("****"),
            QStringLiteral("Calling Fill Channals list function for E2 Image started:"),
            QStringLiteral("HTTP RequestTimout set to 15 sec..!"),
            QStringLiteral("List cleanup..!"),
            QStringLiteral("Selected Bouquet link: ") + austria.reference,
            QStringLiteral("Getting HTML/XML info from Dreambox..!"),
            QStringLiteral("HTTP Authentication selected..!"),
            QStringLiteral("HTTP link: http://root:UserPassword@") + rig.host() + query,
            QStringLiteral("HTTP response before UTF-8 encoding..!"),
        };
        expected << pageLogLines(PageText::asBytes(channelPage));
        expected << QStringLiteral("HTTP response after UTF-8 encoding..!")
                 << pageLogLines(PageText::unescapeAmpersands(PageText::decodeUtf8(channelPage)));
        expected << QStringLiteral("Searching for Channels and Channel Ref...");
        // Each channel gives a name line and a reference line with its colons encoded; the bouquet
        // has two channels, matching the final count.
        for (const Channel &c : austria.channels)
            expected << QStringLiteral("Channel Name found and added to Ch. list: ") + c.name
                     << QStringLiteral("Channel Referance found and added to list: ") +
                            e2ChannelReference(c.reference);
        expected << QStringLiteral("End of Fill Channals list function for E2 Image finnish..!")
                 << QStringLiteral("****")
                 << QStringLiteral("Bouquet selection done for E2 Images..!")
                 << QStringLiteral("Channels added to list: 2") << QStringLiteral("****");
        COMPARE_LINES(rig.newLog(), expected);
        // The whole log, not just the new lines, must be free of the password.
        QVERIFY(
            !rig.desktop.logLines().join(QLatin1Char('\n')).contains(QStringLiteral("geheim!")));
    }

    void logLinesOfAnEnigma1FillAndClick()
    {
        Scenario scenario = enigma1Scenario();
        // The Enigma1 "Österreich" bouquet holds one TV channel, so one channel is expected below.
        scenario.bouquets = scenario.bouquets.mid(1, 1); // one bouquet: "Österreich" with ORF1
        scenario.currentChannel.clear();
        ReceiverWindow rig;
        rig.open(scenario);
        if (QTest::currentTestFailed())
            return;
        const Bouquet &austria = rig.sim->scenario().bouquets.first();
        // Bouquets are listed as links only after the small-screen page (see fillAndClick);
        // switching that mode on makes the prefetched page the one the fill will read.
        rig.sim->setPdaMode(true);
        const QByteArray bouquetPage =
            rig.fetchPage(QStringLiteral("/?mode=zap&path=4097:7:0:6:0:0:0:0:0:0:"), false);
        const QString decoded = PageText::unescapeAmpersands(PageText::decodeUtf8(bouquetPage));

        rig.window->Command2->click();
        QStringList expected = {
            QStringLiteral("****"),
            QStringLiteral("Button pressed: Fill Bouquetlist for E1 Images..!"),
            QStringLiteral("****"),
            QStringLiteral("Calling Fill Bouquets E1 Image:"),
            QStringLiteral("Fill Bouquet button disabled!"),
            QStringLiteral("Clean Bouquet and Channel list done.."),
            QStringLiteral("HTTP RequestTimout set to 15 sec"),
            QStringLiteral("HTTP Authentication NOT selected!"),
            QStringLiteral("HTTP response from Dreambox, before UTF-8 encoding:"),
        };
        expected << pageLogLines(PageText::asBytes(bouquetPage));
        expected << QStringLiteral("HTTP response from Dreambox, after UTF-8 encoding:")
                 << pageLogLines(decoded);
        expected << QStringLiteral("Bouquet name found: \u00d6sterreich")
                 << QStringLiteral("Bouquet referance found: ") + e1Link(austria.reference)
                 << QStringLiteral("Fill Bouquet button enabled!") << QStringLiteral("****")
                 << QStringLiteral("Calling Write data to file!")
                 << QStringLiteral("Enigma1 selected!") << QStringLiteral("Checking if file exist!")
                 << QStringLiteral("No file found, continuing..")
                 << QStringLiteral("Bouquet name written to file: \u00d6sterreich")
                 << QStringLiteral("Bouquet referance written to file: ") +
                        e1Link(austria.reference)
                 << QStringLiteral("End of Write data to file..!") << QStringLiteral("****")
                 << QStringLiteral("End of Fill Bouquets E1 Image:") << QStringLiteral("****")
                 << QStringLiteral("Fill Bouquetlist for E1 Images done..!")
                 << QStringLiteral("****");
        COMPARE_LINES(rig.newLog(), expected);
        // The decoded page is left in the text box as well.
        QCOMPARE(rig.window->Text1->toPlainText(), decoded);

        // The channel page is fetched by the bouquet's zap link, the same link the window follows.
        const QByteArray channelPage = rig.fetchPage(e1Link(austria.reference), false);
        rig.clickBouquet(0);
        expected = QStringList{
            QStringLiteral("****"),
            QStringLiteral("Bouquet in Bouquetlist selected for E1 Images..!"),
            QStringLiteral("****"),
            QStringLiteral("Command Get Channals in selected Bouquet for E1 Image:"),
            QStringLiteral("HTTP Request Timeout set to 15 sec"),
            QStringLiteral("Cleanup of Channel List done.."),
            QStringLiteral("Bouquet link selected: ") + e1Link(austria.reference),
            QStringLiteral("HTTP Authentiction NOT selected!"),
            QStringLiteral("HTTP responce before UTF-8 encoding:"),
        };
        expected << pageLogLines(PageText::asBytes(channelPage));
        expected << QStringLiteral("HTTP responce after UTF-8 encoding:")
                 << pageLogLines(PageText::unescapeAmpersands(PageText::decodeUtf8(channelPage)));
        expected << QStringLiteral("Getting Channel Name and Ref:")
                 << QStringLiteral("Channel Name: ORF1")
                 << QStringLiteral("Channel Ref: =1:0:1:132f:3ef:1:c00000:0:0:0:")
                 << QStringLiteral("End of Get Channals in selected Bouquet for E1 Image..!")
                 << QStringLiteral("****")
                 << QStringLiteral("Bouquet selection done for E1 Images..!")
                 << QStringLiteral("Channels added to list: 1") << QStringLiteral("****");
        COMPARE_LINES(rig.newLog(), expected);
    }

    // The bouquet list survives a restart: written as pairs of lines after the fill, read back
    // by the start-up load of the new window, the channel lists left empty.
    void cacheFileAcrossARestart_data()
    {
        // Supplies the enigma1 column fetched by the test below.
        addFirmwareRows();
    }
    void cacheFileAcrossARestart()
    {
        QFETCH(bool, enigma1);
        ReceiverWindow rig;
        // Uses the example setup for the chosen firmware, whose bouquets the fill must list in
        // full.
        rig.openExample(enigma1);
        if (QTest::currentTestFailed())
            return;
        rig.window->Command2->click();
        const QStringList names = rig.visibleItems(rig.window->List2);
        const QStringList references = rig.window->List1;
        QCOMPARE(names.size(), rig.sim->scenario().bouquets.size());

        // Each firmware has its own cache file in the desktop's cache folder.
        const QString cacheFile =
            rig.desktop.files().cacheFolder +
            (enigma1 ? QStringLiteral("/db_ch_e1.lst") : QStringLiteral("/db_ch_e2.lst"));
        QByteArray expectedFile;
        // Each bouquet is a name line then a reference line, in list order, UTF-8, each ending in
        // "\r\n".
        for (int i = 0; i < names.size(); ++i)
            expectedFile += names.at(i).toUtf8() + "\r\n" + references.at(i).toUtf8() + "\r\n";
        QCOMPARE(fileBytes(cacheFile), expectedFile);

        rig.sim->addFault(Fault::refuse(Service::Web)); // the lists can only come from the file
        // A new window is created; with the web service refused, a filled list proves the start-up
        // load read the file.
        rig.reopen();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(rig.visibleItems(rig.window->List2), names);
        QCOMPARE(rig.window->List1, references);
        // Channels are not stored, so after a restart both channel lists stay empty.
        QCOMPARE(rig.window->List4->count(), 0);
        QVERIFY(rig.window->List3.isEmpty());

        QStringList expectedLog = {QStringLiteral("****"),
                                   QStringLiteral("Calling Read data from file!"),
                                   enigma1 ? QStringLiteral("Enigma1 selected!")
                                           : QStringLiteral("Enigma2 selected!"),
                                   QStringLiteral("Checking if file exist!"),
                                   QStringLiteral("Old Bouquet file found, reading it.."),
                                   QStringLiteral("Cleanup lists done!")};
        for (int i = 0; i < names.size(); ++i)
            expectedLog << QStringLiteral("Found Bouquet in file: ") + names.at(i)
                        << QStringLiteral("Found Bouquet referance in file: ") + references.at(i);
        expectedLog << QStringLiteral("End of Read data from file..!") << QStringLiteral("****");
        const QStringList log = rig.desktop.logLines();
        // The read block is found by its first message; the "****" before it is why start must be
        // above 0 and why the comparison begins at start - 1.
        const qsizetype start = log.indexOf(QStringLiteral("Calling Read data from file!"));
        QVERIFY(start > 0);
        QCOMPARE(log.mid(start - 1, expectedLog.size()), expectedLog);
    }

    void noFirmwareChosen()
    {
        ReceiverWindow rig;
        // "Choose" leaves the firmware unselected, the state both buttons must refuse.
        rig.open(enigma2Scenario(), {}, QStringLiteral("Choose"));
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        // The lists are seeded so the test can show that neither refusal clears them.
        w.List2->addItems({QStringLiteral("kept")});
        w.List1 = QStringList{QStringLiteral("kept-ref")};
        w.List4->addItem(QStringLiteral("kept channel"));
        w.List3 = {QStringLiteral("kept-channel-ref")};

        w.Command2->click();
        QCOMPARE(rig.desktop.messageBoxes.size(), 1);
        QCOMPARE(rig.desktop.messageBoxes.at(0).title, QStringLiteral("Kestrova"));
        QCOMPARE(rig.desktop.messageBoxes.at(0).text,
                 QStringLiteral("You need to specify if you have a Enigma1 or a Enigma2 "
                                "box\r\nSelect type of Enigma under Option button"));
        QCOMPARE(rig.newLog(),
                 (QStringList{QStringLiteral("****"),
                              QStringLiteral("Button pressed: Fill Bouquetlist failed, because E1 "
                                             "or E2 Image are not selected..!"),
                              QStringLiteral("****")}));

        // Clicks the seeded "kept" bouquet; with no firmware chosen this gives a second box and
        // leaves the channels alone.
        rig.clickBouquet(0);
        QCOMPARE(rig.desktop.messageBoxes.size(), 2);
        QCOMPARE(rig.desktop.messageBoxes.at(1).text,
                 QStringLiteral(
                     "Please select type of Enigma version (Enigma1/Enigma2) under Options!"));
        QCOMPARE(rig.newLog(),
                 (QStringList{
                     QStringLiteral("****"),
                     QStringLiteral("Error in Bouquet selection list, Enigma choice missing..!"),
                     QStringLiteral("****")}));
        QCOMPARE(rig.visibleItems(w.List4), QStringList{QStringLiteral("kept channel")});
        QCOMPARE(w.List3.toStringList(), QStringList{QStringLiteral("kept-channel-ref")});
        // Neither refusal sends anything to the receiver.
        QCOMPARE(rig.sim->requests().size(), 0);
    }

    // A bouquet click on a receiver that has gone away: the channel list is empty, the window
    // says so, and no older page is read in place of the missing one.
    void bouquetClickWithoutAnswer()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        // A first click that works, so there is an earlier page that could wrongly be reread.
        w.Command2->click();
        rig.clickBouquet(0);
        QVERIFY(w.List4->count() > 0);
        // The last good response, which the failed click must leave unchanged and not parse again.
        const QString lastPage = w.Http_Response;
        // Drops the lines so far, so the comparison below holds only the failed click.
        rig.newLog();

        rig.sim->addFault(Fault::refuse(Service::Web));
        rig.clickBouquet(1);
        QCOMPARE(w.List4->count(), 0);
        QVERIFY(w.List3.isEmpty());
        // The response is unchanged yet the channel lists are empty, so the old page was not read
        // in place of the missing one.
        QCOMPARE(w.Http_Response, lastPage);
        QVERIFY(w.Notice->isVisible());
        QVERIFY2(w.Notice->text().contains(QStringLiteral("did not answer")),
                 qPrintable(w.Notice->text()));
        QCOMPARE(rig.desktop.messageBoxes.size(), 0);
        const QString reference = rig.sim->scenario().bouquets.at(1).reference;
        // The log stops after the link line, with no response lines, and counts 0 channels.
        QCOMPARE(
            rig.newLog(),
            (QStringList{
                QStringLiteral("****"),
                QStringLiteral("Bouquet in Bouquetlist selected for E2 Images..!"),
                QStringLiteral("****"),
                QStringLiteral("Calling Fill Channals list function for E2 Image started:"),
                QStringLiteral("HTTP RequestTimout set to 15 sec..!"),
                QStringLiteral("List cleanup..!"),
                QStringLiteral("Selected Bouquet link: ") + reference,
                QStringLiteral("Getting HTML/XML info from Dreambox..!"),
                QStringLiteral("HTTP Authentication NOT selected..!"),
                QStringLiteral("HTTP link: http://") + rig.host() +
                    QStringLiteral("/web/getservices?sRef=") + reference,
                QStringLiteral("End of Fill Channals list function for E2 Image finnish..!"),
                QStringLiteral("****"), QStringLiteral("Bouquet selection done for E2 Images..!"),
                QStringLiteral("Channels added to list: 0"), QStringLiteral("****")}));
    }
};

QTEST_MAIN(TestReceiverWindowLists)
#include "test_receiver_window_lists.moc"
