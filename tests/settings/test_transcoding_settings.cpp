// The option lists, the transcoding and language settings, and the player's output options
// built from them.
#include "TestPlatform.h"

#include "player/OutputChain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The slots cover the option lists, the transcoding and language settings saved through a window,
// and the free functions from OutputChain.h that build the player's output option strings and
// recording file names.
class TestTranscodingSettings : public QObject
{
    Q_OBJECT

private slots:
    void fillComboLists_itemsInOrderAndEmptyText_data();
    void fillComboLists_itemsInOrderAndEmptyText();
    void firstStart_defaultsAndLanguageSave();
    void saveAndLoad_roundTrip();
    void noAudioSave_logsOnOff_data();
    void noAudioSave_logsOnOff();
    void missingFirstLanguage_staysEmpty();
    void transcodeSout_data();
    void transcodeSout();
    void languageCodes_data();
    void languageCodes();
    void recordSout_data();
    void recordSout();
    void recordSout_hostileChannelStaysInFolder();
    void recordingFileName_cutExactlyAndReplaced_data();
    void recordingFileName_cutExactlyAndReplaced();
};

// Every list's items written out here, not taken from the lists that fill them: a changed,
// dropped or reordered item shows.
void TestTranscodingSettings::fillComboLists_itemsInOrderAndEmptyText_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("items");
    // Splits on single spaces. This works because none of the listed items contains a space.
    const auto split = [](const char *items) {
        return QString::fromUtf8(items).split(QLatin1Char(' '));
    };
    const char *languages = "English French Spanish German Italian Polish Swedish Danish Norwegian";
    QTest::newRow("output method") << QStringLiteral("Combo9") << split("http mmsh udp rtp");
    QTest::newRow("encapsulation")
        << QStringLiteral("Combo2") << split("ts ps mpeg1 asf ogg mp4 mov wav raw");
    QTest::newRow("video codec")
        << QStringLiteral("Combo3")
        << split("mp1v mp2v mp4v DIV1 DIV2 DIV3 H263 h264 I263 WMV1 WMV2 MJPEG theo");
    QTest::newRow("video bitrate")
        << QStringLiteral("Combo4") << split("16 32 64 96 128 192 256 384 512 768 1024 2048 3072");
    QTest::newRow("scale") << QStringLiteral("Combo5") << split("0.25 0.5 0.75 1 1.25 1.5 1.75 2");
    QTest::newRow("audio codec") << QStringLiteral("Combo6")
                                 << split("mpga mp2a mp3 mp4a a52 vorb flac spx s16l fl32");
    QTest::newRow("audio bitrate")
        << QStringLiteral("Combo7") << split("16 32 64 96 128 192 256 512");
    QTest::newRow("audio channels") << QStringLiteral("Combo8") << split("1 2 4 6");
    QTest::newRow("first language") << QStringLiteral("Combo10") << split(languages);
    QTest::newRow("second language") << QStringLiteral("Combo11") << split(languages);
    QTest::newRow("third language") << QStringLiteral("Combo12") << split(languages);
    QTest::newRow("fourth language") << QStringLiteral("Combo13") << split(languages);
}

