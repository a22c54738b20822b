// The drop-down lists as the user works them with keyboard and mouse: typed text stays as typed
// through leaving the field and "Save", and the profile and firmware lists load only when the
// user picks an entry.
#include "TestPlatform.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

namespace {

// Writes the pairs to the settings file before a window is made, so that Form_Load reads them. A
// failed sync is recorded as a failure, but the macro returns only from this helper.
void writeStore(const TestDesktop &desktop, const QList<std::pair<QString, QString>> &values)
{
    SettingsStore store(desktop.files().settingsFile);
    for (const auto &[key, value] : values)
        store.setValue(key, value);
    QVERIFY(store.sync());
}

// The window loaded as at a start, on screen and active, so that keys reach the focused control.
std::unique_ptr<Form1> openWindow(TestDesktop &desktop)
{
    // Form_Load runs before show, so the first paint already holds the loaded values. nullptr
    // means the window never became active, and callers check it with QVERIFY.
    auto window = desktop.makeWindow();
    window->Form_Load();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// Selects the page that holds `control`, so that it is visible and can take clicks and focus. If
// no page holds it, the current page stays.
void showTabOf(Form1 &window, QWidget *control)
{
    for (int i = 0; i < window.SSTab1->count(); ++i) {
        if (window.SSTab1->widget(i)->isAncestorOf(control))
            window.SSTab1->setCurrentIndex(i);
    }
}

// A mouse click into the list's text, everything in it replaced by `text` typed key by key,
// then Tab to leave it.
void typeInto(Form1 &window, QComboBox *combo, const QString &text)
{
    showTabOf(window, combo);
    // The click goes to the line edit, as a user would click into the text, and the QTRY waits for
    // focus to arrive.
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(combo->hasFocus());
    // Ctrl+A selects the whole text, so the typed keys replace it. Keys go to the focus widget,
    // which is where a real keyboard sends them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    // Tab is the moment the list could complete or recase the text; the wait ensures focus has
    // really left before the caller checks it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(!combo->hasFocus());
}

// A turn of the mouse wheel over the middle of `widget`, one notch towards the user.
void turnWheel(QWidget *widget)
{
    // A y of -120 in angleDelta is one notch towards the user, with no pixel delta. sendEvent
    // delivers it to `widget` directly, whoever has the focus.
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

class TestDropDownLists : public QObject
{
    Q_OBJECT

private slots:
    void typedText_isStoredAndUsedAsTyped_data();
    void typedText_isStoredAndUsedAsTyped();
    void firmwareList_leavingIsNoPick_data();
    void firmwareList_leavingIsNoPick();
    void firmwareList_userPicks_data();
    void firmwareList_userPicks();
    void profileList_wheelWithoutFocusChangesNothing();
};

// Each row names the list, the text typed into it, its settings key and the button that saves it.
void TestDropDownLists::typedText_isStoredAndUsedAsTyped_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("saveButton");
    // Where the program uses the value, and the text that must appear there.
    QTest::addColumn<QString>("usedIn");
    QTest::addColumn<QString>("used");
    // Empty means the typed text is expected back; the Enigma row expects "Choose" because
    // "enigma2" is not an exact type name.
    QTest::addColumn<QString>("afterRestart");
    // Object names of the save buttons and of where the values appear: Transcode_Sout is a string
    // member, Label24 a label.
    const QString transcoding = QStringLiteral("Command3");
    const QString language = QStringLiteral("Command12");
    const QString sout = QStringLiteral("Transcode_Sout");
    const QString chain = QStringLiteral("Label24");
    // Beginnings of entries: completion would finish them.
    QTest::newRow("video bitrate, start of 1024")
        << QStringLiteral("Combo4") << QStringLiteral("10") << QStringLiteral("Video Bitrate")
        << transcoding << sout << QStringLiteral(",vb=10,") << QString();
    // "1.2" is the start of the entry "1.25"; the fragment ",scale=1.2," shows it must not be
    // completed.
    QTest::newRow("scale, start of 1.25")
        << QStringLiteral("Combo5") << QStringLiteral("1.2") << QStringLiteral("Video Scale")
        << transcoding << sout << QStringLiteral(",scale=1.2,") << QString();
    QTest::newRow("audio bitrate, start of 128")
        << QStringLiteral("Combo7") << QStringLiteral("12") << QStringLiteral("Audio Bitrate")
        << transcoding << sout << QStringLiteral(",ab=12,") << QString();
    QTest::newRow("second language, start of French")
        << QStringLiteral("Combo11") << QStringLiteral("Fr") << QStringLiteral("Audio2") << language
        << chain << QStringLiteral(" > Fr > ") << QString();
    // Entries in another case: leaving the field would take the entry's case.
    QTest::newRow("video codec H264 beside h264")
        << QStringLiteral("Combo3") << QStringLiteral("H264") << QStringLiteral("Video Codec")
        << transcoding << sout << QStringLiteral("{vcodec=H264,") << QString();
    // "div3" is typed beside an entry "DIV3"; the sout fragment keeps the lower case.
    QTest::newRow("video codec div3 beside DIV3")
        << QStringLiteral("Combo3") << QStringLiteral("div3") << QStringLiteral("Video Codec")
        << transcoding << sout << QStringLiteral("{vcodec=div3,") << QString();
    QTest::newRow("output method HTTP")
        << QStringLiteral("Combo9") << QStringLiteral("HTTP") << QStringLiteral("Output Method")
        << transcoding << sout << QStringLiteral("{access=HTTP,") << QString();
    QTest::newRow("encapsulation TS")
        << QStringLiteral("Combo2") << QStringLiteral("TS") << QStringLiteral("Encapsulation")
        << transcoding << sout << QStringLiteral(",mux=TS,") << QString();
    QTest::newRow("audio codec MP3")
        << QStringLiteral("Combo6") << QStringLiteral("MP3") << QStringLiteral("Audio Codec")
        << transcoding << sout << QStringLiteral(",acodec=MP3,") << QString();
    QTest::newRow("first language german")
        << QStringLiteral("Combo10") << QStringLiteral("german") << QStringLiteral("Audio1")
        << language << chain << QStringLiteral("german > ") << QString();
    QTest::newRow("third language ENGLISH")
        << QStringLiteral("Combo12") << QStringLiteral("ENGLISH") << QStringLiteral("Audio3")
        << language << chain << QStringLiteral(" > ENGLISH > ") << QString();
    // Values that are no entry at all.
    QTest::newRow("audio channels 5")
        << QStringLiteral("Combo8") << QStringLiteral("5") << QStringLiteral("Audio Channels")
        << transcoding << sout << QStringLiteral(",channels=5}") << QString();
    // The fourth language ends the chain, so its fragment has no trailing " > ".
    QTest::newRow("fourth language Nynorsk")
        << QStringLiteral("Combo13") << QStringLiteral("Nynorsk") << QStringLiteral("Audio4")
        << language << chain << QStringLiteral(" > Nynorsk") << QString();
    // Stored as typed; read back, only the exact type names count.
    QTest::newRow("type of Enigma enigma2")
        << QStringLiteral("Combo1") << QStringLiteral("enigma2") << QStringLiteral("Enigma")
        << QStringLiteral("Command10") << QString() << QString() << QStringLiteral("Choose");
}

void TestDropDownLists::typedText_isStoredAndUsedAsTyped()
{
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, saveButton);
    QFETCH(QString, usedIn);
    QFETCH(QString, used);
    TestDesktop desktop;
    auto window = openWindow(desktop);
    QVERIFY(window);
    auto *combo = window->findChild<QComboBox *>(list);
    auto *save = window->findChild<QPushButton *>(saveButton);
    QVERIFY(combo && save);

    // Checked right after Tab: leaving the field must neither complete nor recase the text.
    typeInto(*window, combo, typed);
    QCOMPARE(combo->currentText(), typed);
    // The save button may be on another page than the list, so its page is shown before the click.
    showTabOf(*window, save);
    QTest::mouseClick(save, Qt::LeftButton);
    // Saving must not alter the text either, and the stored value must be byte for byte the typed
    // one.
    QCOMPARE(combo->currentText(), typed);
    QCOMPARE(SettingsStore(desktop.files().settingsFile).value(key), typed);

    // Set_My_Settings rebuilds Transcode_Sout from the controls; Label24 is read as it stands.
    // Rows with an empty usedIn skip this.
    if (usedIn == QLatin1String("Transcode_Sout")) {
        window->Set_My_Settings(); // as every stream start does
        QVERIFY2(window->Transcode_Sout.contains(used), qPrintable(window->Transcode_Sout));
    } else if (usedIn == QLatin1String("Label24")) {
        QVERIFY2(window->Label24->text().contains(used), qPrintable(window->Label24->text()));
    }

    // ... and is read back as stored after a restart (an empty expectation: as typed).
    QFETCH(QString, afterRestart);
    // The first window is destroyed before the second loads, so the second sees only what was
    // written to the file.
    window.reset();
    auto next = desktop.makeWindow();
    next->Form_Load();
    QCOMPARE(next->findChild<QComboBox *>(list)->currentText(),
             afterRestart.isEmpty() ? typed : afterRestart);
}

// A profile of type "Enigma2" with a stream port of its own, and the type list left in ways
// that are no pick of an entry.
void TestDropDownLists::firmwareList_leavingIsNoPick_data()
{
    // 0 passes through with Tab only, 1 presses Enter on the unchanged text, 2 retypes the same
    // type.
    QTest::addColumn<int>("way");
    QTest::newRow("tabbing through") << 0;
    QTest::newRow("Enter on unchanged text") << 1;
    QTest::newRow("typing the same type again") << 2;
}

void TestDropDownLists::firmwareList_leavingIsNoPick()
{
    QFETCH(int, way);
    TestDesktop desktop;
    // Port 8002 differs from the 8001 that picking "Enigma2" sets, so any run of the type's
    // handler would show in Text3.
    writeStore(desktop, {{QStringLiteral("Enigma"), QStringLiteral("Enigma2")},
                         {QStringLiteral("DB Streaming Port"), QStringLiteral("8002")}});
    auto window = openWindow(desktop);
    QVERIFY(window);
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Enigma2"));
    QCOMPARE(window->Text3->text(), QStringLiteral("8002"));

    showTabOf(*window, window->Combo1);
    // Focus is put on Combo14 and Tab then has to land on Combo1, so Combo1 is reached by keyboard
    // as in the tab order.
    window->Combo14->setFocus();
    QTRY_VERIFY(window->Combo14->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(window->Combo1->hasFocus());
    if (way == 1)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (way == 2) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Enigma2"));
    }
    // A second Tab leaves Combo1 for Text2, the moment a pick could be taken from the text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(window->Text2->hasFocus());

    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Enigma2"));
    // Still 8002: neither leaving nor Enter nor retyping ran the type's handler.
    QCOMPARE(window->Text3->text(), QStringLiteral("8002"));
    // Saving with Command10 keeps the port of the profile's own, not the type's default.
    QTest::mouseClick(window->Command10, Qt::LeftButton);
    QCOMPARE(SettingsStore(desktop.files().settingsFile).value(QStringLiteral("DB Streaming Port")),
             QStringLiteral("8002"));
}

// The user's picks do run the type's handler: the stream port of the type picked.
void TestDropDownLists::firmwareList_userPicks_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("port");
    // From "Enigma2" the down arrow is expected to reach "Enigma1", whose handler sets port 31339.
    QTest::newRow("arrow key in the focused field")
        << 0 << QStringLiteral("Enigma1") << QStringLiteral("31339");
    QTest::newRow("keyboard in the open list")
        << 1 << QStringLiteral("Enigma1") << QStringLiteral("31339");
    // The mouse picks "Enigma2", the entry already shown; a pick still runs the handler, so 8002
    // becomes 8001.
    QTest::newRow("mouse in the open list")
        << 2 << QStringLiteral("Enigma2") << QStringLiteral("8001");
}

