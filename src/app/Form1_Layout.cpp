// The window's controls, their design-time captions and the layout.
#include "app/Form1.h"
#include "app/ListBox.h"
#include "app/PickComboBox.h"
#include "search/AllChannelsPanel.h"
#include "search/ChannelSearchField.h"

#include "KestrovaVersion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and
// assigned in one expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *label(const char *name, const QString &caption)
{
    return named(new QLabel(caption), name);
}

// An empty tooltip leaves the button without one.
QPushButton *button(const char *name, const QString &caption, const QString &toolTip = {})
{
    auto *b = named(new QPushButton(caption), name);
    b->setToolTip(toolTip);
    return b;
}

QLineEdit *textBox(const char *name, const QString &text = {})
{
    return named(new QLineEdit(text), name);
}

QCheckBox *checkBox(const char *name, const QString &caption, const QString &toolTip = {})
{
    auto *c = named(new QCheckBox(caption), name);
    c->setToolTip(toolTip);
    return c;
}

// An editable drop-down list. Its text stays exactly as typed: Qt's completion would finish
// "10" as "1024" and, ignoring case, turn "H264" into "h264" when the field is left.
PickComboBox *comboBox(const char *name)
{
    auto *c = named(new PickComboBox, name);
    // What setEditable(true) does, with one difference: the line edit comes with a completer of
    // its own, which keeps the combo box from making its default one over its list (typed
    // values are never completed, and that completer was 40% of making the box).
    auto *edit = new QLineEdit(c);
    // The completer is held in a QPointer because the combo box may delete it while taking the
    // line edit. In that case the pointer reads null and the delete below does nothing.
    QPointer<QCompleter> placeholder = new QCompleter(edit);
    edit->setCompleter(placeholder);
    // These steps copy what setEditable(true) would do: the box's palette for the edit, and scroll
    // bars as needed when the style shows the list as a popup.
    edit->setPalette(c->palette());
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = true;
    if (c->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, c))
        c->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    c->setLineEdit(edit);
    c->setCompleter(nullptr); // the box deletes a completer it is given in place of its own
    delete placeholder.data();
    // Pressing Enter never adds the typed text to the list, so the list keeps only the entries put
    // there by code.
    c->setInsertPolicy(QComboBox::NoInsert);
    // The box sizes itself for at least six characters rather than its longest entry, so long
    // entries do not widen the tab.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(6);
    return c;
}

// Timers are parented to the window, which deletes them with it. None is started here.
QTimer *timer(QObject *parent, const char *name, int interval)
{
    auto *t = named(new QTimer(parent), name);
    t->setInterval(interval);
    return t;
}

} // namespace

