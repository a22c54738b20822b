#pragma once

#include "app/DebugLog.h"
#include "app/PickComboBox.h"
#include "platform/Platform.h"
#include "platform/PlaylistFiles.h"
#include "receiver/CompactTextColumn.h"
#include "receiver/TlsTrust.h"
#include "settings/SettingsStore.h"

#include <QByteArrayView>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <future>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTcpSocket;
class QTimer;
class ConnectionTab;
class HttpTransfer;
class ListBox;
class ChannelSearchField;
class AllChannelsPanel;
class AllChannelsSaver;
class QStackedWidget;
class ProgrammeGuide;
class TimersTab;
class RecordingsTab;
class NowColumn;
class StreamLoginCheck;
struct PlayerInputs;
struct ReceiverAccess;
struct ListEntry;

// Where the window keeps its files; tests point these at temporary folders.
struct Form1Files
{
    QString settingsFile;
    QString debugLogFile;
    QString cacheFolder;
    QString defaultRecordFolder;
    QString runtimeFolder; // private files handed to the player
    static Form1Files standard();
};

// The program's one window. It owns the controls (named as the program's routines know them)
// and the window-level values; its routines are spread over the subsystem folders.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    Form1(Platform platform, QStringList arguments, Form1Files files = Form1Files::standard(),
          QWidget *parent = nullptr);
    ~Form1() override;
    // The secret-store keys of what the window shows at start, to be asked for ahead.
    static QStringList secretKeysShownAtStart();

    // ---- Application shell (app/) ----
    void Form_Load();
    void Form_Terminate();
    void Debug_log(const QString &text);
    void Wait(int milliseconds);
    int OpenInBrowser(const QString &target, int showCommand);
    void Combo1_Click();
    void Label31_DblClick();
    void Text8_KeyUp(int keyCode, int shift);
    void Text8_LostFocus();
    void Label22_Click();
    // A message for the user that needs no answer: shown in the window, never as a box. A notice
    // of a `kind` (the request it is about, say) goes again with clearNotice(kind), when that
    // kind of request has succeeded; a newer notice replaces it either way.
    void showNotice(const QString &text, const QString &kind = QString());
    void clearNotice(const QString &kind);

    // ---- Settings (settings/) ----
    void Get_My_Settings();
    void Save_My_Settings();
    void Combo14_Click();
    void Command10_Click();
    void Get_My_Settings2();
    void Save_My_Settings2();
    void Command3_Click();
    void Get_Language_Settings();
    void Save_Language_Settings();
    void Command12_Click();
    void Fill_ComboLists();

    // ---- Receiver access (receiver/) ----
    void Command2_Click();
    void List2_Click();
    void Fill_Bouquet_E2();
    void setFillBouquetsEnabled(bool enabled);
    void Click_List_E2();
    void Fill_Bouquet_E1();
    void Click_List_E1();
    void Write_To_File();
    void Read_From_File();
    void Get_Pid_E2();
    void Get_PID();
    void Update_EPGInfo_E1();
    void Update_EPGInfo_E2();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command11_Click();
    void Kill_Streamts();
    void Winsock1_DataArrival(qint64 bytesTotal);
    HttpTransfer *Inet1 = nullptr;
    HttpTransfer *Inet2 = nullptr;
    HttpTransfer *Inet3 = nullptr;
    QTcpSocket *Winsock1 = nullptr;
    // ---- end of receiver access ----

    // ---- Player control (player/) ----
    void Set_My_Settings();
    void Start_VLCStream();
    void Command4_Click();
    void Command1_Click();
    void Command13_Click();
    // False when the player could not be started (the window says why).
    bool Start_Recording();
    void Command14_Click();
    void Command15_Click();
    void Label27_DblClick();
    // The chosen folder ending in "/", or empty text when the user cancelled.
    QString BrowseForFolder(const QString &prompt = QString());
    static QString AddBackslash(const QString &path);
    void List4_Click();
    // What a channel click does, for a channel given by its reference as the channel list keeps
    // it (the programme guide plays channels that need not be listed).
    void playChannel(const QString &reference, const QString &channelName);
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer1_Timer();
    void Timer5_Timer();
    // The player the program started last while its process exists; null otherwise.
    PlayerProcess *currentPlayer() const { return m_player; }
    // ---- end of player control ----

    // ---- Window-level values ----
    qint16 Debug_Flag = 0;
    int NoPCRPID_Flag = 0;
    QString KillStream_Flag = QStringLiteral("0");
    int Stream_Running = 0;
    QString VLC_Version;
    QString Http_Response;
    QString Current_Service_Ref;
    QString Output_Method, Output_IP, Output_Port, Encapsulation;
    QString Video_Codec, Video_Bitrate, Video_Scale;
    QString Audio_Codec, Audio_Bitrate, Audio_Channels;
    QString Caching_Value;
    QString Transcode_Sout, Record_Sout;
    QString Audio_Language1, Audio_Language2, Audio_Language3, Audio_Language4;
    QString Audio_Code1, Audio_Code2, Audio_Code3, Audio_Code4;
    QString Current_APID;
    QString Channel_Name;

    // Values the user never sees: PIDs, the player's folder, the hidden reference lists.
    QString Label1, Label2, Label3, Label4;
    QStringList List1;
    CompactTextColumn List3; // thousands of channel references

    // ---- Controls ----
    QLabel *Label10, *Label11;
    QListWidget *List2;
    ListBox *List4;
    ChannelSearchField *ChannelSearch; // narrows List4 to what is typed
    QLabel *SearchScopeLabel;
    QComboBox *SearchScope;            // the search covers this bouquet or all bouquets
    QStackedWidget *ChannelLists;      // List4, or in its place the channels of all bouquets
    AllChannelsPanel *AllChannelsList;
    QPushButton *GuideButton;          // opens the programme guide
    QPushButton *Command2, *Command4, *Command1;
    QLabel *Label23;
    QLabel *Label31;
    QLineEdit *Text8;
    QLabel *Label22;
    QPlainTextEdit *Text1;
    QLabel *Notice;
    QTabWidget *SSTab1;
    QTimer *Timer1, *Timer3, *Timer4, *Timer5;

    // Tab "Streaming"
    QGroupBox *Frame1, *Frame2;
    QLabel *Label30, *Label9, *Label5, *Label6, *Label7, *Label8;
    PickComboBox *Combo14, *Combo1;
    QLineEdit *Text2, *Text3, *Text4, *Text5;
    QCheckBox *Check1, *Check4, *Check3, *Check5;
    QPushButton *Command10, *Command5, *Command6, *Command7, *Command8, *Command9, *Command11;

    // Tab "Transcoding"
    QLabel *Label12, *Label20, *Label21, *Label13, *Label14, *Label15, *Label16, *Label17, *Label18,
        *Label19, *Label32, *Label33;
    QComboBox *Combo9, *Combo2, *Combo3, *Combo4, *Combo5, *Combo6, *Combo7, *Combo8;
    QLineEdit *Text6, *Text7, *Text9;
    QCheckBox *Check2;
    QPushButton *Command3;

    // Tab "Language"
    QLabel *Label25, *Label24;
    QComboBox *Combo10, *Combo11, *Combo12, *Combo13;
    QPushButton *Command12;

    // Tab "Connection": web port, HTTPS, stream login, the receiver's stream address
    ConnectionTab *Connection = nullptr;

    // Tab "Timers": the receiver's own timers (Enigma2)
    TimersTab *Timers = nullptr;
    // Tab "Receiver recordings": the receiver's own recordings, played, copied, deleted
    RecordingsTab *ReceiverRecordings = nullptr;

    // Tab "Recording"
    QLabel *Label26, *Label27, *Label28, *Label29;
    QPushButton *Command15, *Command13, *Command14;

    // Status bar: eight panels, numbered from 1 as the routines count them.
    QLabel *StatusBar1Panel(int number) const;

    // The address the link label shows and opens.
    static QString makerAddress();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void layoutControls();
    void connectControls();
    void createReceiverControls();  // receiver/Form1_ReceiverWiring.cpp
    void createPlayerControls();    // player/Form1_PlayerWiring.cpp
    void createGuideControls();     // guide/Form1_Guide.cpp
    // ---- search over all bouquets (search/Form1_AllChannels.cpp) ----
    void createAllChannelsControls();
    void showSearchScope(int scope);
    // The list of the firmware type chosen now: kept, saved, or else read from the receiver.
    void ensureAllChannels();
    void readAllChannels();
    // After "Fill Bouquets": a list of all channels that is in use is read anew.
    void refreshAllChannelsAfterFill();
    QString allChannelsFile(const QString &firmware) const;
    HttpTransfer *m_allChannelsRequests = nullptr;
    AllChannelsSaver *m_allChannelsSaver = nullptr;
    quint64 m_allChannelsRead = 0; // the newest reading; an older one's answer is dropped
    void createRecordingsControls(); // recordings/Form1_Recordings.cpp
    void playRecording(const QString &pathAndQuery);
    HttpTransfer *m_recordingRequests = nullptr;
    ProgrammeGuide *openGuide();
    ProgrammeGuide *m_guide = nullptr;
    HttpTransfer *m_guideRequests = nullptr;
    // What each listed channel shows now (Enigma2), asked for after a bouquet is listed and
    // with the minute's refresh.
    void refreshNowColumn();
    NowColumn *m_nowColumn = nullptr;
    QTimer *m_nowRefresh = nullptr;
    QTimer *m_releaseAtRest = nullptr; // gives back the memory of reading the lists
    void loadProfilePassword(int profile);
    void saveProfilePassword(int profile);
    // A password of the profile from the secret store (or, without one, the settings file),
    // moving one left in the file into the store. Empty when none is stored.
    QString loadProfileSecret(const QString &key);
    // Stores a password; without a secret store it goes to the settings file, unless
    // `keepStored` (the field shows a default the user never typed).
    void saveProfileSecret(const QString &key, const QString &value, bool keepStored);
    void showNoSecretStoreNotice();
    // ---- the receiver's timers (timers/) ----
    void createTimerControls();
    // The guide's "Record on Receiver" goes to the "Timers" tab.
    void connectGuideToTimers(ProgrammeGuide *guide);
    HttpTransfer *m_timerRequests = nullptr;
    // ---- connection (connection/) ----
    void createConnectionControls();
    void loadConnectionSettings(int profile);
    void saveConnectionSettings(int profile);
    // Enigma2, before a player start on `inputs.serviceRef`: the receiver's own address for it
    // (with "Ask the receiver for the stream address" on) and the service an alternative plays.
    // False when the start must not go on: a newer action took over, or an alternative has no
    // service to play (the window says so).
    bool askReceiverForStream(PlayerInputs &inputs, quint64 action);
    // The name the channel list shows for a reference, or the current channel's name.
    QString channelNameOf(const QString &reference) const;
    // The stream address page's own control, with its short deadline.
    HttpTransfer *m_streamPage = nullptr;
    // After a start on an address the receiver was asked for: tells the user when the stream
    // port wants a login the player was not given.
    void checkStreamLogin(const PlayerInputs &inputs, const QStringList &arguments);
    StreamLoginCheck *m_streamLogin = nullptr;
    // The web interface's certificates over HTTPS, for every request of the window.
    TlsTrust m_tlsTrust;
    bool m_askingAboutCertificate = false;

    Platform m_platform;
    // The player's look-up (it runs the player's "--version", some 10 ms), started as the
    // window is made and taken by the start-up; declared after the platform whose locator it
    // uses, so that it ends first.
    std::future<VlcInstallation> m_playerLookup;
    QStringList m_arguments;
    Form1Files m_files;
    DebugLog m_log;
    SettingsStore m_settings;
    QList<QLabel *> m_panels;
    QTimer *m_clockTimer = nullptr;
    bool m_closing = false;
    // Where the keyboard focus went when "Fill Bouquets" was switched off under it.
    bool m_fillHadFocus = false;
    QPointer<QWidget> m_focusAwayFromFill;
    bool m_terminated = false;
    // The password field holds the default because nothing was stored, and the user has not
    // typed in it since: without a secret store such a value is not saved over a real one.
    bool m_passwordIsFallbackDefault = false;
    bool m_secretStoreNoticeShown = false;
    QString m_noticeKind; // of the notice shown now

    // ---- receiver access: private state ----
    enum class PowerCommand { Wakeup, Standby, Reboot };
    bool authenticationSelected() const;
    // The web interface as the profile fields and the "Connection" tab give it now.
    ReceiverAccess webAccess() const;
    // The receiver's web-interface address for `path`, credentials percent-encoded when
    // authentication is on; and the same for a log line, the password replaced by `placeholder`.
    QString receiverUrl(const QString &path) const;
    QString receiverUrlForLog(const QString &path, const QString &placeholder) const;
    // One request on `control`, waiting for the answer while the window keeps running. False
    // when no page arrived: `failure` then says why, and is empty when there is nothing to tell
    // the user (a newer request on the control took over, or the window is closing and nothing
    // was sent). `arriving` sees the page while it comes, as HttpTransfer::OpenURL says.
    bool requestPage(HttpTransfer *control, const QString &url, QByteArray *body, QString *failure,
                     const std::function<void(QByteArrayView)> &arriving = {});
    // A page of the web interface for a window of its own (`who` names it in the log): the
    // control's request before it is cancelled; `failure` says in a sentence why none came.
    bool fetchWebPage(HttpTransfer *control, const QString &who, const QString &pathAndQuery,
                      QByteArray *body, QString *failure);
    // Log `beforeLine` (if any) and the page as received, decode it into Http_Response (with
    // "&amp;" replaced when asked), log `afterLine` and the decoded page.
    void decodeIntoHttpResponse(const QByteArray &body, bool replaceAmpersands,
                                const QString &beforeLine, const QString &afterLine);
    // "<what>: the receiver at <address> did not answer (<failure>)." as a notice of `kind`;
    // nothing when there is nothing to tell (`failure` empty).
    void showReceiverSilent(const QString &kind, const QString &what, const QString &failure);
    // Appends parsed bouquets to the bouquet pair, each with its two log lines.
    void appendBouquets(const QList<ListEntry> &bouquets);
    // Whether log lines are written: lists of thousands of entries skip building their lines.
    bool debugLogging() const { return Debug_Flag == 1; }
    void sendPowerCommand(PowerCommand command);
    bool m_telnetKillRunning = false;
    // Runs the bouquet click once the arrow keys have rested on a bouquet for a moment.
    QTimer *m_bouquetKeyPause = nullptr;
    QByteArray m_telnetUndecoded; // the start of a character the last chunk ended inside
    // ---- player control: private state ----
    // The player started last. Ended players delete themselves, so this never names another.
    QPointer<PlayerProcess> m_player;
    // Channel clicks, stream and recording starts, the stop buttons and a watch restart are
    // numbered; one that finds a newer number after a wait gives way to it.
    quint64 m_playerAction = 0;
    // Stream addresses with credentials, handed to the player in files instead of its command
    // line; each goes when its player ends, all of them when the window goes.
    PlaylistFiles m_playlists{m_files.runtimeFolder};
    // The player notice shown last, so that a later successful start can take it away.
    QString m_playerNotice;
    // The closing step of watching and recording: ends the player started last and gives it
    // three seconds to go. False when a newer start took over meanwhile.
    bool closeRunningPlayer(quint64 action);
    quint64 beginPlayerAction() { return ++m_playerAction; }
    bool playerActionOutdated(quint64 action) const { return action != m_playerAction || m_closing; }
    // The Enigma1 PIDs a watch or recording start logs after reading them.
    void logStreamingInfo();
    // Start_VLCStream as one step of an action already under way; false when the player
    // could not be started.
    bool startVlcStream(quint64 action);
    // Ends the player started last, if it still runs (the closing step of every start and stop).
    void KillPlayerProcess();
    // Starts the player with these arguments and remembers it; false, with a notice, when it
    // could not be started.
    bool StartPlayerProcess(const QStringList &arguments);
    void showPlayerNotice(const QString &text);
    // False, with a message box, when the recording folder cannot take the file.
    bool recordFolderUsable();
};