void TestDropDownLists::firmwareList_userPicks()
{
    QFETCH(int, way);
    QFETCH(QString, type);
    QFETCH(QString, port);
    TestDesktop desktop;
    writeStore(desktop, {{QStringLiteral("Enigma"), QStringLiteral("Enigma2")},
                         {QStringLiteral("DB Streaming Port"), QStringLiteral("8002")}});
    auto window = openWindow(desktop);
    QVERIFY(window);
    showTabOf(*window, window->Combo1);
    QTest::mouseClick(window->Combo1->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(window->Combo1->hasFocus());
    QComboBox *combo = window->Combo1;
    if (way == 0) {
        QTest::keyClick(combo, Qt::Key_Down);
    } else {
        // Alt+Down opens the popup without changing the entry.
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier); // opens the list
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        // The model index of the entry with the wanted text, in the list's one column.
        const QModelIndex entry = combo->model()->index(combo->findText(type), 0);
        if (way == 1) {
            // Moves at most three steps towards the entry, up or down by its row; the QCOMPARE
            // after it fails if the entry was not reached.
            for (int step = 0; step < 3 && list->currentIndex() != entry; ++step)
                QTest::keyClick(list, list->currentIndex().row() < entry.row() ? Qt::Key_Down
                                                                               : Qt::Key_Up);
            QCOMPARE(list->currentIndex(), entry);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            // Clicks the centre of the entry's rectangle, in the viewport's coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(entry).center());
        }
        // The popup closes once a pick is made; the text and port are checked only after that.
        QTRY_VERIFY(!list->isVisible());
    }
    QCOMPARE(combo->currentText(), type);
    QCOMPARE(window->Text3->text(), port);
}

