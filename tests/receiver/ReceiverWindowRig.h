#pragma once

// One window and one simulated receiver for the receiver-access window tests: the profile in
// the settings file points the window at the simulator, the window is loaded as at a start,
// and the tests read what the window shows, what it wrote to the log and what the receiver
// received.

#include "TestPlatform.h"

#include "receiver/HttpTransfer.h"
#include "receiver/PageText.h"
#include "receiversim/ReceiverSim.h"
#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace receivertest {

using receiversim::Bouquet;
using receiversim::Channel;
using receiversim::Event;
using receiversim::Fault;
using receiversim::FaultKind;
using receiversim::Firmware;
using receiversim::ReceiverSim;
using receiversim::Scenario;
using receiversim::Service;
using receiversim::WebInterface;

// The receiver on the first address of 127.0.4.x whose ports are free (tests of other folders
// and other test programs may hold some).
inline std::unique_ptr<ReceiverSim> startSimulator(const Scenario &scenario)
{
    for (int host = 1; host < 250; ++host) {
        auto sim = std::make_unique<ReceiverSim>(scenario);
        if (sim->start(QHostAddress(QStringLiteral("127.0.4.%1").arg(host))))
            return sim;
    }
    return nullptr;
}

inline Channel channel(const QString &name, const QString &reference, int pidBase,
                       const QList<Event> &events = {})
{
    Channel c;
    c.name = name;
    c.reference = reference;
    c.provider = QStringLiteral("ARD");
    c.pids = {pidBase, pidBase + 1, pidBase + 2, pidBase + 1, -1};
    c.events = events;
    return c;
}

inline Channel radioChannel(const QString &name, const QString &reference, int pidBase)
{
    Channel c = channel(name, reference, pidBase);
    c.pids.video = -1;
    return c;
}

inline Channel marker(const QString &name)
{
    Channel c;
    c.name = name;
    c.marker = true;
    return c;
}

// Bouquets and channels with umlauts, "&", non-Latin letters and a marker line.
inline Scenario enigma2Scenario(WebInterface webInterface = WebInterface::OpenWebif)
{
    Scenario s;
    s.firmware = Firmware::Enigma2;
    s.webInterface = webInterface;
    s.hostName = QStringLiteral("dm7080");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Bouquet favourites;
    favourites.name = QStringLiteral("Favoriten & Mehr");
    favourites.reference = Scenario::enigma2BouquetReference(QStringLiteral("favoriten"));
    favourites.channels = {
        marker(QStringLiteral("\u2022\u2022\u2022 Nachrichten \u2022\u2022\u2022")),
        channel(QStringLiteral("Das Erste HD"), QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:"),
                5100,
                {{QStringLiteral("Tagesschau"), {}, {}, now - 300, 900},
                 {QStringLiteral("Tatort: Sch\u00f6ne Bescherung"), {}, {}, now + 600, 5400}}),
        channel(QStringLiteral("WDR HD K\u00f6ln"),
                QStringLiteral("1:0:19:6EAC:3FD:1:C00000:0:0:0:"), 5200,
                {{QStringLiteral("Lokalzeit aus K\u00f6ln"), {}, {}, now - 600, 1800},
                 {QStringLiteral("Wundersch\u00f6n! Die Eifel"), {}, {}, now + 1200, 5400}}),
        channel(QStringLiteral("Sky Sport & Co"), QStringLiteral("1:0:1:14BE:407:1:C00000:0:0:0:"),
                5300),
        channel(QStringLiteral("\u0411\u041d\u0422 2"),
                QStringLiteral("1:0:16:72:251C:D5:820000:0:0:0:"), 5400),
    };
    Bouquet austria;
    austria.name = QStringLiteral("\u00d6sterreich");
    austria.reference = Scenario::enigma2BouquetReference(QStringLiteral("oesterreich"));
    austria.channels = {
        channel(QStringLiteral("ORF1 HD"), QStringLiteral("1:0:19:132F:3EF:1:C00000:0:0:0:"), 6100),
        channel(QStringLiteral("ServusTV \u00d6sterreich"),
                QStringLiteral("1:0:19:1332:3EF:1:C00000:0:0:0:"), 6200),
    };
    Bouquet greek;
    greek.name = QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac");
    greek.reference = Scenario::enigma2BouquetReference(QStringLiteral("ellinika"));
    greek.channels = {
        channel(QStringLiteral("ERT World"), QStringLiteral("1:0:1:3D:1:1:C00000:0:0:0:"), 6300)};
    s.bouquets = {favourites, austria, greek};
    s.currentChannel = QStringLiteral("1:0:19:6EAC:3FD:1:C00000:0:0:0:");
    return s;
}