// Only Fill_ComboLists runs, not Form_Load. The lists can therefore be checked on their own, and
// none of them may have a current item yet.
void TestTranscodingSettings::fillComboLists_itemsInOrderAndEmptyText()
{
    QFETCH(QString, list);
    QFETCH(QStringList, items);
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Fill_ComboLists();
    // The combo is found by object name, so each listed combo must carry its member name as its
    // object name.
    auto *combo = window->findChild<QComboBox *>(list);
    QVERIFY(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(combo->currentText(), QString());
}

// A first start with an empty store shows the defaults, and Caching_Value becomes 1200. The four
// languages are written to Audio1 to Audio4 at once, while the transcoding keys are not stored
// until saved. Transcode_Sout is built from the defaults; with no address, the destination is just
// ":8080".
void TestTranscodingSettings::firstStart_defaultsAndLanguageSave()
{
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    // Every entry is a combo stored as QWidget *, so the static_cast below is valid for each one.
    const QList<std::pair<QWidget *, QString>> shown = {
        {window->Combo9, QStringLiteral("http")}, {window->Combo2, QStringLiteral("asf")},
        {window->Combo3, QStringLiteral("DIV3")}, {window->Combo4, QStringLiteral("2048")},
        {window->Combo5, QStringLiteral("1")}, {window->Combo6, QStringLiteral("mp3")},
        {window->Combo7, QStringLiteral("256")}, {window->Combo8, QStringLiteral("2")},
        {window->Combo10, QStringLiteral("English")}, {window->Combo13, QStringLiteral("English")}};
    for (const auto &[widget, text] : shown)
        QCOMPARE(static_cast<QComboBox *>(widget)->currentText(), text);
    QCOMPARE(window->Text6->text(), QString());
    QCOMPARE(window->Text7->text(), QStringLiteral("8080"));
    QCOMPARE(window->Text9->text(), QStringLiteral("1200"));
    QVERIFY(!window->Check2->isChecked());
    // Label24 joins the four language names with " > ", in order from first to fourth.
    QCOMPARE(window->Label24->text(), QStringLiteral("English > English > English > English"));
    SettingsStore store(desktop.files().settingsFile);
    for (const char *key : {"Audio1", "Audio2", "Audio3", "Audio4"})
        QCOMPARE(store.value(QLatin1String(key)), QStringLiteral("English"));
    QVERIFY(!store.contains(QStringLiteral("Output Method")));
    QVERIFY(!store.contains(QStringLiteral("Caching")));
    QCOMPARE(window->Caching_Value, QStringLiteral("1200"));
    QCOMPARE(window->Transcode_Sout,
             QStringLiteral(":sout=#transcode{vcodec=DIV3,vb=2048,scale=1,acodec=mp3,ab=256,channels=2}"
                            ":duplicate{dst=std{access=http,mux=asf,dst=:8080}}"));
}

// Command3_Click saves the transcoding settings and Command12_Click saves the languages. A bitrate
// typed in but not in the list must survive reloading. With Check2 ticked, the option string drops
// acodec, ab and channels, and the udp destination becomes address:port.
void TestTranscodingSettings::saveAndLoad_roundTrip()
{
    TestDesktop desktop;
    {
        auto window = desktop.makeWindow();
        window->Form_Load();
        window->Combo9->setEditText(QStringLiteral("udp"));
        window->Text6->setText(QStringLiteral("239.1.1.1"));
        window->Combo4->setEditText(QStringLiteral("1500")); // typed, not an item
        window->Text9->setText(QStringLiteral("300"));
        window->Check2->setChecked(true);
        window->Command3_Click();
        window->Combo10->setEditText(QStringLiteral("German"));
        window->Combo11->setEditText(QStringLiteral("Spanish"));
        window->Command12_Click();
        QCOMPARE(window->Audio_Language2, QStringLiteral("Spanish"));
    }
    auto next = desktop.makeWindow();
    next->Form_Load();
    QCOMPARE(next->Combo9->currentText(), QStringLiteral("udp"));
    QCOMPARE(next->Combo4->currentText(), QStringLiteral("1500"));
    QCOMPARE(next->Text6->text(), QStringLiteral("239.1.1.1"));
    QCOMPARE(next->Text9->text(), QStringLiteral("300"));
    QVERIFY(next->Check2->isChecked());
    QCOMPARE(next->Label24->text(), QStringLiteral("German > Spanish > English > English"));
    // Codes are derived from the names, so German gives "de" and Spanish gives "es".
    QCOMPARE(next->Audio_Code1, QStringLiteral("de"));
    QCOMPARE(next->Audio_Code2, QStringLiteral("es"));
    QCOMPARE(next->Transcode_Sout,
             QStringLiteral(":sout=#transcode{vcodec=DIV3,vb=1500,scale=1}:duplicate{dst=std{access=udp,mux=asf,dst=239.1.1.1:8080}}"));
}

// A ticked Check2 is stored as "1" and logged as "On", and an unticked one as "0" and "Off".
void TestTranscodingSettings::noAudioSave_logsOnOff_data()
{
    QTest::addColumn<bool>("noAudio");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("word");
    QTest::newRow("ticked") << true << QStringLiteral("1") << QStringLiteral("On");
    QTest::newRow("unticked") << false << QStringLiteral("0") << QStringLiteral("Off");
}

void TestTranscodingSettings::noAudioSave_logsOnOff()
{
    QFETCH(bool, noAudio);
    QFETCH(QString, word);
    TestDesktop desktop;
    auto window = desktop.makeWindow({QStringLiteral("-debug")});
    window->Form_Load();
    window->Check2->setChecked(noAudio);
    window->Command3_Click();
    QTEST(SettingsStore(desktop.files().settingsFile).value(QStringLiteral("Audio On/Off")), "stored");
    const QStringList lines = desktop.logLines();
    // The last five log lines of the save end in a fixed order, closing with the "****" separator.
    const QStringList tail = lines.mid(lines.size() - 5);
    QCOMPARE(tail, (QStringList{QStringLiteral("Save Audio Channels: 2"), QStringLiteral("Set Caching (in ms): 1200"),
                                QStringLiteral("Save Audio On/Off: ") + word,
                                QStringLiteral("End of Save Transcoding settings..!"), QStringLiteral("****")}));
    QVERIFY(lines.contains(QStringLiteral("Button pressed: Save Transcoding settings..!")));
}

// Only Audio4 is stored. The first combo still shows English, but Audio_Language1 stays empty.
// Label24 therefore begins with the separator, the log shows an empty first language, and Audio1
// is not written back.
void TestTranscodingSettings::missingFirstLanguage_staysEmpty()
{
    TestDesktop desktop;
    {
        SettingsStore store(desktop.files().settingsFile);
        store.setValue(QStringLiteral("Audio4"), QStringLiteral("French"));
        QVERIFY(store.sync());
    }
    auto window = desktop.makeWindow({QStringLiteral("-debug")});
    window->Form_Load();
    QCOMPARE(window->Combo10->currentText(), QStringLiteral("English"));
    QCOMPARE(window->Audio_Language1, QString());
    QVERIFY(window->Label24->text().startsWith(QStringLiteral(" > ")));
    QVERIFY(desktop.logLines().contains(QStringLiteral("First Language set to: ")));
    QVERIFY(!SettingsStore(desktop.files().settingsFile).contains(QStringLiteral("Audio1")));
}

// The destination is address and port joined by ':' without checks. An empty address gives
// "dst=:8080" and an empty port gives "dst=h:".
void TestTranscodingSettings::transcodeSout_data()
{
    QTest::addColumn<bool>("noAudio");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("expected");
    QTest::newRow("defaults, empty destination")
        << false << QString() << QStringLiteral("8080")
        << QStringLiteral(":sout=#transcode{vcodec=DIV3,vb=2048,scale=1,acodec=mp3,ab=256,channels=2}:duplicate{dst=std{access=http,mux=asf,dst=:8080}}");
    QTest::newRow("no audio") << true << QStringLiteral("10.0.0.9") << QStringLiteral("1234")
                              << QStringLiteral(":sout=#transcode{vcodec=DIV3,vb=2048,scale=1}:duplicate{dst=std{access=http,mux=asf,dst=10.0.0.9:1234}}");
    QTest::newRow("empty port") << false << QStringLiteral("h") << QString()
                                << QStringLiteral(":sout=#transcode{vcodec=DIV3,vb=2048,scale=1,acodec=mp3,ab=256,channels=2}:duplicate{dst=std{access=http,mux=asf,dst=h:}}");
}

// The fields are filled in order: method, address, port, mux, video codec, video bitrate, scale,
// audio codec, audio bitrate, channels, and the no-audio switch.
void TestTranscodingSettings::transcodeSout()
{
    QFETCH(bool, noAudio);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    TranscodeSettings s{QStringLiteral("http"), ip, port, QStringLiteral("asf"), QStringLiteral("DIV3"), QStringLiteral("2048"),
                        QStringLiteral("1"), QStringLiteral("mp3"), QStringLiteral("256"), QStringLiteral("2"), noAudio};
    QTEST(::transcodeSout(s), "expected");
}

// Only exact names map to codes. "german" in lower case is not matched, so the previous code "fr"
// is returned. An empty name with no previous code gives an empty code.
void TestTranscodingSettings::languageCodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("code");
    QTest::newRow("English") << QStringLiteral("English") << QString() << QStringLiteral("en");
    QTest::newRow("Spanish is es") << QStringLiteral("Spanish") << QString() << QStringLiteral("es");
    QTest::newRow("Polish is pl") << QStringLiteral("Polish") << QString() << QStringLiteral("pl");
    QTest::newRow("Norwegian") << QStringLiteral("Norwegian") << QString() << QStringLiteral("no");
    QTest::newRow("Danish") << QStringLiteral("Danish") << QString() << QStringLiteral("da");
    QTest::newRow("lower case keeps earlier") << QStringLiteral("german") << QStringLiteral("fr") << QStringLiteral("fr");
    QTest::newRow("empty on first call") << QString() << QString() << QString();
}

