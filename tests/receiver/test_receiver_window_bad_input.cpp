// A receiver that misbehaves: refused, silent, cut-off, marker-less, broken-UTF-8 and random
// pages. The window never breaks, its lists stay aligned with their hidden twins, and the
// user learns that something went wrong.
#include "ReceiverWindowRig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>

using namespace receivertest;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QString cacheFile(ReceiverWindow &rig, bool enigma1)
{
    return rig.desktop.files().cacheFolder +
           (enigma1 ? QStringLiteral("/db_ch_e1.lst") : QStringLiteral("/db_ch_e2.lst"));
}

// Both pairs of lists have one reference for every name.
void verifyAligned(Form1 &w)
{
    QCOMPARE(w.List1.size(), w.List2->count());
    QCOMPARE(w.List3.size(), w.List4->count());
}

// A folder that takes new names but lets none go: nothing in it can be renamed over, and that
// binds root too. False when the file system or the test's privileges do not allow it.
bool setAppendOnly(const QString &folder, bool on)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"),
                 {on ? QStringLiteral("+a") : QStringLiteral("-a"), folder});
    return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit &&
           chattr.exitCode() == 0;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

class TestReceiverWindowBadInput : public QObject
{
    Q_OBJECT

private slots:
    void refusedFill_data()
    {
        addFirmwareRows();
    }
    void refusedFill()
    {
        QFETCH(bool, enigma1);
        ReceiverWindow rig;
        rig.openExample(enigma1);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        const QByteArray savedList = fileBytes(cacheFile(rig, enigma1));
        QVERIFY(!savedList.isEmpty());
        rig.newLog();

        rig.sim->addFault(Fault::refuse(Service::Web));
        w.Command2->click();
        QCOMPARE(w.List2->count(), 0);
        verifyAligned(w);
        QVERIFY(w.Command2->isEnabled()); // the user can try again
        QCOMPARE(fileBytes(cacheFile(rig, enigma1)), savedList);
        QStringList expected;
        if (enigma1) {
            expected = {QStringLiteral("****"),
                        QStringLiteral("Button pressed: Fill Bouquetlist for E1 Images..!"),
                        QStringLiteral("****"),
                        QStringLiteral("Calling Fill Bouquets E1 Image:"),
                        QStringLiteral("Fill Bouquet button disabled!"),
                        QStringLiteral("Clean Bouquet and Channel list done.."),
                        QStringLiteral("HTTP RequestTimout set to 15 sec"),
                        QStringLiteral("HTTP Authentication NOT selected!"),
                        QStringLiteral("ERROR: Please check your settings..!"),
                        QStringLiteral("End of Fill Bouquets E1 Image:"),
                        QStringLiteral("****"),
                        QStringLiteral("Fill Bouquetlist for E1 Images done..!"),
                        QStringLiteral("****")};
            QCOMPARE(rig.desktop.messageBoxes.size(), 0);
            QVERIFY(w.Notice->isVisible());
            QVERIFY2(w.Notice->text().contains(QStringLiteral("did not answer")),
                     qPrintable(w.Notice->text()));
        } else {
            expected = {QStringLiteral("****"),
                        QStringLiteral("Button pressed: Fill Bouquetlist for E2 Images..!"),
                        QStringLiteral("****"),
                        QStringLiteral("Calling Fill Bouquets E2 Image:"),
                        QStringLiteral("Button Fill Bouquet disabled!"),
                        QStringLiteral("Cleanup of lists done!"),
                        QStringLiteral("HTTP request timout set to 15 sec"),
                        QStringLiteral("HTTP Authentication NOT selected!"),
                        QStringLiteral("Got error in function! Check if settings are correct!"),
                        QStringLiteral("End of Fill Bouquets E2 Image..!"),
                        QStringLiteral("****"),
                        QStringLiteral("Fill Bouquetlist for E2 Images..!"),
                        QStringLiteral("****")};
            // Its own message box, and no second message in the window.
            QCOMPARE(rig.desktop.messageBoxes.size(), 1);
            QCOMPARE(rig.desktop.messageBoxes.at(0).text,
                     QStringLiteral("A error occurd.. Please check your settings!"));
            QVERIFY(w.Notice->isHidden());
        }
        COMPARE_LINES(rig.newLog(), expected);
    }

