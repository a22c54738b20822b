// The web interface's address and the stream host from what the user typed.
#include "connection/ConnectionSettings.h"

#include <QTemporaryDir>
#include <QTest>

// Checks how a typed receiver address and a profile's connection settings become the web
// interface's authority and the stream host, and how ConnectionSettingsStore::load reads stored
// values. webAuthority_data holds one row per case, each naming the typed text, the web port
// field, the HTTPS box, the expected authority and the expected host, and webAuthority runs
// ::webAuthority and hostOnly on every row. The two store tests write keys into a settings file in
// a temporary folder and load profiles back from it, so they check the reading rules rather than
// the window.
class TestConnectionAddresses : public QObject
{
    Q_OBJECT

private slots:
    void webAuthority_data();
    void webAuthority();
    void storedPortsOtherThanNumbersReadAsEmpty_data();
    void storedPortsOtherThanNumbersReadAsEmpty();
    void missingKeysGiveTodaysBehaviour();
};

// The rows pin down these rules: a port typed with the address beats the field; the field's port
// is added only when it is a valid number other than the scheme's own, 80 for HTTP and 443 for
// HTTPS; the stream host never carries a port.
void TestConnectionAddresses::webAuthority_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("webPort");
    QTest::addColumn<bool>("https");
    QTest::addColumn<QString>("authority");
    QTest::addColumn<QString>("streamHost");
    // With the defaults the address stays exactly as typed, whatever it holds.
    QTest::newRow("defaults") << "192.168.0.10"
                              << "" << false << "192.168.0.10"
                              << "192.168.0.10";
    QTest::newRow("name") << "dreambox"
                          << "" << false << "dreambox"
                          << "dreambox";
    // The authority keeps ":8080", but the stream host drops it, so the stream side never uses the
    // web port.
    QTest::newRow("port typed with the address") << "box:8080"
                                                 << "" << false << "box:8080"
                                                 << "box";
    // The address already holds a port, so the field's 81 is ignored rather than appended a second
    // time.
    QTest::newRow("typed port wins over the field") << "box:8080"
                                                    << "81" << false << "box:8080"
                                                    << "box";
    QTest::newRow("web port field") << "box"
                                    << "8080" << false << "box:8080"
                                    << "box";
    QTest::newRow("port 80 is http's own") << "box"
                                           << "80" << false << "box"
                                           << "box";
    QTest::newRow("https default port") << "box"
                                        << "" << true << "box"
                                        << "box";
    QTest::newRow("443 is https's own") << "box"
                                        << "443" << true << "box"
                                        << "box";
    // 80 is not HTTPS's own port, so it is written out: "box" with "80" gives "box:80".
    QTest::newRow("80 over https") << "box"
                                   << "80" << true << "box:80"
                                   << "box";
    QTest::newRow("https on its own port") << "box"
                                           << "8443" << true << "box:8443"
                                           << "box";
    // "80/x" is not a port number, so it counts as an empty field and nothing is appended.
    QTest::newRow("not a port number") << "box"
                                       << "80/x" << false << "box"
                                       << "box";
    // For a bracketed IPv6 address the port goes after the closing bracket, and the host keeps its
    // brackets.
    QTest::newRow("IPv6 without port") << "[fd00::1]"
                                       << "8080" << false << "[fd00::1]:8080"
                                       << "[fd00::1]";
    QTest::newRow("IPv6 with port") << "[fd00::1]:8080"
                                    << "" << false << "[fd00::1]:8080"
                                    << "[fd00::1]";
    // Without brackets the colons of an IPv6 address are not read as a port separator, so both
    // results are the text as typed.
    QTest::newRow("bare IPv6") << "fd00::1"
                               << "" << false << "fd00::1"
                               << "fd00::1";
    // A colon with nothing after it stays in the authority but is cut from the stream host.
    QTest::newRow("empty port after colon") << "box:"
                                            << "" << false << "box:"
                                            << "box";
}

void TestConnectionAddresses::webAuthority()
{
    QFETCH(QString, typed);
    QFETCH(QString, webPort);
    QFETCH(bool, https);
    QFETCH(QString, authority);
    QFETCH(QString, streamHost);
    // Only the port field and HTTPS are set; every other setting keeps its default.
    ConnectionSettings settings;
    settings.webPort = webPort;
    settings.https = https;
    // Qualified with :: because inside this member the slot of the same name would otherwise hide
    // the free function.
    QCOMPARE(::webAuthority(typed, settings), authority);
    QCOMPARE(hostOnly(typed), streamHost);
}

void TestConnectionAddresses::storedPortsOtherThanNumbersReadAsEmpty_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    // Only plain decimal digits from 1 to 65535 load; anything else, including a leading blank or
    // a sign, loads as an empty port rather than a cleaned-up number.
    QTest::newRow("number") << "8080"
                            << "8080";
    QTest::newRow("highest") << "65535"
                             << "65535";
    QTest::newRow("too high") << "65536"
                              << "";
    QTest::newRow("zero") << "0"
                          << "";
    QTest::newRow("path") << "80/evil"
                          << "";
    QTest::newRow("blank") << " 80"
                           << "";
    QTest::newRow("sign") << "+80"
                          << "";
}

void TestConnectionAddresses::storedPortsOtherThanNumbersReadAsEmpty()
{
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("k.conf")));
    // Profile n's keys carry n after the base name, so load(store, 4) reads exactly this key.
    store.setValue(QStringLiteral("DB Web Port4"), stored);
    QCOMPARE(ConnectionSettingsStore::load(store, 4).webPort, loaded);
}

void TestConnectionAddresses::missingKeysGiveTodaysBehaviour()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("k.conf")));
    // Anything but "on"/"off" leaves a box at its default.
    store.setValue(QStringLiteral("DB Stream Address2"), QStringLiteral("On"));
    // Every profile loads the defaults: profiles 1, 3, 4 and 5 have no keys at all, and profile
    // 2's "On" is not read as "on".
    for (int profile = 1; profile <= 5; ++profile) {
        const ConnectionSettings s = ConnectionSettingsStore::load(store, profile);
        QVERIFY(s.webPort.isEmpty());
        QVERIFY(!s.https);
        QVERIFY(!s.ownStreamLogin);
        QVERIFY(s.askStreamAddress);
        QVERIFY(s.certificate.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestConnectionAddresses)
#include "test_connection_addresses.moc"
