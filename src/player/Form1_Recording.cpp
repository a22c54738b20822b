// Recording: the buttons, the recording launch and the choice of the record folder.
#include "app/Form1.h"
#include "app/ListBox.h"

#include "player/Form1PlayerInputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

// Start Recording names the recording after the selected list row, or after the status bar's
// channel text when no row is selected. This happens before the settings build the file name.
void Form1::Command13_Click()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Button pressed: Start Recording.."));
    Channel_Name = List4->text(List4->currentRow());
    if (Channel_Name.isEmpty())
        Channel_Name = StatusBar1Panel(2)->text();
    // On false the start was refused, and the closing log lines are left out.
    if (!Start_Recording())
        return;
    Debug_log(QStringLiteral("End of Start Recording button..!"));
    Debug_log(QStringLiteral("****"));
}

// Returns false only when the folder is unusable, the player could not be started, or the receiver
// refused the stream while this action was still current. A superseded action or an unknown
// firmware returns true with nothing started.
bool Form1::Start_Recording()
{
    // Every wait below is followed by a playerActionOutdated check, so a later click takes over
    // and this start quietly ends.
    const quint64 action = beginPlayerAction();
    // A channel change seen on the receiver must not end the recording by restarting the viewer.
    Timer1->stop();
    auto end = [this] {
        Debug_log(QStringLiteral("End of Recording VLC Stream..!"));
        Debug_log(QStringLiteral("****"));
    };
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Recording VLC Stream:"));
    // Rebuilds Record_Sout, so the file name uses Channel_Name as the caller set it.
    Set_My_Settings();
    // Checked before anything is closed, so a player that runs keeps running.
    if (!recordFolderUsable())
        return false;

    if (!closeRunningPlayer(action)) {
        end();
        return true;
    }

    const QString firmware = Combo1->currentText();
    const bool authentication = Check1->isChecked();
    if (firmware == QLatin1String("Enigma1")) {
        Debug_log(QStringLiteral("Enigma1 Image seleted!"));
        Get_PID();
        if (playerActionOutdated(action)) {
            end();
            return true;
        }
        Current_APID = Label2;
        logStreamingInfo();
        Debug_log(QStringLiteral("Caching = ") + Text9->text());
        Debug_log(authentication ? QStringLiteral("WEBIF Authentication selected!")
                                 : QStringLiteral("WEBIF Authentication NOT selected!"));
    } else if (firmware == QLatin1String("Enigma2")) {
        Debug_log(QStringLiteral("Enigma2 Image seleted!"));
        // An Enigma2 recording without a chosen channel first asks the receiver for its current
        // service reference.
        if (Current_Service_Ref.isEmpty()) {
            Debug_log(
                QStringLiteral("No Channel Referance selected.. Getting current Channel Ref."));
            Get_Pid_E2();
            if (playerActionOutdated(action)) {
                end();
                return true;
            }
        }
        Debug_log(authentication ? QStringLiteral("HTTP Authentication ON..!")
                                 : QStringLiteral("HTTP Authentication OFF..!"));
    } else {
        end();
        return true;
    }
    Debug_log(QStringLiteral("Saving location is set to: ") + Label27->text());
    Debug_log(QStringLiteral("Recording Stream from Channel: ") + Channel_Name);

    PlayerInputs inputs = playerInputsFrom(*this);
    // Recording takes the audio PID from Label2, unlike watching.
    inputs.audioPid = Label2;
    // If the receiver refuses while this action is still current, false reports the failure. If a
    // newer action took over, that one stands and true is returned.
    if (firmware == QLatin1String("Enigma2") && !askReceiverForStream(inputs, action)) {
        if (!playerActionOutdated(action))
            return false;
        end();
        return true;
    }
    const QStringList arguments = recordArguments(inputs);
    if (!StartPlayerProcess(arguments))
        return false;
    checkStreamLogin(inputs, arguments);
    Debug_log(recordStartLogLine(inputs));
    // Marks the player as running, so the stop buttons and later starts terminate it.
    Stream_Running = 1;
    end();
    return true;
}

void Form1::Command14_Click()
{
    // The newest action: a start still waiting for the receiver gives way to it.
    beginPlayerAction();
    Debug_log(QStringLiteral("Button pressed: Stop Recording..!"));
    if (Stream_Running == 1)
        KillPlayerProcess();
    Stream_Running = 0;
    Timer1->stop();
    Debug_log(QStringLiteral("Stop Recording command done..!"));
}

// A cancelled chooser leaves the label and settings unchanged. A failed save is only reported, and
// the new folder stays in use for this session.
void Form1::Command15_Click()
{
    const QString folder = BrowseForFolder(QStringLiteral("Choose root folder:"));
    if (folder.isEmpty())
        return;
    Label27->setText(folder);
    m_settings.setValue(QStringLiteral("Rec Path"), folder);
    if (!m_settings.sync())
        showNotice(QStringLiteral("The settings could not be saved to ") + m_settings.fileName());
}

void Form1::Label27_DblClick()
{
    Command15_Click();
}

QString Form1::BrowseForFolder(const QString &prompt)
{
    const QString title = prompt.isEmpty() ? QStringLiteral("Select a folder.") : prompt;
    // The chooser opens at the current record folder.
    const QString chosen = m_platform.folderChooser->chooseFolder(this, title, Label27->text());
    return chosen.isEmpty() ? QString() : AddBackslash(chosen);
}

// An empty path would become "/", which is why BrowseForFolder returns empty text first;
// "/home/u/Videos" gains a trailing "/".
QString Form1::AddBackslash(const QString &path)
{
    // The folder separator here is "/"; a root "/" stays as it is.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
