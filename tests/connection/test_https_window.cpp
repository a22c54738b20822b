// The web interface over HTTPS against the simulated receiver, with certificates made here by
// Debian's openssl: one signed by a test authority the client trusts, and two self-signed ones
// that only the user can trust.
#include "../player/PlayerRig.h"

#include "app/ListBox.h"
#include "connection/ConnectionTab.h"
#include "guide/ProgrammeGuide.h"
#include "receiver/TlsTrust.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace playertest;

namespace {

// Runs the window's web interface over HTTPS against a simulated receiver. initTestCase creates
// all certificates once in m_dir, which lives as long as the test object, so every test reads the
// same files; each test then builds a PlayerRig through setUp with one certificate and a profile
// that has authentication and HTTPS on. The first test trusts the signing authority for the whole
// process and expects no question; the second answers yes and follows the stored fingerprint
// through a restart, a changed certificate and "Forget"; the third answers no and expects a failed
// request and nothing stored.
SimulatorPlace place()
{
    return {QStringLiteral("127.0.10.%1"), 100, {}};
}

bool openssl(const QStringList &arguments, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("openssl"), arguments);
    // True only when openssl finished within 30 seconds, exited normally and returned 0; a program
    // that cannot start never finishes, so it gives false too.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList newKey(const QString &key)
{
    // A new P-256 elliptic-curve key written unencrypted (-nodes), so the receiver can load it
    // without a passphrase.
    return {QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            key};
}

} // namespace

class TestHttpsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void trustedCertificate_noQuestion();
    void untrustedCertificate_askedOnceAndRememberedAcrossARestart();
    void no_failsLikeAnyFailedRequestAndAsksAgain();

private:
    // A window on profile 1 with HTTPS on, against a receiver showing `certificate`.
    void setUp(PlayerRig &rig, const QString &certificate);
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString fingerprintOf(const QString &certificate) const
    {
        // The first certificate in the PEM file; an empty list gives a null certificate through
        // value(0).
        return TlsTrust::fingerprint(QSslCertificate::fromPath(path(certificate)).value(0));
    }
    QTemporaryDir m_dir;
};

void TestHttpsWindow::initTestCase()
{
    // The whole class is skipped when openssl is not on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("needs openssl (scripts/setup.sh installs it)");
    const QString folder = m_dir.path();
    QStringList addresses;
    for (int host = 100; host < 160; ++host)
        addresses << QStringLiteral("IP:127.0.10.%1").arg(host);
    QFile san(path(QStringLiteral("san.cnf")));
    QVERIFY(san.open(QIODevice::WriteOnly));
    // Written as one line, "subjectAltName=IP:...,IP:...", for the -extfile option of the signing
    // step.
    san.write("subjectAltName=" + addresses.join(QLatin1Char(',')).toLatin1() + "\n");
    san.close();
    const QString days = QStringLiteral("2");
    // The authority: a self-signed certificate with its own new key, valid for the two days above.
    QVERIFY(openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} +
                        newKey(QStringLiteral("ca.key")) +
                        QStringList{QStringLiteral("-out"), QStringLiteral("ca.pem"),
                                    QStringLiteral("-days"), days, QStringLiteral("-subj"),
                                    QStringLiteral("/CN=Kestrova Test Authority")},
                    folder));
    // A request for the certificate the authority signs; it has no -x509, since the next step does
    // the signing.
    QVERIFY(openssl(QStringList{QStringLiteral("req")} + newKey(QStringLiteral("signed.key")) +
                        QStringList{QStringLiteral("-out"), QStringLiteral("signed.csr"),
                                    QStringLiteral("-subj"), QStringLiteral("/CN=receiver")},
                    folder));
    // Signs the request with the authority, creating the serial file on first use, and adds the
    // address list.
    QVERIFY(openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("signed.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                     QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                     QStringLiteral("signed.pem"), QStringLiteral("-days"), days,
                     QStringLiteral("-extfile"), QStringLiteral("san.cnf")},
                    folder));
    // Two self-signed certificates with fresh keys, whose common names end in "first" and
    // "second"; the question test looks for that name.
    for (const char *name : {"first", "second"})
        QVERIFY(openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} +
                            newKey(QLatin1String(name) + QStringLiteral(".key")) +
                            QStringList{QStringLiteral("-out"),
                                        QLatin1String(name) + QStringLiteral(".pem"),
                                        QStringLiteral("-days"), days, QStringLiteral("-subj"),
                                        QStringLiteral("/CN=dreambox ") + QLatin1String(name)},
                        folder));
    // The later test tells the two apart by fingerprint, so they must differ.
    QVERIFY(fingerprintOf(QStringLiteral("first.pem")) !=
            fingerprintOf(QStringLiteral("second.pem")));
}

