// Watching: the stream launch and the "Start Streaming" and "Stop Streaming" buttons.
#include "app/Form1.h"

#include "player/Form1PlayerInputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace {
// Compared with the firmware box's text; any other text makes the launch and Start Streaming do
// nothing.
const QString Enigma1 = QStringLiteral("Enigma1");
const QString Enigma2 = QStringLiteral("Enigma2");
} // namespace

// Starts watching as a new action, superseding any start still waiting.
void Form1::Start_VLCStream()
{
    startVlcStream(beginPlayerAction());
}

// Returns false only when the receiver refused the stream or the player could not start while this
// action was current. True also covers a superseded action or no firmware, in which case nothing
// is started.
bool Form1::startVlcStream(quint64 action)
{
    auto end = [this] {
        Debug_log(QStringLiteral("End of Start VLC Streaming..!"));
        Debug_log(QStringLiteral("****"));
    };
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Start VLC Streaming:"));
    // Rebuilds the transcode and record options and the language codes that the player arguments
    // are made from.
    Set_My_Settings();

    if (!closeRunningPlayer(action)) {
        end();
        return true;
    }

    const QString firmware = Combo1->currentText();
    const bool authentication = Check1->isChecked();
    // A partly checked box counts as transcoding too.
    const bool transcode = Check4->checkState() != Qt::Unchecked;
    if (firmware == Enigma1) {
        Debug_log(QStringLiteral("Enigma1 Image seleted!"));
        Get_PID();
        if (playerActionOutdated(action)) {
            end();
            return true;
        }
        Current_APID = Label2;
        logStreamingInfo();
        Debug_log(authentication ? QStringLiteral("WEBIF Authentication selected!")
                                 : QStringLiteral("WEBIF Authentication NOT selected!"));
        Debug_log(transcode ? QStringLiteral("Transcoding selected!")
                            : QStringLiteral("Transcoding NOT selected!"));
    } else if (firmware == Enigma2) {
        Debug_log(QStringLiteral("Enigma2 Image seleted!"));
        // If a player is still marked running at this point, it is ended and given 3 seconds
        // before the stream is requested.
        if (Stream_Running == 1) {
            KillPlayerProcess();
            Wait(3000);
            if (playerActionOutdated(action)) {
                end();
                return true;
            }
        }
        if (authentication) {
            Debug_log(QStringLiteral("HTTP Authentication ON..!"));
            Debug_log(transcode ? QStringLiteral("Transcoding_selected!")
                                : QStringLiteral("Transocing not selected"));
        } else {
            Debug_log(QStringLiteral("HTTP Authentication OFF..!"));
            Debug_log(transcode ? QStringLiteral("Transcoding selected!")
                                : QStringLiteral("Transcoding NOT selected!"));
        }
    } else {
        // No receiver type chosen: nothing to start.
        end();
        return true;
    }

    PlayerInputs inputs = playerInputsFrom(*this);
    // Watching takes the audio PID saved in Current_APID.
    inputs.audioPid = Current_APID;
    // Like a player that cannot be started, an alternative without a service ends the routine.
    if (firmware == Enigma2 && !askReceiverForStream(inputs, action)) {
        if (!playerActionOutdated(action))
            return false;
        end();
        return true;
    }
    const QStringList arguments = watchArguments(inputs);
    if (!StartPlayerProcess(arguments))
        return false;
    checkStreamLogin(inputs, arguments);
    Debug_log(watchStartLogLine(inputs));
    // Marks the player as running, so closeRunningPlayer and the stop buttons end it later.
    Stream_Running = 1;
    end();
    return true;
}

// Start Streaming refreshes the PIDs or service reference from the receiver, then launches. The
// status bar's channel text becomes Channel_Name only after a start that succeeded and is still
// current.
void Form1::Command4_Click()
{
    const quint64 action = beginPlayerAction();
    Set_My_Settings();
    // Ending the player here leaves Stream_Running at 0, so closeRunningPlayer inside
    // startVlcStream skips its 3-second wait.
    if (Stream_Running == 1)
        KillPlayerProcess();
    Stream_Running = 0;

    const QString firmware = Combo1->currentText();
    if (firmware == Enigma1) {
        Get_PID();
        if (playerActionOutdated(action))
            return;
        Current_APID = Label2;
        // For Enigma1, Timer1 is started before the launch and keeps running even if the launch
        // fails.
        if (!Timer1->isActive())
            Timer1->start();
        if (!startVlcStream(action) || playerActionOutdated(action))
            return;
        Channel_Name = StatusBar1Panel(2)->text();
    } else if (firmware == Enigma2) {
        Get_Pid_E2();
        if (playerActionOutdated(action))
            return;
        if (!startVlcStream(action) || playerActionOutdated(action))
            return;
        Channel_Name = StatusBar1Panel(2)->text();
    }
}

void Form1::Command1_Click()
{
    // The newest action: a start still waiting for the receiver gives way to it.
    beginPlayerAction();
    Debug_log(QStringLiteral("Button pressed: Stop Streaming..!"));
    if (Stream_Running == 1)
        KillPlayerProcess();
    Stream_Running = 0;
    Timer1->stop();
    Debug_log(QStringLiteral("Stop Streaming command done..!"));
}

// Returns false only when a newer action has begun after the marked player was ended and 3 seconds
// passed. Stream_Running is then left as that action set it, because its player is not this
// action's to close.
bool Form1::closeRunningPlayer(quint64 action)
{
    Debug_log(QStringLiteral("Checking if other VLC Streaming are running..."));
    if (Stream_Running != 1) {
        Debug_log(QStringLiteral("No other VLC Streaming are found, continuing.."));
        return true;
    }
    KillPlayerProcess();
    Wait(3000);
    // A newer start has its own player by now: leave it alone.
    if (playerActionOutdated(action))
        return false;
    Stream_Running = 0;
    Debug_log(QStringLiteral("Other VLC Streaming found and are closed!"));
    return true;
}