    // The new bouquet list is complete but cannot take the old file's place: the failure is
    // logged and said, the old list stays; the next fill that can save takes the notice away.
    void cacheFileCannotBeReplaced()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        const QString path = cacheFile(rig, false);
        const QByteArray oldList = "Old\r\nold-ref\r\n";
        const QString folder = rig.desktop.files().cacheFolder;
        QVERIFY(QDir().mkpath(folder));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(oldList);
        old.close();
        if (!setAppendOnly(folder, true))
            QSKIP("this file system or these privileges allow no append-only folder");
        auto restore = qScopeGuard([&] { setAppendOnly(folder, false); });
        rig.newLog();

        w.Command2->click();
        QCOMPARE(w.List2->count(), 3);
        QCOMPARE(fileBytes(path), oldList);
        const QStringList log = rig.newLog();
        const qsizetype error =
            log.indexOf(QStringLiteral("ERROR: An unexpected error occured.. Check settings.."));
        QVERIFY2(error > 0, qPrintable(log.join(QLatin1Char('\n'))));
        QCOMPARE(log.mid(error + 1, 2), (QStringList{QStringLiteral("End of Write data to file..!"),
                                                     QStringLiteral("****")}));
        QCOMPARE(log.count(QStringLiteral("End of Write data to file..!")), 1);
        QVERIFY(w.Notice->isVisible());
        QVERIFY2(w.Notice->text().startsWith(QStringLiteral("The bouquet list could not be saved")),
                 qPrintable(w.Notice->text()));