void TestTranscodingSettings::languageCodes()
{
    QFETCH(QString, name);
    QFETCH(QString, previous);
    QTEST(languageCode(name, previous), "code");
}

// The file name is Recording_, the channel, then the date as ddMMyyyy and the time as HHmmss. So 5
// March 2024 21:07:09 gives "05032024_210709". A folder without a trailing '/' gets one, and an
// empty channel leaves two underscores. Escaping twice turns the folder's quote into backslash,
// backslash, backslash, quote, and its single backslash into four. Umlauts and '&' in the channel
// pass through unchanged.
void TestTranscodingSettings::recordSout_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("expected");
    const QString head = QStringLiteral(":sout=#duplicate{dst=std{access=file,mux=ts,dst=\"");
    QTest::newRow("plain") << QStringLiteral("/home/u/Videos/") << QStringLiteral("Das Erste HD")
                           << head + QStringLiteral("/home/u/Videos/Recording_Das Erste HD_05032024_210709.ts\"}}");
    QTest::newRow("no channel yet") << QStringLiteral("/v/") << QString()
                                    << head + QStringLiteral("/v/Recording__05032024_210709.ts\"}}");
    QTest::newRow("folder without slash") << QStringLiteral("/v") << QStringLiteral("ORF1")
                                          << head + QStringLiteral("/v/Recording_ORF1_05032024_210709.ts\"}}");
    // The path sits inside two nested option chains: escaped once for each.
    QTest::newRow("quote and backslash in folder") << QStringLiteral("/v/a\"b\\c/") << QStringLiteral("X")
                                                   << head + QStringLiteral("/v/a\\\\\\\"b\\\\\\\\c/Recording_X_05032024_210709.ts\"}}");
    QTest::newRow("umlauts and &") << QStringLiteral("/v/") << QStringLiteral("Sat.1 Gold & Ö")
                                   << head + QStringLiteral("/v/Recording_Sat.1 Gold & Ö_05032024_210709.ts\"}}");
}

