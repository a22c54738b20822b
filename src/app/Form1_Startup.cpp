// Start-up, shut-down and the small handlers of the window itself.
#include "app/Form1.h"

#include "app/CommandLineSwitches.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {
// Joins the lines of a message box's text.
const QString CrLf = QStringLiteral("\r\n");

// Two-line button captions; Qt breaks a caption at "\n".
QString twoLines(const char *first, const char *second)
{
    return QString::fromLatin1(first) + QLatin1Char('\n') + QString::fromLatin1(second);
}
} // namespace

// The steps depend on their order: the flags are set before anything is logged, the timers are
// stopped before any can be started, and Command4 is disabled before Timer3, Timer4 or
// Combo1_Click can enable it.
void Form1::Form_Load()
{
    // 1. An old log never survives a start, with or without "-debug".
    m_log.remove();

    // 2. Command-line switches.
    for (const QString &piece : switchPieces(m_arguments)) {
        // The flag is set before the first log line, because Debug_log drops every text while
        // Debug_Flag is not 1.
        if (piece == QLatin1String("-debug")) {
            Debug_Flag = 1;
            Debug_log(QStringLiteral("****"));
            Debug_log(QStringLiteral("Starting up the application...."));
            Debug_log(QStringLiteral("Debuglog turned on via command line"));
        } else if (piece == QLatin1String("-nopcrpid")) {
            NoPCRPID_Flag = 1;
            Debug_log(QStringLiteral("NoPCRPID turned on via command line"));
        } else if (piece == QLatin1String("-killstream")) {
            // Kept as text: Timer1_Timer parses it as a number and treats only a value of 1 as on.
            KillStream_Flag = QStringLiteral("1");
            Debug_log(QStringLiteral("KillStream turned on via command line"));
        }
    }

    // 3.
    if (Debug_Flag != 1)
        Debug_Flag = 0;
    // Any value other than the one a switch sets becomes the plain off value.
    if (NoPCRPID_Flag != 1)
        NoPCRPID_Flag = 0;
    if (KillStream_Flag != QLatin1String("1"))
        KillStream_Flag = QStringLiteral("0");

    // 4.
    Label4.clear();
    Stream_Running = 0;
    // Timer1_Timer treats an inactive Timer1 as a watch switched off, so a stopped timer also
    // stops a tick in progress.
    Timer1->stop();

    // 5.
    Fill_ComboLists();

    // 6. The transfer controls carry their 15-second deadline from construction.

    // 7.
    Combo1->addItems({QStringLiteral("Enigma1"), QStringLiteral("Enigma2")});
    // With no item chosen, Combo1 shows "Choose" as its text, so neither firmware branch in step
    // 16 matches unless a later call changes that text.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QStringLiteral("Choose"));
    Combo14->addItems({QStringLiteral("Dreambox1"), QStringLiteral("Dreambox2"), QStringLiteral("Dreambox3"),
                       QStringLiteral("Dreambox4"), QStringLiteral("Dreambox5")});

    // 8. Selecting the first profile counts as the user's choice of it.
    Combo14->setCurrentIndex(0);
    // The handler is called directly, so the first profile is set up as if the user had clicked
    // it.
    Combo14_Click();

    // 9. - 12.
    Label31->setText(QStringLiteral("# Dreambox1"));
    Get_Language_Settings();
    Get_My_Settings();
    Get_My_Settings2();

    // 13. - 14.
    Debug_log(QStringLiteral("Check if VLC Player are installed.."));
    // A lookup result that is already available is used; otherwise the platform's locator searches
    // now.
    const VlcInstallation vlc =
        m_playerLookup.valid() ? m_playerLookup.get() : m_platform.playerLocator->locate();
    Label4 = vlc.directory.trimmed();
    VLC_Version = vlc.version.trimmed();
    // An empty directory means VLC was not found; start-up still goes on after the message.
    if (Label4.isEmpty()) {
        Debug_log(QStringLiteral("Could not find VLC Player.. Error message sent.!"));
        m_platform.messageBoxes->show(
            this, MessageBoxes::Icon::Exclamation, QStringLiteral("Kestrova"),
            QStringLiteral("Could not find VLC Player on your PC, please install it!") + CrLf
                + QStringLiteral("Can be downloaded from https://www.videolan.org/vlc/"));
    } else {
        Debug_log(QStringLiteral("VLC Player found.. Something less to worry about.. :-)"));
        Debug_log(QStringLiteral("VLC version: ") + VLC_Version);
    }

    // 15.
    Command2->setText(twoLines("Fill", "Bouquets"));
    Command4->setText(twoLines("Start Streaming", "(current ch.)"));
    Command1->setText(twoLines("Stop", "Streaming"));
    // Enabled again by Combo1_Click or by the first tick of Timer3 or Timer4.
    Command4->setEnabled(false);

    // 16.
    Debug_log(QStringLiteral("Check if E1 or E2 are selected.."));
    if (Combo1->currentText() == QLatin1String("Enigma1")) {
        Timer3->start();
        Debug_log(QStringLiteral("Enigma1 selected..!"));
    }
    if (Combo1->currentText() == QLatin1String("Enigma2")) {
        Timer4->start();
        Debug_log(QStringLiteral("Enigma2 selected..!"));
    }

    // 17.
    Label28->setText(QStringLiteral("The recording are saved with the filename: "));
    Label29->setText(QStringLiteral("\"Recording + Channel Name + date + time .ts\""));

    // 18.
    Timer5->start();
    Debug_log(QStringLiteral("Initial startup done.!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Form_Terminate()
{
    // A second termination returns here, so the closing lines are logged only once.
    if (m_terminated)
        return;
    m_terminated = true;
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Program Closed!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Combo1_Click()
{
    // Enigma2 gets port 8001; any other text, including no choice, gets 31339.
    Text3->setText(Combo1->currentText() == QLatin1String("Enigma2") ? QStringLiteral("8001")
                                                                      : QStringLiteral("31339"));
    Command4->setEnabled(true);
}

void Form1::Label31_DblClick()
{
    // Swaps the label for an editor that holds the same name, with the cursor at its end.
    Label31->setVisible(false);
    Text8->setVisible(true);
    Text8->setText(Label31->text());
    Text8->setFocus();
    Text8->end(false);
}

void Form1::Text8_KeyUp(int keyCode, int /*shift*/)
{
    // Only Enter (code 13) commits. The visibility check makes a second commit do nothing, such as
    // the focus loss that follows Enter hiding the editor.
    if (keyCode != 13 || !Text8->isVisible())
        return;
    QString name = Text8->text();
    // For example, "Box" becomes "# Box", while "#Box" is kept as it is.
    if (!name.startsWith(QLatin1Char('#')))
        name.prepend(QStringLiteral("# "));
    Label31->setText(name);
    Text8->setVisible(false);
    Label31->setVisible(true);
}

void Form1::Text8_LostFocus()
{
    // Leaving the editor commits the name as Enter would.
    Text8_KeyUp(13, 0);
}

void Form1::Label22_Click()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Link to ") + makerAddress() + QStringLiteral(" pressed..!!"));
    OpenInBrowser(QStringLiteral("http://") + makerAddress(), 3);
    Debug_log(QStringLiteral("Address ") + makerAddress()
              + QStringLiteral(" opened in Default WEB Browser..!"));
    Debug_log(QStringLiteral("****"));
}

// The second argument is ignored.
int Form1::OpenInBrowser(const QString &target, int /*showCommand*/)
{
    // The shell's result codes: above 32 means success.
    if (m_platform.desktop->openUrl(QUrl(target)))
        return 33;
    // The address is shown without its user information.
    showNotice(QStringLiteral("No web browser could be started for ") + QUrl(target).toDisplayString(QUrl::RemoveUserInfo));
    return 0;
}