void TestDropDownLists::profileList_wheelWithoutFocusChangesNothing()
{
    TestDesktop desktop;
    // Two profiles with their addresses; the list starts at the first, "Dreambox1".
    writeStore(desktop, {{QStringLiteral("DB IP"), QStringLiteral("10.0.0.1")},
                         {QStringLiteral("DB IP2"), QStringLiteral("10.0.0.2")}});
    auto window = openWindow(desktop);
    QVERIFY(window);
    showTabOf(*window, window->Combo14);
    QCOMPARE(window->Combo14->currentText(), QStringLiteral("Dreambox1"));
    QTest::mouseClick(window->Text2, Qt::LeftButton);
    QTRY_VERIFY(window->Text2->hasFocus());
    QTest::keyClick(window->Text2, Qt::Key_End);
    QTest::keyClicks(window->Text2, QStringLiteral("5")); // an edit not saved yet

    // The wheel turns over Combo14 while Text2 holds the focus: profile, its label and the unsaved
    // edit must all stay.
    turnWheel(window->Combo14);
    QCOMPARE(window->Combo14->currentText(), QStringLiteral("Dreambox1"));
    QCOMPARE(window->Label31->text(), QStringLiteral("# Dreambox1"));
    QCOMPARE(window->Text2->text(), QStringLiteral("10.0.0.15"));

    // With the focus in the list, the wheel is the user's choice: the next profile loads.
    QTest::mouseClick(window->Combo14, Qt::LeftButton); // opens the list ...
    QTRY_VERIFY(window->Combo14->view()->isVisible());
    QTest::keyClick(window->Combo14->view(), Qt::Key_Escape); // ... closed without a choice
    QTRY_VERIFY(!window->Combo14->view()->isVisible());
    QCOMPARE(window->Text2->text(), QStringLiteral("10.0.0.15"));
    QTRY_VERIFY(window->Combo14->hasFocus());
    turnWheel(window->Combo14);
    QCOMPARE(window->Combo14->currentText(), QStringLiteral("Dreambox2"));
    QCOMPARE(window->Text2->text(), QStringLiteral("10.0.0.2"));
}

QTEST_MAIN(TestDropDownLists)
#include "test_drop_down_lists.moc"
