/*
 * Builds and wires the program's main window. The constructor starts two slow jobs first: a
 * secret-store prefetch and a background player lookup. It then creates the controls, lays them
 * out, connects them and lets each subsystem add its own controls. An event filter turns low-level
 * events on a few labels and a hidden text field into the window's handler routines. A status-bar
 * clock updates every second, and closeEvent raises the closing flag that player actions check.
 */
#include "app/Form1.h"

#include "app/PickComboBox.h"
#include "platform/Locations.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// Takes the real per-user locations; tests build a Form1Files of their own instead.
Form1Files Form1Files::standard()
{
    return {Locations::settingsFile(), Locations::debugLogFile(), Locations::cacheFolder(),
            Locations::defaultRecordFolder(), Locations::privateRuntimeFolder()};
}

// Members are initialised in declaration order, and m_files is declared before m_log and
// m_settings, so both already see the moved-in paths.
Form1::Form1(Platform platform, QStringList arguments, Form1Files files, QWidget *parent)
    : QMainWindow(parent), m_platform(std::move(platform)), m_arguments(std::move(arguments)),
      m_files(std::move(files)), m_log(m_files.debugLogFile), m_settings(m_files.settingsFile)
{
    setObjectName(QStringLiteral("Form1"));
    // The secret store's first answer takes a while (its session is opened and keyed): the
    // passwords shown at start are asked for now and come while the window is made.
    m_platform.secrets->prefetch(secretKeysShownAtStart());
    // The future returned by std::async waits in its destructor until locate() finishes, so
    // destroying the window can block briefly on an unfinished lookup.
    m_playerLookup = std::async(std::launch::async, [locator = m_platform.playerLocator.get()] {
        return locator->locate();
    });
    // createControls must run first because layoutControls and connectControls use the pointers it
    // fills in. The subsystem create* calls come after the base layout exists.
    createControls();
    layoutControls();
    connectControls();
    createReceiverControls();
    createPlayerControls();
    createConnectionControls();
    createGuideControls();
    createAllChannelsControls();
    createRecordingsControls();
    createTimerControls();
}

Form1::~Form1()
{
    // The shutdown routine also runs when the window is destroyed, not only on a normal exit.
    Form_Terminate();
}

QString Form1::makerAddress()
{
    return QStringLiteral("www.example.org/kestrova");
}

QLabel *Form1::StatusBar1Panel(int number) const
{
    // Numbering starts at 1, so 1 gives m_panels[0] and 8 gives the last panel; 0 or anything past
    // the list size gives null.
    return number >= 1 && number <= m_panels.size() ? m_panels.at(number - 1) : nullptr;
}

void Form1::connectControls()
{
    connect(Combo1, &PickComboBox::picked, this, [this] { Combo1_Click(); });
    connect(Combo14, &PickComboBox::picked, this, [this] { Combo14_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    // Once the user types in the password field, it no longer counts as the untouched default and
    // will be saved.
    connect(Text5, &QLineEdit::textEdited, this, [this] { m_passwordIsFallbackDefault = false; });
    // These four widgets have no click or key signals of their own that fit, so their events are
    // routed through eventFilter below.
    for (QObject *watched : {static_cast<QObject *>(Label31), static_cast<QObject *>(Label22),
                             static_cast<QObject *>(Label27), static_cast<QObject *>(Text8)})
        watched->installEventFilter(this);

    // Panels 7 and 8: the clock, kept by the status bar itself.
    m_clockTimer = new QTimer(this);
    // tick is called once before starting the timer, so the time and date show at once rather than
    // after the first second. Panels 7 and 8 exist because createControls made all eight.
    m_clockTimer->setInterval(1000);
    auto tick = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        StatusBar1Panel(7)->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
        StatusBar1Panel(8)->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    };
    connect(m_clockTimer, &QTimer::timeout, this, tick);
    tick();
    m_clockTimer->start();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Double-clicks on Label31 and releases on Label22 are consumed. A double-click on Label27
    // runs its handler but still goes on to the base filter.
    if (watched == Label31 && event->type() == QEvent::MouseButtonDblClick) {
        Label31_DblClick();
        return true;
    }
    if (watched == Label27 && event->type() == QEvent::MouseButtonDblClick)
        Label27_DblClick();
    if (watched == Label22 && event->type() == QEvent::MouseButtonRelease) {
        Label22_Click();
        return true;
    }
    if (watched == Text8 && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and keypad Enter both reach Text8_KeyUp as 13; other keys pass their Qt key code,
        // and the modifiers are passed as a plain int.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        Text8_KeyUp(enter ? 13 : key->key(), int(key->modifiers()));
    }
    if (watched == Text8 && event->type() == QEvent::FocusOut)
        Text8_LostFocus();
    // Key releases and focus loss on Text8 are not consumed, so the field still gets them.
    return QMainWindow::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The flag is set before the base handler so that any player action already waiting sees it
    // and gives way.
    m_closing = true;
    QMainWindow::closeEvent(event);
}
