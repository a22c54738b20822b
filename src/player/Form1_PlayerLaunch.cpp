// Starting the player and ending the one started last.
#include "app/Form1.h"

#include "connection/ConnectionTab.h"
#include "player/Form1PlayerInputs.h"
#include "player/OutputChain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

PlayerInputs playerInputsFrom(const Form1 &w)
{
    PlayerInputs in;
    in.firmware = w.Combo1->currentText();
    in.authentication = w.Check1->isChecked();
    in.user = w.Text4->text();
    in.password = w.Text5->text();
    const ConnectionSettings connection = w.Connection->settings();
    in.ownStreamLogin = connection.ownStreamLogin;
    in.streamUser = connection.streamUser;
    in.streamPassword = connection.streamPassword;
    // A web port typed with the address is not the stream's.
    in.address = hostOnly(w.Text2->text());
    in.port = w.Text3->text();
    in.videoPid = w.Label1;
    in.pmtPid = w.Label3;
    in.pcrPid = w.Label23->text();
    in.noPcrPid = w.NoPCRPID_Flag;
    in.serviceRef = w.Current_Service_Ref;
    in.transcode = w.Check4->checkState() != Qt::Unchecked;
    in.noAudio = w.Check2->isChecked();
    in.transcodeSout = w.Transcode_Sout;
    in.recordSout = w.Record_Sout;
    in.playerVersion = w.VLC_Version;
    in.audioCodes = {w.Audio_Code1, w.Audio_Code2, w.Audio_Code3, w.Audio_Code4};
    in.outputMethod = w.Output_Method;
    in.cachingValue = w.Caching_Value;
    return in;
}

void Form1::logStreamingInfo()
{
    Debug_log(QStringLiteral("New Streaming info is:"));
    Debug_log(QStringLiteral("VPID = ") + Label1);
    Debug_log(QStringLiteral("APID = ") + Label2);
    Debug_log(QStringLiteral("PMT = ") + Label3);
    Debug_log(QStringLiteral("VPPID = ") + Label23->text());
    Debug_log(QStringLiteral("PCRPID on/off = ") + QString::number(NoPCRPID_Flag));
}

void Form1::KillPlayerProcess()
{
    // Only ever the process we started: an ended one is already gone from m_player.
    if (m_player)
        m_player->terminate();
}

bool Form1::StartPlayerProcess(const QStringList &arguments)
{
    if (m_closing || arguments.isEmpty())
        return false;
    // Without a player folder the program path would be "/vlc", some other file or none.
    if (Label4.isEmpty()) {
        showPlayerNotice(QStringLiteral("VLC could not be started: VLC Player was not found on "
                                        "this PC. Install VLC to watch or record."));
        return false;
    }
    // A stream address with credentials goes to the player in an owner-only playlist: on the
    // command line every local user could read the password.
    QStringList toStart = arguments;
    QString playlist;
    if (streamUrlHasCredentials(arguments.first())) {
        QString error;
        playlist = m_playlists.write(streamPlaylist(arguments.first()), &error);
        if (playlist.isEmpty()) {
            showPlayerNotice(QStringLiteral("VLC could not be started: ") + error);
            return false;
        }
        toStart.first() = playlist;
    }
    // Never two players of ours at once, however the starts interleaved.
    if (m_player)
        m_player->terminate();

    const PlayerLauncher::Result started =
        m_platform.playerLauncher->start(playerProgram(Label4), toStart, this);
    if (!started.process) {
        m_playlists.remove(playlist);
        showPlayerNotice(QStringLiteral("VLC could not be started: ") + started.error);
        return false;
    }
    connect(started.process, &PlayerProcess::ended, started.process, &QObject::deleteLater);
    if (!playlist.isEmpty())
        connect(started.process, &PlayerProcess::ended, this,
                [this, playlist] { m_playlists.remove(playlist); });
    m_player = started.process;
    if (!m_playerNotice.isEmpty() && Notice->text() == m_playerNotice)
        showNotice(QString());
    m_playerNotice.clear();
    return true;
}

void Form1::showPlayerNotice(const QString &text)
{
    m_playerNotice = text;
    showNotice(text);
}

bool Form1::recordFolderUsable()
{
    const QString folder = AddBackslash(Label27->text());
    const QFileInfo info(folder);
    QString problem;
    if (!info.isDir() || !info.isWritable())
        problem = QStringLiteral("The recording folder cannot be written:");
    else if (!recordFolderFitsOption(folder))
        problem =
            QStringLiteral("VLC cannot be given this recording folder, its name has a \"{\" or "
                           "\"}\" without its partner:");
    if (problem.isEmpty())
        return true;
    m_platform.messageBoxes->show(
        this, MessageBoxes::Icon::Exclamation, QStringLiteral("Kestrova"),
        problem + QStringLiteral("\r\n") + folder +
            QStringLiteral("\r\nChoose another folder on the \"Recording\" tab."));
    return false;
}
