// The timers' handlers: the start-up loads, the Enigma1 channel-change watch and the
// programme refresh.
#include "app/Form1.h"

#include "receiver/HttpTransfer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

void Form1::Timer3_Timer()
{
    Read_From_File();
    Update_EPGInfo_E1();
    Timer3->stop();
    Get_PID();
    Command4->setEnabled(true);
    if (Check3->isChecked()) {
        Debug_log(QStringLiteral("AutoStart of VLC Streaming set..!"));
        Start_VLCStream();
    }
}

void Form1::Timer4_Timer()
{
    Read_From_File();
    Update_EPGInfo_E2();
    Timer4->stop();
    Command4->setEnabled(true);
    if (Check3->isChecked()) {
        Debug_log(QStringLiteral("AutoStart of VLC Streaming set..!"));
        Get_Pid_E2();
        Start_VLCStream();
    }
}

void Form1::Timer1_Timer()
{
    // A click, start, stop or recording that begins while this tick waits for the receiver
    // makes the tick's reading stale: it gives way, as it does when the watch was switched off.
    const quint64 began = m_playerAction;
    auto outdated = [this](quint64 action) {
        return playerActionOutdated(action) || !Timer1->isActive();
    };
    Get_PID();
    if (outdated(began))
        return;
    // The audio PID is the only sign of a channel change.
    if (Label2 == Current_APID)
        return;
    // The restart is a stream start: a click or recording started during the kill wins.
    const quint64 action = beginPlayerAction();
    Current_APID = Label2;
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Detected Channel change on Dreambox running E1 Image!"));
    Debug_log(QStringLiteral("Restarting VLC Player on PC!"));
    Debug_log(QStringLiteral("Checking if KillStream are set.."));
    bool numeric = false;
    if (KillStream_Flag.trimmed().toDouble(&numeric) == 1.0 && numeric) {
        Debug_log(QStringLiteral("KillStream turned on... send Kill Streaming prosess to DB..."));
        Kill_Streamts();
    } else {
        Debug_log(QStringLiteral("KillStream turned off... continuing as normal.."));
    }
    // A player that cannot be started ends the tick there, as a failure ends a handler that
    // traps nothing: the restart's closing lines belong to a restart that happened.
    if (!outdated(action) && !startVlcStream(action))
        return;
    Debug_log(QStringLiteral("End of VLC Player Restart because of Channel change..!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Timer5_Timer()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Getting EPG Info from current channel:"));
    const QString firmware = Combo1->currentText();
    if (firmware == QLatin1String("Enigma1")) {
        Debug_log(QStringLiteral("Enigma1 Image selected!"));
        Inet3->Cancel();
        Update_EPGInfo_E1();
    }
    if (firmware == QLatin1String("Enigma2")) {
        Debug_log(QStringLiteral("Enigma2 Image selected!"));
        Inet3->Cancel();
        Update_EPGInfo_E2();
    }
    Debug_log(QStringLiteral("End of Getting EPG Info from current channel..!"));
    Debug_log(QStringLiteral("****"));
}