void Form1::createControls()
{
    setWindowTitle(QStringLiteral("Kestrova v" KESTROVA_VERSION " - by the Kestrova developers"));

    Label10 = label("Label10", QStringLiteral("Bouquets"));
    Label11 = label("Label11", QStringLiteral("Channels"));
    List2 = named(new QListWidget, "List2");
    List4 = named(new ListBox, "List4");
    // The search field is given List4, the list it narrows.
    ChannelSearch = named(new ChannelSearchField(List4), "ChannelSearch");
    SearchScope = named(new QComboBox, "SearchScope");
    // Index 0 searches the current bouquet and index 1 searches all bouquets.
    SearchScope->addItems({QStringLiteral("This bouquet"), QStringLiteral("All bouquets")});
    // Assistive technology on Linux names a drop-down list by its label.
    SearchScopeLabel = label("SearchScopeLabel", QStringLiteral("Search in"));
    SearchScopeLabel->setBuddy(SearchScope);
    SearchScope->setToolTip(QStringLiteral("Search the channels of this bouquet or of all bouquets"));
    AllChannelsList = named(new AllChannelsPanel, "AllChannelsPanel");
    GuideButton = button("GuideButton", QStringLiteral("Programme Guide..."),
                         QStringLiteral("Search the receiver's programme guide"));
    Command2 = button("Command2", QStringLiteral("Fill Bouquets"));
    Command4 = button("Command4", QStringLiteral("Start Streaming"),
                      QStringLiteral("Start streaming from current channal"));
    Command1 = button("Command1", QStringLiteral("Stop Streaming"));
    // Label23 starts empty and is filled later; the tooltip names what it shows.
    Label23 = label("Label23", {});
    Label23->setToolTip(QStringLiteral("PCR PID"));
    Label31 = label("Label31", {});
    Text8 = textBox("Text8");
    // Text8 starts hidden, and Label31 is the widget that normally shows in its place.
    Text8->setVisible(false);
    // The label only looks like a link; the click is handled by Form1's event filter, not by the
    // label.
    Label22 = label("Label22", makerAddress());
    Label22->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
    Label22->setCursor(Qt::PointingHandCursor);
    Label22->setToolTip(
        QStringLiteral("Home of the maker's receiver firmware and of support for this tool"));
    Text1 = named(new QPlainTextEdit, "Text1");
    Text1->setReadOnly(true);
    Notice = label("Notice", {});
    Notice->setWordWrap(true);
    Notice->setVisible(false);
    Notice->setStyleSheet(QStringLiteral("background: palette(tool-tip-base); padding: 4px;"));

    // Intervals are in milliseconds: Timer1 repeats every 5 s, Timer3 and Timer4 fire once after
    // 10 ms, and Timer5 repeats every minute.
    Timer1 = timer(this, "Timer1", 5000);
    Timer3 = timer(this, "Timer3", 10);
    Timer3->setSingleShot(true);
    Timer4 = timer(this, "Timer4", 10);
    Timer4->setSingleShot(true);
    Timer5 = timer(this, "Timer5", 60000);

    // Tab "Streaming"
    Frame1 = named(new QGroupBox(QStringLiteral("Streaming settings")), "Frame1");
    Label30 = label("Label30", QStringLiteral("Profile:"));
    Combo14 = named(new PickComboBox, "Combo14");
    // Combo14 is not editable, so "Choose" is a placeholder shown while no profile is selected.
    // Combo1 is editable, so it gets "Choose" as its edit text instead.
    Combo14->setPlaceholderText(QStringLiteral("Choose"));
    Label9 = label("Label9", QStringLiteral("Type of Enigma:"));
    Combo1 = comboBox("Combo1");
    Combo1->setEditText(QStringLiteral("Choose"));
    Combo1->setToolTip(QStringLiteral("E1=DM500, 600, 56x0, 70x0. E2=DM7025, 800, 8000"));
    Label5 = label("Label5", QStringLiteral("Dreambox IP:"));
    Text2 = textBox("Text2");
    Label6 = label("Label6", QStringLiteral("Port:"));
    Text3 = textBox("Text3");
    Label7 = label("Label7", QStringLiteral("Username:"));
    Text4 = textBox("Text4");
    Label8 = label("Label8", QStringLiteral("Password:"));
    Text5 = textBox("Text5");
    Text5->setEchoMode(QLineEdit::Password);
    Text5->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    Check1 = checkBox("Check1", QStringLiteral("WebIF authentication on/off"));
    Check4 = checkBox("Check4", QStringLiteral("Transcode"));
    Command10 = button("Command10", QStringLiteral("Save"));
    Frame2 = named(new QGroupBox(QStringLiteral("Dreambox shortcuts")), "Frame2");
    Command5 = button("Command5", QStringLiteral("Wakeup"),
                      QStringLiteral("Wakeup your Dreambox from Standby"));
    Command6 = button("Command6", QStringLiteral("Standby"),
                      QStringLiteral("Set your Dreambox in Standby"));
    Command7 = button("Command7", QStringLiteral("Reboot"),
                      QStringLiteral("Restart / Reboot your Dreambox"));
    Command8 = button("Command8", QStringLiteral("Open WebIF"),
                      QStringLiteral("Open Dreambox WEBIF in your web browser"));
    Command9 = button("Command9", QStringLiteral("Telnet DB"), QStringLiteral("Open Telnet"));
    Command11 = button("Command11", QStringLiteral("Kill Stream Pro."),
                       QStringLiteral("Kill hanging Streaming prosess on your Dreambox (Enigma1)"));
    Check3 = checkBox("Check3", QStringLiteral("AutoStart"));
    Check5 = checkBox(
        "Check5", QStringLiteral("Change Ch. w/o zap on TV"),
        QStringLiteral("Change streaming channel without zapping to the current channel on TV"));

    // Tab "Transcoding"
    Label12 = label("Label12", QStringLiteral("Output method:"));
    Combo9 = comboBox("Combo9");
    Label20 = label("Label20", QStringLiteral("Destination IP:"));
    Text6 = textBox("Text6");
    Label21 = label("Label21", QStringLiteral("Port:"));
    // Text7 and Text9 start with default values until settings are loaded.
    Text7 = textBox("Text7", QStringLiteral("8080"));
    Label13 = label("Label13", QStringLiteral("Encapsulation:"));
    Combo2 = comboBox("Combo2");
    Label14 = label("Label14", QStringLiteral("Video Codec:"));
    Combo3 = comboBox("Combo3");
    Label15 = label("Label15", QStringLiteral("Video Bitrate: "));
    Combo4 = comboBox("Combo4");
    Label16 = label("Label16", QStringLiteral("Scale:"));
    Combo5 = comboBox("Combo5");
    Label17 = label("Label17", QStringLiteral("Audio Codec:"));
    Combo6 = comboBox("Combo6");
    Label18 = label("Label18", QStringLiteral("Audio Bitrate:"));
    Combo7 = comboBox("Combo7");
    Label19 = label("Label19", QStringLiteral("Audio Channels:"));
    Combo8 = comboBox("Combo8");
    Label32 = label("Label32", QStringLiteral("Caching:"));
    Text9 = textBox("Text9", QStringLiteral("1200"));
    Label33 = label("Label33", QStringLiteral("ms"));
    Check2 = checkBox("Check2", QStringLiteral("No Audio"));
    Command3 = button("Command3", QStringLiteral("Save"));

    // Tab "Language"
    Label25 = label("Label25", QStringLiteral("Audio language priority selection:"));
    Combo10 = comboBox("Combo10");
    Combo11 = comboBox("Combo11");
    Combo12 = comboBox("Combo12");
    Combo13 = comboBox("Combo13");
    Label24 = label("Label24", {});
    Command12 = button("Command12", QStringLiteral("Save"));

    // Tab "Recording"
    Label26 = label("Label26", QStringLiteral("Record Stream to selected folder:"));
    // The recording folder label starts with the default record folder from the window's file
    // locations.
    Label27 = label("Label27", m_files.defaultRecordFolder);
    Label27->setFrameShape(QFrame::StyledPanel);
    Label27->setToolTip(QStringLiteral("Double-click to choose another folder"));
    Command15 = button("Command15", QStringLiteral("..."));
    Label28 = label("Label28", {});
    Label29 = label("Label29", {});
    Command13 = button("Command13", QStringLiteral("Start Recording"));
    Command14 = button("Command14", QStringLiteral("Stop Recording"));

    // Status bar: "Channel:", name, "Now:", programme, "Next:", programme, time, date.
    const QStringList fixed = {QStringLiteral("Channel:"),
                               {},
                               QStringLiteral("Now:"),
                               {},
                               QStringLiteral("Next:"),
                               {},
                               {},
                               {}};
    // Object names run from StatusBar1Panel1 to StatusBar1Panel8, matching the 1-based numbering
    // that StatusBar1Panel() uses.
    for (int i = 0; i < fixed.size(); ++i) {
        auto *panel = new QLabel(fixed.at(i));
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        m_panels << panel;
    }
}