void TestTranscodingSettings::recordSout()
{
    QFETCH(QString, folder);
    QFETCH(QString, channel);
    // A fixed time makes the expected names exact.
    const QDateTime at(QDate(2024, 3, 5), QTime(21, 7, 9));
    QTEST(::recordSout(folder, channel, at), "expected");
}

// Each channel must give a name with no '/', quote, backslash or newline, at most 255 UTF-8 bytes,
// and the fixed prefix and suffix. The name must appear unchanged inside the option string.
// QDir::cleanPath must leave "/rec/" plus the name unchanged, so no ".." segment can leave the
// folder.
void TestTranscodingSettings::recordSout_hostileChannelStaysInFolder()
{
    const QDateTime at(QDate(2024, 3, 5), QTime(21, 7, 9));
    const QStringList hostile = {QStringLiteral("../x\"}}:evil"), QStringLiteral("/etc/passwd"),
                                 QStringLiteral("a\\..\\b"), QStringLiteral("tab\there\nnl"),
                                 QString(300, QChar(0x00e4))};
    for (const QString &channel : hostile) {
        const QString name = recordingFileName(channel, at);
        QVERIFY2(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('"'))
                     && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char('\n')),
                 qPrintable(name));
        QVERIFY2(name.toUtf8().size() <= 255, qPrintable(QString::number(name.toUtf8().size())));
        QVERIFY(name.startsWith(QStringLiteral("Recording_")));
        QVERIFY(name.endsWith(QStringLiteral("_05032024_210709.ts")));
        // The option holds exactly one quoted value that ends where it should.
        const QString sout = ::recordSout(QStringLiteral("/rec/"), channel, at);
        QCOMPARE(sout, QStringLiteral(":sout=#duplicate{dst=std{access=file,mux=ts,dst=\"/rec/") + name + QStringLiteral("\"}}"));
        QCOMPARE(QDir::cleanPath(QStringLiteral("/rec/") + name), QStringLiteral("/rec/") + name);
    }
    // Each of '/', '"', the two '}' and ':' becomes '_'. The dots stay, but without a slash they
    // are only part of one file name component.
    QCOMPARE(recordingFileName(QStringLiteral("../x\"}}:evil"), at), QStringLiteral("Recording_.._x____evil_05032024_210709.ts"));
}