        QVERIFY(setAppendOnly(folder, false));
        w.Command2->click();
        QVERIFY(fileBytes(path).startsWith("Favoriten & Mehr\r\n"));
        QVERIFY(w.Notice->isHidden());
    }

    // A notice that the receiver did not answer goes away when the next request of that kind
    // gets its answer.
    void noticeGoesWhenTheReceiverAnswersAgain_data()
    {
        QTest::addColumn<bool>("enigma1");
        QTest::addColumn<QString>("action");
        QTest::newRow("Enigma1 bouquets") << true << "Bouquets";
        QTest::newRow("Enigma1 channels") << true << "Channels";
        QTest::newRow("Enigma2 channels") << false << "Channels";
        QTest::newRow("Enigma1 Reboot") << true << "Reboot";
        QTest::newRow("Enigma2 Reboot") << false << "Reboot";
        QTest::newRow("Enigma2 Standby") << false << "Standby";
    }
    void noticeGoesWhenTheReceiverAnswersAgain()
    {
        QFETCH(bool, enigma1);
        QFETCH(QString, action);
        ReceiverWindow rig;
        rig.openExample(enigma1);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        QVERIFY(w.List2->count() > 0);
        auto act = [&] {
            if (action == QLatin1String("Bouquets"))
                QTest::mouseClick(w.Command2, Qt::LeftButton);
            else if (action == QLatin1String("Channels"))
                rig.clickBouquet(0);
            else
                QTest::mouseClick(action == QLatin1String("Reboot") ? w.Command7 : w.Command6,
                                  Qt::LeftButton);
        };

        rig.sim->addFault(Fault::refuse(Service::Web));
        act();
        QVERIFY(w.Notice->isVisible());
        QVERIFY2(w.Notice->text().startsWith(action + QStringLiteral(": the receiver at ") +
                                             rig.host() + QStringLiteral(" did not answer")),
                 qPrintable(w.Notice->text()));

        rig.sim->clearFaults();
        act();
        QVERIFY2(w.Notice->isHidden(), qPrintable(w.Notice->text()));
        QCOMPARE(rig.desktop.messageBoxes.size(), 0);
    }

    // Only a success of the same kind takes a notice away, and only the notice shown now.
    void noticeStaysUntilItsOwnKindSucceeds()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.sim->addFault(Fault::refuse(Service::Web));
        rig.clickBouquet(1);
        const QString channelsNotice = w.Notice->text();
        QVERIFY(channelsNotice.startsWith(QStringLiteral("Channels: ")));
        rig.sim->clearFaults();

        QTest::mouseClick(w.Command7, Qt::LeftButton); // "Reboot" gets its answer
        QVERIFY(w.Notice->isVisible());
        QCOMPARE(w.Notice->text(), channelsNotice);

        rig.sim->addFault(Fault::refuse(Service::Web));
        QTest::mouseClick(w.Command7, Qt::LeftButton);
        const QString powerNotice = w.Notice->text();
        QVERIFY(powerNotice.startsWith(QStringLiteral("Reboot: ")));
        rig.sim->clearFaults();
        rig.clickBouquet(1); // the channels notice was replaced: the power notice stays
        QCOMPARE(w.List4->count(), 2);
        QVERIFY(w.Notice->isVisible());
        QCOMPARE(w.Notice->text(), powerNotice);

        QTest::mouseClick(w.Command7, Qt::LeftButton);
        QVERIFY(w.Notice->isHidden());
    }

    // The receiver takes the request and never answers: the window keeps handling clicks while
    // the fill waits, and the fill gives up after 15 seconds.
    void silentReceiver()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        rig.sim->addFault(Fault::hang(Service::Web, QStringLiteral("/web/getservices")));
        bool waitingMeanwhile = false;
        QTimer::singleShot(1000, &w, [&] {
            waitingMeanwhile = w.Inet1->StillExecuting() && !w.Command2->isEnabled();
            QTest::mouseClick(w.Command8, Qt::LeftButton); // "Open WebIF" while the fill waits
        });
        QElapsedTimer clock;
        clock.start();
        w.Command2->click();
        const qint64 took = clock.elapsed();
        QVERIFY(waitingMeanwhile);
        QCOMPARE(rig.desktop.openedUrls.size(), 1);
        QVERIFY2(took >= 14900 && took < 17000, qPrintable(QString::number(took)));
        QCOMPARE(rig.desktop.messageBoxes.size(), 1);
        QVERIFY(w.Command2->isEnabled());
        QCOMPARE(w.List2->count(), 0);
        verifyAligned(w);
        QVERIFY(!w.Inet1->StillExecuting());
    }

    void httpErrorOnABouquetClick()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        const QString bouquetPage = w.Http_Response;
        rig.sim->addFault(Fault::httpError(Service::Web, QStringLiteral("/web/getservices"), 500));
        rig.clickBouquet(0);
        QCOMPARE(w.List4->count(), 0);
        verifyAligned(w);
        QCOMPARE(w.Http_Response, bouquetPage);
        QVERIFY2(w.Notice->text().contains(QStringLiteral("HTTP status 500")),
                 qPrintable(w.Notice->text()));
    }

    // A page cut off in the middle: with its full length announced the client notices and the
    // request fails; without, the part that came is read, the entries before the cut listed.
    void cutOffPages_data()
    {
        QTest::addColumn<bool>("enigma1");
        QTest::addColumn<bool>("lengthAnnounced");
        QTest::newRow("Enigma2, length announced") << false << true;
        QTest::newRow("Enigma2, no length") << false << false;
        QTest::newRow("Enigma1, length announced") << true << true;
        QTest::newRow("Enigma1, no length") << true << false;
    }
    void cutOffPages()
    {
        QFETCH(bool, enigma1);
        QFETCH(bool, lengthAnnounced);
        ReceiverWindow rig;
        rig.openExample(enigma1);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        const QStringList allBouquets = rig.visibleItems(w.List2);
        rig.clickBouquet(0);
        const QStringList allChannels = rig.visibleItems(w.List4);
        const QStringList allChannelRefs = w.List3.toStringList();
        QVERIFY(allChannels.size() >= 4);

        // The bouquet list, cut inside the second bouquet's name.
        const QString bouquetPath =
            enigma1 ? QStringLiteral("/") : QStringLiteral("/web/getservices");
        rig.sim->setPdaMode(true);
        const QByteArray bouquetPage =
            rig.fetchPage(enigma1 ? QStringLiteral("/?mode=zap&path=4097:7:0:6:0:0:0:0:0:0:")
                                  : QStringLiteral("/web/getservices"),
                          false);
        const QByteArray secondName = allBouquets.at(1).toUtf8();
        const int bouquetCut = int(bouquetPage.indexOf(secondName) + 3);
        Fault cut = Fault::truncate(Service::Web, bouquetPath, bouquetCut);
        cut.announceFullLength = lengthAnnounced;
        cut.remaining = 1;
        rig.sim->addFault(cut);
        w.Command2->click();
        verifyAligned(w);
        QVERIFY(w.Command2->isEnabled());
        if (lengthAnnounced) {
            QCOMPARE(w.List2->count(), 0);
        } else {
            QCOMPARE(rig.visibleItems(w.List2), allBouquets.mid(0, 1));
        }
        // Either way the user hears of it: the Enigma2 fill's box, or the window's message.
        QVERIFY(enigma1 ? w.Notice->isVisible() : rig.desktop.messageBoxes.size() == 1);

        // The channel list, cut inside the third channel's name.
        rig.sim->clearFaults();
        w.Command2->click();
        const QByteArray channelPage =
            rig.fetchPage(enigma1 ? QStringLiteral("/?mode=zap&path=") +
                                        rig.sim->scenario().bouquets.at(0).reference
                                  : QStringLiteral("/web/getservices?sRef=") +
                                        rig.sim->scenario().bouquets.at(0).reference,
                          false);
        const int channelCut = int(channelPage.indexOf(allChannels.at(2).toUtf8()) + 2);
        cut = Fault::truncate(Service::Web, bouquetPath, channelCut);
        cut.announceFullLength = lengthAnnounced;
        cut.remaining = 1;
        rig.sim->addFault(cut);
        rig.clickBouquet(0);
        verifyAligned(w);
        if (lengthAnnounced) {
            QCOMPARE(w.List4->count(), 0);
            QVERIFY(w.Notice->isVisible());
        } else {
            // The two channels before the cut, then the cut one with what could be read of it.
            QVERIFY2(w.List4->count() == 2 || w.List4->count() == 3,
                     qPrintable(QString::number(w.List4->count())));
            QCOMPARE(rig.visibleItems(w.List4).mid(0, 2), allChannels.mid(0, 2));
            QCOMPARE(w.List3.toStringList().mid(0, 2), allChannelRefs.mid(0, 2));
        }
    }

    // A page without any list markers is an empty list: the fill ends normally and saves it.
    void pageWithoutMarkers_data()
    {
        addFirmwareRows();
    }
    void pageWithoutMarkers()
    {
        QFETCH(bool, enigma1);
        ReceiverWindow rig;
        rig.openExample(enigma1);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        rig.sim->addFault(Fault::replace(
            Service::Web, enigma1 ? QStringLiteral("/") : QStringLiteral("/web/getservices"),
            "<html><body>Nothing to see here</body></html>"));
        w.Command2->click();
        QCOMPARE(w.List2->count(), 0);
        verifyAligned(w);
        QVERIFY(w.Command2->isEnabled());
        QCOMPARE(rig.desktop.messageBoxes.size(), 0);
        QCOMPARE(fileBytes(cacheFile(rig, enigma1)), QByteArray());
        QVERIFY(rig.newLog().contains(QStringLiteral("End of Write data to file..!")));
    }

    // The last channel's closing tag is missing: it is listed with an empty name, never with
    // the name of the channel before it.
    void missingClosingMarker()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        const QByteArray page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n"
                                "\t<e2service>\n\t\t<e2servicereference>1:0:19:283D:3FB:1:C00000:0:"
                                "0:0:</e2servicereference>\n"
                                "\t\t<e2servicename>Das Erste HD</e2servicename>\n\t</e2service>\n"
                                "\t<e2service>\n\t\t<e2servicereference>1:0:19:2B66:3F3:1:C00000:0:"
                                "0:0:</e2servicereference>\n"
                                "\t\t<e2servicename>ZDF HD\n\t</e2service>\n</e2servicelist>\n";
        rig.sim->addFault(Fault::replace(Service::Web, QStringLiteral("/web/getservices"), page));
        rig.clickBouquet(0);
        QCOMPARE(rig.visibleItems(w.List4),
                 (QStringList{QStringLiteral("Das Erste HD"), QString()}));
        QCOMPARE(
            w.List3.toStringList(),
            (QStringList{QStringLiteral("1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A"),
                         QStringLiteral("1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000%3A0%3A0%3A0%3A")}));
    }

    // Bytes that are not UTF-8 show as replacement characters, in the list and in the file.
    void invalidUtf8()
    {
        ReceiverWindow rig;
        rig.open(enigma2Scenario());
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        const QByteArray page =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n"
            "\t<e2service>\n\t\t<e2servicereference>1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
            "\"userbouquet.a.tv\" ORDER BY bouquet</e2servicereference>\n"
            "\t\t<e2servicename>K\xf6ln \xff\xfe Sender</e2servicename>\n\t</e2service>\n"
            "\t<e2service>\n\t\t<e2servicereference>1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
            "\"userbouquet.b.tv\" ORDER BY bouquet</e2servicereference>\n"
            "\t\t<e2servicename>Gr\xc3\xbc\xc3\x9f"
            "e \xc3</e2servicename>\n\t</e2service>\n</e2servicelist>\n";
        rig.sim->addFault(Fault::replace(Service::Web, QStringLiteral("/web/getservices"), page));
        w.Command2->click();
        const QStringList expected = {QStringLiteral("K\ufffdln \ufffd\ufffd Sender"),
                                      QStringLiteral("Gr\u00fc\u00dfe \ufffd")};
        QCOMPARE(rig.visibleItems(w.List2), expected);
        verifyAligned(w);
        const QByteArray saved = fileBytes(cacheFile(rig, false));
        QCOMPARE(QString::fromUtf8(saved).split(QStringLiteral("\r\n")).value(0), expected.at(0));
        QVERIFY(saved.contains("\xef\xbf\xbd")); // written as proper UTF-8
    }

    // 5 MB of random bytes on every page: every routine comes through, the lists stay aligned.
    void randomBytesEverywhere_data()
    {
        addFirmwareRows();
    }
    void randomBytesEverywhere()
    {
        QFETCH(bool, enigma1);
        ReceiverWindow rig;
        rig.openExample(enigma1);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        QVERIFY(w.List2->count() > 0);
        rig.sim->addFault(Fault::replace(Service::Web, QStringLiteral("*"),
                                         randomBytes(5 * 1024 * 1024, enigma1 ? 4 : 2)));

        QElapsedTimer clock;
        clock.start();
        rig.clickBouquet(0);
        verifyAligned(w);
        w.Command2->click();
        verifyAligned(w);
        QVERIFY(w.Command2->isEnabled());
        if (enigma1) {
            w.Get_PID();
            w.Update_EPGInfo_E1();
        } else {
            w.Get_Pid_E2();
            w.Update_EPGInfo_E2();
        }
        verifyAligned(w);
        qInfo("five routines over 5 MB pages took %lld ms", clock.elapsed());
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(TestReceiverWindowBadInput)
#include "test_receiver_window_bad_input.moc"