void TestHttpsWindow::setUp(PlayerRig &rig, const QString &certificate)
{
    Scenario scenario = exampleScenario(Firmware::Enigma2, true);
    // Each certificate name selects its .pem and the matching .key.
    scenario.https.certificateFile = path(certificate + QStringLiteral(".pem"));
    scenario.https.keyFile = path(certificate + QStringLiteral(".key"));
    Profile profile;
    profile.authentication = true;
    profile.https = true;
    rig.place = place();
    rig.setUp(scenario, profile);
}

void TestHttpsWindow::trustedCertificate_noQuestion()
{
    // Adding the authority to the default SSL configuration makes every later TLS connection in
    // this process trust it; the saved configuration is put back at the end.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificates(QSslCertificate::fromPath(path(QStringLiteral("ca.pem"))));
    QSslConfiguration::setDefaultConfiguration(trusting);
    PlayerRig rig;
    setUp(rig, QStringLiteral("signed"));
    // The checks run only when setUp passed.
    if (!QTest::currentTestFailed()) {
        rig.window->Command2_Click();
        QVERIFY(rig.window->List2->count() > 0);
        QVERIFY(rig.desktop.questions.isEmpty());
        QVERIFY(rig.desktop.messageBoxes.isEmpty());
        const auto requests = rig.sim->requests(Service::Web);
        QVERIFY(!requests.isEmpty());
        // Every web request reached the receiver over TLS.
        for (const auto &request : requests)
            QVERIFY2(request.secure, request.target.constData());
        // Command8 opens a web address; it must use the https scheme.
        rig.window->Command8_Click();
        QCOMPARE(rig.desktop.openedUrls.last().scheme(), QStringLiteral("https"));
        // A certificate the system already trusts is not pinned, so the profile keeps no
        // fingerprint.
        QVERIFY(rig.window->Connection->settings().certificate.isEmpty());
    }
    QSslConfiguration::setDefaultConfiguration(before);
}

