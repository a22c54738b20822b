#pragma once

// What the player tests share: a simulated receiver on a free loopback address, a profile
// pointing at it, and a stand-in player that writes down the arguments it was started with.

#include "TestPlatform.h"

#include "receiversim/ReceiverSim.h"
#include "settings/SettingsStore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace playertest {

using receiversim::Firmware;
using receiversim::ReceiverSim;
using receiversim::Scenario;
using receiversim::Service;

// Where a test program's simulated receivers go: the first loopback address of the range on
// whose ports nothing listens yet (other tests may hold some of them).
struct SimulatorPlace
{
    QString addressPattern = QStringLiteral("127.0.0.%1");
    int firstHost = 60;
    receiversim::Ports ports = {};
};

inline std::unique_ptr<ReceiverSim> startSimulator(const Scenario &scenario,
                                                   const SimulatorPlace &place = {})
{
    for (int host = place.firstHost; host < place.firstHost + 60; ++host) {
        auto sim = std::make_unique<ReceiverSim>(scenario);
        if (sim->start(QHostAddress(place.addressPattern.arg(host)), place.ports))
            return sim;
    }
    return nullptr;
}

struct Profile
{
    QString firmware = QStringLiteral("Enigma2");
    bool authentication = false;
    QString user = QStringLiteral("root");
    QString password = QStringLiteral("dreambox");
    bool transcode = false;
    bool autostart = false;
    bool zapOnChannelChange = true; // "Change Ch. w/o zap on TV" not ticked
    QString recordFolder;
    // Off: the addresses and command lines these tests pin are the ones built from the fields.
    bool askStreamAddress = false;
    QString addressSuffix; // typed after the address, e.g. ":8080"
    QString webPort;       // the "Connection" tab's
    bool ownStreamLogin = false;
    QString streamUser, streamPassword;
    bool https = false;
};

// Profile 1 in the settings file (and its password in the secret store), pointing at `sim`.
inline void writeProfile(TestDesktop &desktop, const ReceiverSim &sim, const Profile &profile)
{
    auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    SettingsStore store(desktop.files().settingsFile);
    store.setValue(QStringLiteral("DB IP"), sim.address().toString() + profile.addressSuffix);
    store.setValue(QStringLiteral("DB Streaming Port"), QString::number(sim.streamPort()));
    store.setValue(QStringLiteral("DB Username"), profile.user);
    store.setValue(QStringLiteral("Enigma"), profile.firmware);
    store.setValue(QStringLiteral("WebIF auth"), onOff(profile.authentication));
    store.setValue(QStringLiteral("Transcode"), onOff(profile.transcode));
    store.setValue(QStringLiteral("Autostart"), onOff(profile.autostart));
    store.setValue(QStringLiteral("Change Channel"), onOff(profile.zapOnChannelChange));
    store.setValue(QStringLiteral("DB Stream Address"), onOff(profile.askStreamAddress));
    store.setValue(QStringLiteral("DB Web Port"), profile.webPort);
    store.setValue(QStringLiteral("DB Stream Auth"), onOff(profile.ownStreamLogin));
    store.setValue(QStringLiteral("DB HTTPS"), onOff(profile.https));
    store.setValue(QStringLiteral("DB Stream Username"), profile.streamUser);
    desktop.secrets.insert(QStringLiteral("DB Stream Password"), profile.streamPassword);
    if (!profile.recordFolder.isEmpty())
        store.setValue(QStringLiteral("Rec Path"), profile.recordFolder);
    store.sync();
    desktop.secrets.insert(QStringLiteral("DB Password"), profile.password);
}

// A scenario of the shipped examples with web authentication as the profile says.
inline Scenario exampleScenario(Firmware firmware, bool webAuthentication = false)
{
    Scenario scenario =
        firmware == Firmware::Enigma1 ? Scenario::exampleEnigma1() : Scenario::exampleEnigma2();
    scenario.auth.web = webAuthentication;
    return scenario;
}