void TestTranscodingSettings::recordingFileName_cutExactlyAndReplaced_data()
{
    // "Recording_" and "_05032024_210709.ts" leave 226 bytes for the channel.
    QTest::addColumn<QString>("channel");
    // The fixed parts take 10 and 19 bytes, so 255 - 29 = 226. Two-byte letters then fit 113
    // times. Three-byte signs fit 75 times, ending at 254 bytes. Four-byte signs fit 56 times,
    // ending at 253 bytes.
    QTest::addColumn<QString>("expectedChannel");
    QTest::newRow("fits exactly") << QString(226, QLatin1Char('b'))
                                  << QString(226, QLatin1Char('b'));
    QTest::newRow("ASCII cut at the last byte")
        << QString(300, QLatin1Char('a')) << QString(226, QLatin1Char('a'));
    QTest::newRow("two-byte letters cut at the last byte")
        << QString(300, QChar(0x00e4)) << QString(113, QChar(0x00e4));
    // A character is never split: the name then ends a byte or two short of 255.
    QTest::newRow("three-byte signs not split")
        << QString(100, QChar(0x20ac)) << QString(75, QChar(0x20ac));
    // A single character outside the Basic Multilingual Plane takes two UTF-16 units. The cut must
    // therefore count whole characters, not QChar units.
    const QString tv = QString::fromUcs4(U"\U0001F4FA");
    QTest::newRow("four-byte signs not split") << tv.repeated(100) << tv.repeated(56);
    // Every character a file name or the option string cannot hold becomes one '_'.
    QTest::newRow("characters a file name or the option cannot hold")
        << QStringLiteral("a|b<c>d?e*f'g:h\"i/j\\k{l}m")
        << QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l_m");
    // Tab, carriage return and newline each become '_', so "\r\n" gives two. The invisible format
    // character before D becomes '_' too.
    QTest::newRow("control and format characters")
        << QStringLiteral("A\tB\r\nC") + QChar(0x200e) + QStringLiteral("D")
        << QStringLiteral("A_B__C_D");
}

void TestTranscodingSettings::recordingFileName_cutExactlyAndReplaced()
{
    QFETCH(QString, channel);
    QFETCH(QString, expectedChannel);
    const QDateTime at(QDate(2024, 3, 5), QTime(21, 7, 9));
    const QString name = ::recordingFileName(channel, at);
    QCOMPARE(name, QStringLiteral("Recording_") + expectedChannel +
                       QStringLiteral("_05032024_210709.ts"));
    // The byte limit is checked separately as well, so a name that matches but exceeds 255 UTF-8
    // bytes would still fail.
    QVERIFY2(name.toUtf8().size() <= 255, qPrintable(QString::number(name.toUtf8().size())));
}

QTEST_MAIN(TestTranscodingSettings)
#include "test_transcoding_settings.moc"
