#pragma once

// One window, one simulated receiver and the stand-in player, wired as a user would have them.

#include "PlayerTestSupport.h"

#include <QFileInfo>

namespace playertest {

struct PlayerRig
{
    TestDesktop desktop;
    std::unique_ptr<ReceiverSim> sim;
    std::unique_ptr<Form1> window;
    SimulatorPlace place; // the player tests' own addresses unless a test program has others

    QString playerFolder() const { return desktop.home.path() + QStringLiteral("/player"); }

    // Simulator, profile, stand-in player and window, loaded. Check QTest::currentTestFailed()
    // after it.
    void setUp(const Scenario &scenario, const Profile &profile,
               const QStringList &switches = {QStringLiteral("-debug")},
               const QString &playerDelay = QStringLiteral("0"))
    {
        sim = startSimulator(scenario, place);
        QVERIFY2(sim, "no loopback address had the receiver's ports free");
        writeProfile(desktop, *sim, profile);
        QVERIFY(!writeStandInPlayer(playerFolder(), playerDelay).isEmpty());
        desktop.vlc.directory = playerFolder();
        window = desktop.makeWindow(switches);
        loadWindow(*window);
    }

    int startCount() const { return int(desktop.playerStarts.size()); }

    // The arguments the stand-in of start `index` (0 = first) received, waiting for it to
    // write them; also checks that they are the ones the window asked for. A playlist in the
    // private runtime folder shows as "playlist:" and the address it held.
    QStringList argumentsOfStart(qsizetype index)
    {
        if (index >= desktop.playerStarts.size())
            return {};
        const PlayerStart &start = desktop.playerStarts.at(index);
        QStringList received;
        QDeadlineTimer deadline(5000);
        while ((received = standInArguments(playerFolder(), start.pid)).isEmpty() &&
               !deadline.hasExpired())
            QTest::qWait(20);
        if (received != start.arguments)
            return QStringList{QStringLiteral("<mismatch>")} + received;
        for (QString &argument : received)
            if (argument.endsWith(QLatin1String(".m3u")))
                argument = QFileInfo(argument).absolutePath() == desktop.files().runtimeFolder
                               ? standInPlaylist(playerFolder(), start.pid)
                               : QStringLiteral("<playlist elsewhere>") + argument;
        return received;
    }

    QStringList lastArguments() { return argumentsOfStart(desktop.playerStarts.size() - 1); }

    // The address of the receiver's web interface and stream as the profile holds it.
    QString host() const { return sim->address().toString(); }
};

} // namespace playertest