// A stand-in for vlc in `folder`: it copies a playlist argument ("*.m3u") to
// `folder`/args.<pid>.m3u and writes its arguments, NUL-terminated, to `folder`/args.<pid>
// (after `delaySeconds`, as a player whose window comes late), then stays
// until it is ended (only by SIGKILL when it `ignoresTerm`).
inline QString writeStandInPlayer(const QString &folder,
                                  const QString &delaySeconds = QStringLiteral("0"),
                                  bool ignoresTerm = false)
{
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/vlc");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QByteArray("#!/bin/sh\n") + (ignoresTerm ? "trap '' TERM\n" : "") + "sleep " +
                 delaySeconds.toUtf8() +
                 "\n"
                 "out=\"$(dirname \"$0\")/args.$$\"\n"
                 // A playlist may be gone once the player has ended: keep what it held.
                 "for a in \"$@\"; do case $a in *.m3u) cat \"$a\" > \"$out.m3u\";; esac; done\n"
                 "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\" && mv "
                 "\"$out.part\" \"$out\"\n"
                 "exec sleep 120\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What a playlist the stand-in with this process id was given held: "playlist:" and the
// stream address when it is "#EXTM3U" and one address, "<bad playlist>" and the text otherwise.
inline QString standInPlaylist(const QString &folder, qint64 pid)
{
    QFile file(folder + QStringLiteral("/args.%1.m3u").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no playlist>");
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() == 3 && lines.at(0) == QLatin1String("#EXTM3U") && lines.at(2).isEmpty())
        return QStringLiteral("playlist:") + lines.at(1);
    return QStringLiteral("<bad playlist>") + text;
}

// The arguments the stand-in with this process id wrote; empty while it has not written them.
inline QStringList standInArguments(const QString &folder, qint64 pid)
{
    QFile file(folder + QStringLiteral("/args.%1").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    const QByteArray all = file.readAll();
    for (const QByteArray &piece : all.split('\0').mid(0, all.count('\0')))
        arguments << QString::fromUtf8(piece);
    return arguments;
}

// The log lines of one routine run: from its "Calling ..." line (the "****" before it
// included) to its "End of ..." line and the "****" after it, the output-chain snapshot left
// out. Empty when the run is not in the log.
inline QStringList routineLines(const QStringList &log, const QString &calling, const QString &end,
                                int occurrence = 0)
{
    qsizetype from = -1;
    for (int i = 0; i <= occurrence; ++i) {
        from = log.indexOf(calling, from + 1);
        if (from < 0)
            return {};
    }
    const qsizetype to = log.indexOf(end, from);
    if (to < 0 || from == 0)
        return {};
    QStringList lines = log.mid(from - 1, to - from + 3);
    for (qsizetype i = lines.indexOf(QStringLiteral("Calling Set Parameter settings: ")); i > 0;
         i = lines.indexOf(QStringLiteral("Calling Set Parameter settings: "))) {
        const qsizetype last = lines.indexOf(QStringLiteral("End of Set Parameter settings..!"), i);
        lines.remove(i - 1, last - i + 3);
    }
    return lines;
}

// Fills the channel list as a bouquet click would.
void showChannels(Form1 &window, const QList<std::pair<QString, QString>> &channels)
{
    window.List4->clear();
    window.List3.clear();
    for (const auto &[name, reference] : channels) {
        window.List4->addItem(name);
        window.List3 << reference;
    }
}

void clickChannel(Form1 &window, int row)
{
    ListBox *list = window.List4;
    const QRect rect = list->visualRect(list->indexOfRow(row));
    list->setCurrentRow(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Form_Load, then the start-up load of the stored firmware type run to its end.
inline void loadWindow(Form1 &window)
{
    window.Form_Load();
    QTRY_VERIFY_WITH_TIMEOUT(!window.Timer3->isActive() && !window.Timer4->isActive(), 5000);
    // The load enables "Start Streaming" as one of its last steps.
    if (window.Combo1->currentText().startsWith(QLatin1String("Enigma")))
        QTRY_VERIFY_WITH_TIMEOUT(window.Command4->isEnabled(), 20000);
}

} // namespace playertest