void TestHttpsWindow::untrustedCertificate_askedOnceAndRememberedAcrossARestart()
{
    PlayerRig rig;
    // Every question gets yes.
    rig.desktop.answer = true;
    setUp(rig, QStringLiteral("first"));
    if (QTest::currentTestFailed())
        return;
    const QString first = fingerprintOf(QStringLiteral("first.pem"));
    rig.window->Command2_Click();
    QVERIFY(rig.window->List2->count() > 0);
    // Asked once, at the first request of the start-up, with what the user needs to decide.
    QCOMPARE(rig.desktop.questions.size(), 1);
    const QString question = rig.desktop.questions.first();
    QVERIFY2(question.contains(QLatin1String("dreambox first")), qPrintable(question));
    QVERIFY(question.contains(QLatin1String("Valid until: ")));
    // The fingerprint comes from TlsTrust::fingerprint of the very same file, behind the "SHA-256
    // fingerprint: " label.
    QVERIFY(question.contains(QStringLiteral("SHA-256 fingerprint: ") + first));
    // Profile 1's key has no number; the file holds the fingerprint the user accepted, and the tab
    // shows it.
    QCOMPARE(QSettings(rig.desktop.files().settingsFile, QSettings::IniFormat)
                 .value(QStringLiteral("Settings/DB Certificate"))
                 .toString(),
             first);
    QCOMPARE(rig.window->Connection->certificate->text(), first);

    // A restart: the same certificate needs no question.
    rig.window = rig.desktop.makeWindow({QStringLiteral("-debug")});
    // The new window reads the same desktop's settings file, with the stored fingerprint.
    loadWindow(*rig.window);
    rig.window->Command2_Click();
    QVERIFY(rig.window->List2->count() > 0);
    // Still one question: the stored fingerprint matched.
    QCOMPARE(rig.desktop.questions.size(), 1);

    // The titles beside the channels and the programme guide come over the same certificate,
    // without a question.
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    QListWidgetItem *bouquet = rig.window->List2->item(0);
    QTest::mouseClick(rig.window->List2->viewport(), Qt::LeftButton, {},
                      rig.window->List2->visualItemRect(bouquet).center());
    QVERIFY(rig.window->List4->count() > 1);
    // The details fill in after the list, so the check waits for them.
    QTRY_VERIFY(!rig.window->List4->detailText(1).isEmpty());
    QTest::mouseClick(rig.window->GuideButton, Qt::LeftButton);
    auto *guide = rig.window->findChild<ProgrammeGuide *>();
    QVERIFY(guide);
    guide->search(QStringLiteral("Tagesschau"));
    QVERIFY2(guide->events().rowCount() > 0, qPrintable(guide->statusText()));
    // The guide's search also went over the pinned certificate without a new question.
    QCOMPARE(rig.desktop.questions.size(), 1);
    guide->close();

    // The receiver shows another self-signed certificate: refused without a question, the
    // notice naming both fingerprints.
    const QString host = rig.host();
    // The window and the simulator are destroyed first so the new simulator can take the same
    // address, which the comparison below confirms; the mismatch is then against the same
    // receiver.
    rig.window.reset();
    rig.sim.reset();
    Scenario scenario = exampleScenario(Firmware::Enigma2, true);
    scenario.https.certificateFile = path(QStringLiteral("second.pem"));
    scenario.https.keyFile = path(QStringLiteral("second.key"));
    rig.sim = startSimulator(scenario, place());
    QVERIFY(rig.sim);
    QCOMPARE(rig.host(), host);
    rig.window = rig.desktop.makeWindow({QStringLiteral("-debug")});
    loadWindow(*rig.window);
    const QString second = fingerprintOf(QStringLiteral("second.pem"));
    // The mismatch at load raised no new question.
    QCOMPARE(rig.desktop.questions.size(), 1);
    const QString notice = rig.window->Notice->text();
    QVERIFY2(notice.contains(first) && notice.contains(second), qPrintable(notice));
    QVERIFY(notice.contains(QLatin1String("\"Forget\"")));
    rig.window->Command2_Click();
    // Listing fails: no entries, and a message box instead of a question.
    QCOMPARE(rig.window->List2->count(), 0);
    QCOMPARE(rig.desktop.questions.size(), 1);
    QVERIFY(!rig.desktop.messageBoxes.isEmpty());

    // "Forget": the next request shows the new certificate to decide on.
    QTest::mouseClick(rig.window->Connection->forgetCertificate, Qt::LeftButton);
    rig.window->Command2_Click();
    // After "Forget" the mismatch becomes a fresh question, answered yes, and listing works again.
    QCOMPARE(rig.desktop.questions.size(), 2);
    QVERIFY(rig.desktop.questions.last().contains(second));
    QVERIFY(rig.window->List2->count() > 0);
}

void TestHttpsWindow::no_failsLikeAnyFailedRequestAndAsksAgain()
{
    PlayerRig rig;
    // Every question gets no.
    rig.desktop.answer = false;
    setUp(rig, QStringLiteral("second"));
    if (QTest::currentTestFailed())
        return;
    const qsizetype askedAtStart = rig.desktop.questions.size();
    QVERIFY(askedAtStart >= 1);
    rig.window->Command2_Click();
    QCOMPARE(rig.window->List2->count(), 0);
    // A refused certificate is not remembered, so the listing asks once more.
    QCOMPARE(rig.desktop.questions.size(), askedAtStart + 1);
    QCOMPARE(rig.desktop.messageBoxes.size(), 1);
    // The window's usual error text for a failed request, exactly as it stands.
    QCOMPARE(rig.desktop.messageBoxes.first().text,
             QStringLiteral("A error occurd.. Please check your settings!"));
    // No bouquet name was read from the receiver.
    QVERIFY(
        !rig.desktop.logLines().contains(QStringLiteral("Bouquet name found: Favourites (TV)")));
    // Refusing stores nothing, neither in the tab's settings nor in the file.
    QVERIFY(rig.window->Connection->settings().certificate.isEmpty());
    QVERIFY(!QSettings(rig.desktop.files().settingsFile, QSettings::IniFormat)
                 .contains(QStringLiteral("Settings/DB Certificate")));
    // Not a single request came over it.
    QVERIFY(rig.sim->requests(Service::Web).isEmpty());
}

QTEST_MAIN(TestHttpsWindow)
#include "test_https_window.moc"