void Form1::layoutControls()
{
    auto *central = new QWidget;
    auto *outer = new QHBoxLayout(central);

    auto *left = new QVBoxLayout;
    // The grid has headings in row 0. The bouquet list spans rows 1 and 2 of column 0, and column
    // 1 holds the search box in row 1 and the stacked channel lists in row 2.
    auto *lists = new QGridLayout;
    lists->addWidget(Label10, 0, 0);
    // The search box has the channel list's whole width; where it searches sits in the list's
    // heading.
    auto *channelsHeading = new QHBoxLayout;
    channelsHeading->addWidget(Label11, 1);
    channelsHeading->addWidget(SearchScopeLabel);
    channelsHeading->addWidget(SearchScope);
    lists->addLayout(channelsHeading, 0, 1);
    lists->addWidget(List2, 1, 0, 2, 1);
    lists->addWidget(ChannelSearch, 1, 1);
    // Page 0 of the stack is List4 and page 1 is the list of all bouquets' channels.
    ChannelLists = new QStackedWidget;
    ChannelLists->addWidget(List4);
    ChannelLists->addWidget(AllChannelsList);
    lists->addWidget(ChannelLists, 2, 1);
    // Extra width is split 2:3, so the bouquet list gets two fifths of it and the channel column
    // three fifths.
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 3);
    left->addLayout(lists, 1);
    auto *buttons = new QHBoxLayout;
    // The four main buttons share one row and are at least 44 pixels high.
    for (QPushButton *b : {Command2, Command4, Command1, GuideButton}) {
        b->setMinimumHeight(44);
        buttons->addWidget(b);
    }
    left->addLayout(buttons);
    auto *pcr = new QHBoxLayout;
    pcr->addWidget(new QLabel(QStringLiteral("PCR PID:")));
    pcr->addWidget(Label23, 1);
    left->addLayout(pcr);
    Text1->setMaximumHeight(90);
    left->addWidget(Text1);
    left->addWidget(Label22);
    outer->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    QFont nameFont = Label31->font();
    // The channel name is shown 1.3 times larger and in bold, so a 10-point font becomes 13-point.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    nameFont.setBold(true);
    Label31->setFont(nameFont);
    right->addWidget(Label31);
    right->addWidget(Text8);

    SSTab1 = named(new QTabWidget, "SSTab1");
    // Every tab's name in view: the window is as wide as its tabs need.
    SSTab1->setUsesScrollButtons(false);

    auto *streaming = new QWidget;
    auto *streamingLayout = new QVBoxLayout(streaming);
    // The profile grid puts six caption and field pairs in rows 0 to 5. After that loop row is 6,
    // so Check1 spans both columns of row 6, and Check4 and the Save button share row 7.
    auto *profile = new QGridLayout(Frame1);
    int row = 0;
    for (auto [caption, field] :
         std::initializer_list<std::pair<QLabel *, QWidget *>>{{Label30, Combo14},
                                                               {Label9, Combo1},
                                                               {Label5, Text2},
                                                               {Label6, Text3},
                                                               {Label7, Text4},
                                                               {Label8, Text5}}) {
        profile->addWidget(caption, row, 0);
        profile->addWidget(field, row++, 1);
    }
    profile->addWidget(Check1, row++, 0, 1, 2);
    profile->addWidget(Check4, row, 0);
    profile->addWidget(Command10, row, 1, Qt::AlignRight);
    streamingLayout->addWidget(Frame1);
    auto *shortcuts = new QGridLayout(Frame2);
    shortcuts->addWidget(Command5, 0, 0);
    shortcuts->addWidget(Command6, 0, 1);
    shortcuts->addWidget(Command7, 0, 2);
    shortcuts->addWidget(Command8, 1, 0);
    shortcuts->addWidget(Command9, 1, 1);
    shortcuts->addWidget(Command11, 1, 2);
    streamingLayout->addWidget(Frame2);
    streamingLayout->addWidget(Check3);
    streamingLayout->addWidget(Check5);
    streamingLayout->addStretch();
    SSTab1->addTab(streaming, QStringLiteral("Streaming"));

    auto *transcoding = new QWidget;
    auto *grid = new QGridLayout(transcoding);
    grid->addWidget(Label12, 0, 0);
    grid->addWidget(Combo9, 0, 1);
    grid->addWidget(Label20, 1, 0);
    grid->addWidget(Text6, 1, 1);
    grid->addWidget(Label21, 1, 2);
    grid->addWidget(Text7, 1, 3);
    // Rows 0 and 1 hold the output fields. The left pair of columns then lists the four
    // encapsulation and video pairs in rows 2 to 5, and the right pair lists the three audio pairs
    // in rows 2 to 4, with caching in row 5.
    row = 2;
    for (auto [caption, field] : std::initializer_list<std::pair<QLabel *, QWidget *>>{
             {Label13, Combo2}, {Label14, Combo3}, {Label15, Combo4}, {Label16, Combo5}}) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row++, 1);
    }
    row = 2;
    for (auto [caption, field] : std::initializer_list<std::pair<QLabel *, QWidget *>>{
             {Label17, Combo6}, {Label18, Combo7}, {Label19, Combo8}}) {
        grid->addWidget(caption, row, 2);
        grid->addWidget(field, row++, 3);
    }
    auto *caching = new QHBoxLayout;
    caching->addWidget(Text9);
    caching->addWidget(Label33);
    grid->addWidget(Label32, 5, 2);
    grid->addLayout(caching, 5, 3);
    grid->addWidget(Check2, 6, 0, 1, 2);
    grid->addWidget(Command3, 6, 3, Qt::AlignRight);
    // The empty row 7 takes all extra height, which keeps the fields at the top of the tab.
    grid->setRowStretch(7, 1);
    SSTab1->addTab(transcoding, QStringLiteral("Transcoding"));

    auto *language = new QWidget;
    auto *languageLayout = new QVBoxLayout(language);
    languageLayout->addWidget(Label25);
    auto *priorities = new QHBoxLayout;
    for (QComboBox *c : {Combo10, Combo11, Combo12, Combo13})
        priorities->addWidget(c);
    languageLayout->addLayout(priorities);
    languageLayout->addWidget(Label24);
    languageLayout->addWidget(Command12, 0, Qt::AlignRight);
    languageLayout->addStretch();
    SSTab1->addTab(language, QStringLiteral("Language"));

    auto *recording = new QWidget;
    auto *recordingLayout = new QVBoxLayout(recording);
    recordingLayout->addWidget(Label26);
    auto *folder = new QHBoxLayout;
    folder->addWidget(Label27, 1);
    folder->addWidget(Command15);
    recordingLayout->addLayout(folder);
    recordingLayout->addWidget(Label28);
    recordingLayout->addWidget(Label29);
    auto *recordButtons = new QHBoxLayout;
    recordButtons->addWidget(Command13);
    recordButtons->addWidget(Command14);
    recordingLayout->addLayout(recordButtons);
    recordingLayout->addStretch();
    SSTab1->addTab(recording, QStringLiteral("Recording"));

    right->addWidget(SSTab1, 1);
    right->addWidget(Notice);
    outer->addLayout(right, 1);
    setCentralWidget(central);
    // The channel list's heading, its search box and the list, in the order they are read.
    const QList<QWidget *> order{List2, SearchScope, ChannelSearch, List4,
                                 AllChannelsList->list()};
    // Starting at 1 links each widget to the one before it, so n widgets give n − 1 links.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));

    // Panels 2, 4 and 6 (index 1, 3 and 5: the channel name and the two programmes) share the
    // stretch. Panels 7 and 8 are permanent widgets kept at the right end, and the three captions
    // take only their natural width.
    for (int i = 0; i < m_panels.size(); ++i) {
        if (i == 1 || i == 3 || i == 5)
            statusBar()->addWidget(m_panels.at(i), 1);
        else if (i >= 6)
            statusBar()->addPermanentWidget(m_panels.at(i));
        else
            statusBar()->addWidget(m_panels.at(i));
    }
    // expandedTo takes the larger value in each dimension, so a size hint of 1250×550 becomes
    // 1250×600.
    resize(sizeHint().expandedTo(QSize(1100, 600)));
}