inline Scenario enigma1Scenario()
{
    Scenario s;
    s.firmware = Firmware::Enigma1;
    s.hostName = QStringLiteral("dm7000");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Bouquet favourites;
    favourites.name = QStringLiteral("Favoriten & Mehr");
    favourites.reference = Scenario::enigma1BouquetReference(QStringLiteral("2a4f1"));
    favourites.channels = {
        channel(QStringLiteral("Das Erste"), QStringLiteral("1:0:1:6dca:44d:1:c00000:0:0:0:"), 0x65,
                {{QStringLiteral("Tagesschau"), {}, {}, now - 300, 900},
                 {QStringLiteral("Tatort: Sch\u00f6ne Bescherung"), {}, {}, now + 600, 5400}}),
        channel(QStringLiteral("WDR K\u00f6ln"), QStringLiteral("1:0:1:6dcf:44d:1:c00000:0:0:0:"),
                0x258,
                {{QStringLiteral("Lokalzeit aus K\u00f6ln"), {}, {}, now - 600, 1800},
                 {QStringLiteral("Wundersch\u00f6n! Die Eifel"), {}, {}, now + 1200, 5400}}),
        channel(QStringLiteral("Haus & Garten"), QStringLiteral("1:0:1:10b:f:1c:1860000:0:0:0:"),
                0x300),
        channel(QStringLiteral("\u0411\u041d\u0422 1"),
                QStringLiteral("1:0:1:72:251c:d5:820000:0:0:0:"), 0x310),
        radioChannel(QStringLiteral("WDR 5"), QStringLiteral("1:0:2:6de1:44d:1:c00000:0:0:0:"),
                     0x671),
    };
    Bouquet austria;
    austria.name = QStringLiteral("\u00d6sterreich");
    austria.reference = Scenario::enigma1BouquetReference(QStringLiteral("5c0de"));
    austria.channels = {
        channel(QStringLiteral("ORF1"), QStringLiteral("1:0:1:132f:3ef:1:c00000:0:0:0:"), 0x320),
    };
    s.bouquets = {favourites, austria};
    s.currentChannel = QStringLiteral("1:0:1:6dcf:44d:1:c00000:0:0:0:");
    return s;
}

// The rows of a window test that runs once per firmware type, in its column "enigma1".
inline void addFirmwareRows()
{
    QTest::addColumn<bool>("enigma1");
    QTest::newRow("Enigma2") << false;
    QTest::newRow("Enigma1") << true;
}

struct Profile
{
    bool authentication = false;
    QString user = QStringLiteral("root");
    QString password = QStringLiteral("dreambox");
};

// The lines TestDesktop::logLines() shows for one page written to the log as a single line
// (the page's own line breaks split it; the log line's CR LF follows its last line).
inline QStringList pageLogLines(const QString &page)
{
    QStringList lines;
    const QString logged = page + QStringLiteral("\r\n");
    for (QString line : logged.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype mark = line.indexOf(QStringLiteral(" ### "));
        lines << (mark >= 0 ? line.mid(mark + 5) : line);
    }
    return lines;
}

// Where two lists of log lines part, for a failure message.
inline QByteArray firstDifference(const QStringList &actual, const QStringList &expected)
{
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual.at(i) == expected.at(i))
        ++i;
    return QStringLiteral("line %1 of %2/%3:\n  actual:   %4\n  expected: %5")
        .arg(i)
        .arg(actual.size())
        .arg(expected.size())
        .arg(actual.value(i, QStringLiteral("(none)")), expected.value(i, QStringLiteral("(none)")))
        .toUtf8();
}
#define COMPARE_LINES(actual, expected)                                                            \
    do {                                                                                           \
        const QStringList a_ = (actual), e_ = (expected);                                          \
        QVERIFY2(a_ == e_, receivertest::firstDifference(a_, e_).constData());                     \
    } while (false)

// The channels the receiver was switched to since its records were cleared: the references of
// the zaps it answered.
inline QStringList zappedReferences(const ReceiverSim &sim, bool enigma1)
{
    QStringList references;
    for (const receiversim::ReceivedRequest &r : sim.requests(Service::Web))
        if (r.status == 200 &&
            (enigma1 ? r.path == QLatin1String("/") : r.path == QLatin1String("/web/zap")))
            references << r.query.value(enigma1 ? QStringLiteral("path") : QStringLiteral("sRef"));
    return references;
}

// Key by key, as a keyboard sends them: letters beyond Latin-1 (a Cyrillic layout) come as
// key events that carry their text (QTest::keyClicks cannot send them).
inline void typeKeys(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct ReceiverWindow
{
    TestDesktop desktop;
    std::unique_ptr<ReceiverSim> sim;
    std::unique_ptr<Form1> window;
    qsizetype logMark = 0;

    QString host() const { return sim->address().toString(); }

    // The profile (firmware as the scenario's, or `firmware` when given) and the window, loaded
    // as at a start and shown; the start-up load has run to its end and is not in newLog().
    void open(const Scenario &scenario, const Profile &profile = {}, const QString &firmware = {})
    {
        sim = startSimulator(scenario);
        QVERIFY2(sim, "no loopback address had the receiver's ports free");
        writeProfile(profile, firmware.isEmpty() ? (scenario.firmware == Firmware::Enigma1
                                                        ? QStringLiteral("Enigma1")
                                                        : QStringLiteral("Enigma2"))
                                                 : firmware);
        reopen();
    }

    // The example receiver of that firmware type.
    void openExample(bool enigma1) { open(enigma1 ? enigma1Scenario() : enigma2Scenario()); }

    void writeProfile(const Profile &profile, const QString &firmware)
    {
        SettingsStore store(desktop.files().settingsFile);
        store.setValue(QStringLiteral("DB IP"), host());
        store.setValue(QStringLiteral("DB Streaming Port"), QString::number(sim->streamPort()));
        store.setValue(QStringLiteral("DB Username"), profile.user);
        store.setValue(QStringLiteral("Enigma"), firmware);
        store.setValue(QStringLiteral("WebIF auth"),
                       profile.authentication ? QStringLiteral("on") : QStringLiteral("off"));
        store.sync();
        desktop.secrets.insert(QStringLiteral("DB Password"), profile.password);
    }

    // A new window on the same files, as after a restart of the program.
    void reopen()
    {
        window.reset();
        window = desktop.makeWindow({QStringLiteral("-debug")});
        window->Form_Load();
        // The start-up load of a chosen firmware ends by enabling "Start Streaming".
        if (window->Combo1->currentText().startsWith(QLatin1String("Enigma")))
            QTRY_VERIFY_WITH_TIMEOUT(!window->Timer3->isActive() && !window->Timer4->isActive() &&
                                         window->Command4->isEnabled(),
                                     20000);
        window->Timer5->stop(); // the minute's programme refresh stays out of the tests
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        sim->clearRecords();
        logMark = desktop.logLines().size();
    }

    // The log lines written since the last call (or since the window was loaded).
    QStringList newLog()
    {
        const QStringList lines = desktop.logLines();
        const QStringList fresh = lines.mid(logMark);
        logMark = lines.size();
        return fresh;
    }

    // A click on a bouquet as the user makes it.
    void clickBouquet(int row)
    {
        QListWidgetItem *item = window->List2->item(row);
        QVERIFY(item);
        window->List2->scrollToItem(item);
        QTest::mouseClick(window->List2->viewport(), Qt::LeftButton, {},
                          window->List2->visualItemRect(item).center());
    }

    QStringList visibleItems(const QListWidget *list) const
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    QStringList visibleItems(const ListBox *list) const
    {
        QStringList items;
        for (int i = 0; i < list->model()->rowCount(); ++i) // the rows shown
            items << list->model()->index(i, 0).data().toString();
        return items;
    }

    // The page the receiver sends for `pathAndQuery`, fetched as a plain client would.
    QByteArray fetchPage(const QString &pathAndQuery, bool withCredentials)
    {
        QNetworkAccessManager manager;
        QNetworkReply *reply =
            manager.get(QNetworkRequest(sim->webUrl(pathAndQuery, withCredentials)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }
};

} // namespace receivertest
