// The player's argument lists for watching and recording, against whole command lines written
// out in full and split at their blanks.
#include "player/OutputChain.h"
#include "player/PlayerCommandLine.h"

#include <QTest>
#include <QUrl>

namespace {

const QString Program = QStringLiteral("/opt/vlc/vlc");
const QString DefaultTranscode =
    QStringLiteral(":sout=#transcode{vcodec=DIV3,vb=2048,scale=1,acodec=mp3,ab=256,channels=2}"
                   ":duplicate{dst=std{access=http,mux=asf,dst=:8080}}");
const QString SilentTranscode = QStringLiteral(":sout=#transcode{vcodec=DIV3,vb=2048,scale=1}:"
                                               "duplicate{dst=std{access=http,mux=asf,dst=:8080}}");

TranscodeSettings defaultTranscoding(bool noAudio)
{
    return {QStringLiteral("http"),
            QString(),
            QStringLiteral("8080"),
            QStringLiteral("asf"),
            QStringLiteral("DIV3"),
            QStringLiteral("2048"),
            QStringLiteral("1"),
            QStringLiteral("mp3"),
            QStringLiteral("256"),
            QStringLiteral("2"),
            noAudio};
}

// The receiver and player of most rows; each row changes what it is about.
PlayerInputs baseInputs(const QString &firmware)
{
    PlayerInputs in;
    in.firmware = firmware;
    in.user = QStringLiteral("root");
    in.password = QStringLiteral("dream");
    in.address = QStringLiteral("192.168.0.20");
    in.port =
        firmware == QLatin1String("Enigma2") ? QStringLiteral("8001") : QStringLiteral("31339");
    in.videoPid = QStringLiteral("0065");
    in.audioPid = QStringLiteral("0066");
    in.pmtPid = QStringLiteral("0064");
    in.pcrPid = QStringLiteral("0067");
    in.serviceRef = QStringLiteral("1:0:1:6DCA:44D:1:C00000:0:0:0:");
    in.playerVersion = QStringLiteral("3.0.24");
    in.audioCodes = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("en"),
                     QStringLiteral("en")};
    in.outputMethod = QStringLiteral("http");
    in.cachingValue = QStringLiteral("1200");
    return in;
}

struct Row
{
    QString firmware;
    bool authentication = false;
    int noPcrPid = 0;
    bool transcode = false;
    bool noAudio = false;
    QString outputMethod = QStringLiteral("http");
    QString version = QStringLiteral("3.0.24");
    QStringList languages = {QStringLiteral("English"), QStringLiteral("German"),
                             QStringLiteral("English"), QStringLiteral("English")};
};

PlayerInputs inputsOf(const Row &row)
{
    PlayerInputs in = baseInputs(row.firmware);
    in.authentication = row.authentication;
    in.noPcrPid = row.noPcrPid;
    in.transcode = row.transcode;
    in.noAudio = row.noAudio;
    TranscodeSettings t = defaultTranscoding(row.noAudio);
    in.transcodeSout = transcodeSout(t);
    in.recordSout = recordSout(QStringLiteral("/rec/"), QStringLiteral("Test"),
                               QDateTime(QDate(2009, 9, 24), QTime(17, 13, 5)));
    in.outputMethod = row.outputMethod;
    in.playerVersion = row.version;
    for (int i = 0; i < 4; ++i)
        in.audioCodes[i] = languageCode(row.languages.value(i), QString());
    return in;
}

} // namespace

Q_DECLARE_METATYPE(Row)

class PlayerCommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void watchCommandLine_data();
    void watchCommandLine();
    void recordCommandLine_data();
    void recordCommandLine();
    void versionComparedAsText_data();
    void versionComparedAsText();
    void credentialsCannotMoveTheUrl_data();
    void credentialsCannotMoveTheUrl();
    void credentialsFoundInAnyAddress_data();
    void credentialsFoundInAnyAddress();
    void optionWithBlanksStaysOneArgument();
    void unknownFirmwareStartsNothing();
};

void PlayerCommandLineTest::watchCommandLine_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("logLine");

    const QString E1 = QStringLiteral("Enigma1"), E2 = QStringLiteral("Enigma2");
    const QString newer = QStringLiteral("VLC Streaming started for VLC Player > v0.9.0");
    auto older = [](const char *which) -> QString {
        return QStringLiteral("VLC Streaming started for VLC Player ") + QLatin1String(which);
    };
    auto line = [](const QString &text) -> QString { return Program + QLatin1Char(' ') + text; };
    const QString tail =
        QStringLiteral(" --no-qt-system-tray --audio-language=en,de,en,en :http-caching=1200");
    const QString oldTail = QStringLiteral(" --audio-language=en,de,en,en :http-caching=1200");
    const QString e1Url = QStringLiteral("http://192.168.0.20:31339/0,0064,0065,0066,0067");
    const QString e2Url = QStringLiteral("http://192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:");

    // Firmware, credentials and the PCR PID.
    QTest::newRow("E1 without PCR, as in the example")
        << Row{E1, false, 1}
        << line(QStringLiteral("http://192.168.0.20:31339/0,0064,0065,0066") + tail) << newer;
    QTest::newRow("E1 with PCR") << Row{E1} << line(e1Url + tail) << newer;
    QTest::newRow("E1 authentication")
        << Row{E1, true}
        << line(QStringLiteral("http://root:dream@192.168.0.20:31339/0,0064,0065,0066,0067") + tail)
        << newer;
    QTest::newRow("E1 authentication without PCR")
        << Row{E1, true, 1}
        << line(QStringLiteral("http://root:dream@192.168.0.20:31339/0,0064,0065,0066") + tail)
        << newer;
    QTest::newRow("E2") << Row{E2} << line(e2Url + tail) << newer;
    QTest::newRow("E2 authentication, PCR switch has no say")
        << Row{E2, true, 1}
        << line(QStringLiteral(
                    "http://root:dream@192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:") +
                tail)
        << newer;

    // Transcoding and "No Audio".
    QTest::newRow("E1 transcode") << Row{E1, false, 0, true}
                                  << line(e1Url + QLatin1Char(' ') + DefaultTranscode + tail)
                                  << newer;
    QTest::newRow("E1 transcode without audio asks for audio PID 0000")
        << Row{E1, false, 0, true, true}
        << line(QStringLiteral("http://192.168.0.20:31339/0,0064,0065,0000,0067 ") +
                SilentTranscode + tail)
        << newer;
    QTest::newRow("E1 no audio without transcode keeps the audio PID")
        << Row{E1, false, 0, false, true} << line(e1Url + tail) << newer;
    QTest::newRow("E2 transcode without audio keeps the URL")
        << Row{E2, false, 0, true, true} << line(e2Url + QLatin1Char(' ') + SilentTranscode + tail)
        << newer;

    // Output methods pick the caching option; the comparison is exact.
    const QString noCaching = QStringLiteral(" --no-qt-system-tray --audio-language=en,de,en,en");
    QTest::newRow("method https") << Row{E1, false, 0, false, false, QStringLiteral("https")}
                                  << line(e1Url + tail) << newer;
    QTest::newRow("method HTTP in capitals")
        << Row{E1, false, 0, false, false, QStringLiteral("HTTP")} << line(e1Url + noCaching)
        << newer;
    QTest::newRow("method mmsh") << Row{E1, false, 0, false, false, QStringLiteral("mmsh")}
                                 << line(e1Url + noCaching + QStringLiteral(" :mms-caching=1200"))
                                 << newer;
    QTest::newRow("method udp") << Row{E2, false, 0, false, false, QStringLiteral("udp")}
                                << line(e2Url + noCaching + QStringLiteral(" :udp-caching=1200"))
                                << newer;
    QTest::newRow("method rtp") << Row{E2, false, 0, false, false, QStringLiteral("rtp")}
                                << line(e2Url + noCaching + QStringLiteral(" :rtp-caching=1200"))
                                << newer;
    QTest::newRow("method file") << Row{E2, false, 0, false, false, QStringLiteral("file")}
                                 << line(e2Url + noCaching) << newer;

    // Versions: the tray option and the start line's wording for each older case.
    const QString http = QStringLiteral("http");
    QTest::newRow("version empty, E1") << Row{E1, false, 0, false, false, http, QString()}
                                       << line(e1Url + oldTail) << older("< v0.8.6i");
    QTest::newRow("version 0.8.6i, E1 auth")
        << Row{E1, true, 0, false, false, http, QStringLiteral("0.8.6i")}
        << line(QStringLiteral("http://root:dream@192.168.0.20:31339/0,0064,0065,0066,0067") +
                oldTail)
        << older("< v0.8.6");
    QTest::newRow("version 0.8.6i, E1 auth transcode")
        << Row{E1, true, 0, true, false, http, QStringLiteral("0.8.6i")}
        << line(QStringLiteral("http://root:dream@192.168.0.20:31339/0,0064,0065,0066,0067 ") +
                DefaultTranscode + oldTail)
        << older("< v0.8.6i");
    QTest::newRow("version 0.8.6i, E1 transcode")
        << Row{E1, false, 0, true, false, http, QStringLiteral("0.8.6i")}
        << line(e1Url + QLatin1Char(' ') + DefaultTranscode + oldTail) << older("> v0.8.6i");
    QTest::newRow("version 0.8.6i, E2 auth")
        << Row{E2, true, 0, false, false, http, QStringLiteral("0.8.6i")}
        << line(QStringLiteral(
                    "http://root:dream@192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:") +
                oldTail)
        << older("< v0.9.0");
    QTest::newRow("version 0.8.6i, E2 auth transcode")
        << Row{E2, true, 0, true, false, http, QStringLiteral("0.8.6i")}
        << line(QStringLiteral(
                    "http://root:dream@192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0: ") +
                DefaultTranscode + oldTail)
        << older("< v0.9.0");
    QTest::newRow("version 0.8.6i, E2")
        << Row{E2, false, 0, false, false, http, QStringLiteral("0.8.6i")} << line(e2Url + oldTail)
        << older("< v0.8.6i");
    QTest::newRow("version 0.8.6i, E2 transcode")
        << Row{E2, false, 0, true, false, http, QStringLiteral("0.8.6i")}
        << line(e2Url + QLatin1Char(' ') + DefaultTranscode + oldTail) << older("> v0.8.6i");
    QTest::newRow("version 0.9.0") << Row{E1, false, 0, false, false, http, QStringLiteral("0.9.0")}
                                   << line(e1Url + tail) << newer;
    QTest::newRow("version 1.0.2")
        << Row{E2, true, 0, false, false, http, QStringLiteral("1.0.2")}
        << line(QStringLiteral(
                    "http://root:dream@192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:") +
                tail)
        << newer;

    // Languages: ISO 639-1 codes; an unknown name (lower case included) leaves its code empty.
    QTest::newRow("languages Spanish Polish Norwegian Danish")
        << Row{E1,
               false,
               0,
               false,
               false,
               http,
               QStringLiteral("3.0.24"),
               {QStringLiteral("Spanish"), QStringLiteral("Polish"), QStringLiteral("Norwegian"),
                QStringLiteral("Danish")}}
        << line(e1Url + QStringLiteral(
                            " --no-qt-system-tray --audio-language=es,pl,no,da :http-caching=1200"))
        << newer;
    QTest::newRow("languages French Italian Swedish and an unknown name")
        << Row{E1,
               false,
               0,
               false,
               false,
               http,
               QStringLiteral("3.0.24"),
               {QStringLiteral("French"), QStringLiteral("Italian"), QStringLiteral("Swedish"),
                QStringLiteral("english")}}
        << line(e1Url + QStringLiteral(
                            " --no-qt-system-tray --audio-language=fr,it,sv, :http-caching=1200"))
        << newer;
    QTest::newRow("languages all unknown")
        << Row{E2, false, 0, false, false, http, QStringLiteral("3.0.24"), {}}
        << line(e2Url +
                QStringLiteral(" --no-qt-system-tray --audio-language=,,, :http-caching=1200"))
        << newer;
}

void PlayerCommandLineTest::watchCommandLine()
{
    QFETCH(Row, row);
    QFETCH(QString, commandLine);
    QFETCH(QString, logLine);

    const PlayerInputs in = inputsOf(row);
    QCOMPARE(QStringList{playerProgram(QStringLiteral("/opt/vlc"))} + watchArguments(in),
             commandLine.split(QLatin1Char(' ')));
    QCOMPARE(watchStartLogLine(in), logLine);
}

void PlayerCommandLineTest::recordCommandLine_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("logLine");

    const QString E1 = QStringLiteral("Enigma1"), E2 = QStringLiteral("Enigma2"),
                  http = QStringLiteral("http");
    const QString sout = QStringLiteral(" :sout=#duplicate{dst=std{access=file,mux=ts,dst=\"/rec/"
                                        "Recording_Test_24092009_171305.ts\"}}");
    const QString tail =
        sout +
        QStringLiteral(" --no-qt-system-tray --audio-language=en,de,en,en :http-caching=1200");
    const QString oldTail =
        sout + QStringLiteral(" --audio-language=en,de,en,en :http-caching=1200");
    const QString newer = QStringLiteral("VLC Streaming/Recording started for VLC Player > v0.9.0");
    auto older = [](const char *which) -> QString {
        return QStringLiteral("VLC Streaming/Recording started for VLC Player ") +
               QLatin1String(which);
    };
    auto line = [](const QString &text) -> QString { return Program + QLatin1Char(' ') + text; };

    // The six receiver URL forms.
    QTest::newRow("E1 credentials without PCR")
        << Row{E1, true, 1}
        << line(QStringLiteral("http://root:dream@192.168.0.20:31339/0,0064,0065,0066") + tail)
        << newer;
    QTest::newRow("E1 credentials with PCR")
        << Row{E1, true, 0}
        << line(QStringLiteral("http://root:dream@192.168.0.20:31339/0,0064,0065,0066,0067") + tail)
        << newer;
    QTest::newRow("E1 without PCR")
        << Row{E1, false, 1}
        << line(QStringLiteral("http://192.168.0.20:31339/0,0064,0065,0066") + tail) << newer;
    QTest::newRow("E1 with PCR")
        << Row{E1, false, 0}
        << line(QStringLiteral("http://192.168.0.20:31339/0,0064,0065,0066,0067") + tail) << newer;
    QTest::newRow("E2 credentials")
        << Row{E2, true}
        << line(QStringLiteral(
                    "http://root:dream@192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:") +
                tail)
        << newer;
    QTest::newRow("E2")
        << Row{E2}
        << line(QStringLiteral("http://192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:") + tail)
        << newer;

    // A recording never transcodes and always asks for the audio PID.
    QTest::newRow("E1 transcode and no audio are ignored")
        << Row{E1, false, 0, true, true}
        << line(QStringLiteral("http://192.168.0.20:31339/0,0064,0065,0066,0067") + tail) << newer;

    QTest::newRow("HTTP in capitals has no caching")
        << Row{E2, false, 0, false, false, QStringLiteral("HTTP")}
        << line(QStringLiteral("http://192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:") + sout +
                QStringLiteral(" --no-qt-system-tray --audio-language=en,de,en,en"))
        << newer;
    QTest::newRow("mmsh")
        << Row{E2, false, 0, false, false, QStringLiteral("mmsh")}
        << line(QStringLiteral("http://192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:") + sout +
                QStringLiteral(
                    " --no-qt-system-tray --audio-language=en,de,en,en :mms-caching=1200"))
        << newer;

    QTest::newRow("version 0.8.6, E1 credentials")
        << Row{E1, true, 0, false, false, http, QStringLiteral("0.8.6")}
        << line(QStringLiteral("http://root:dream@192.168.0.20:31339/0,0064,0065,0066,0067") +
                oldTail)
        << older("< v0.8.6");
    QTest::newRow("version empty, E1")
        << Row{E1, false, 0, false, false, http, QString()}
        << line(QStringLiteral("http://192.168.0.20:31339/0,0064,0065,0066,0067") + oldTail)
        << older("< v0.8.6i");
    QTest::newRow("version 0.8.6i, E2 credentials")
        << Row{E2, true, 0, false, false, http, QStringLiteral("0.8.6i")}
        << line(QStringLiteral(
                    "http://root:dream@192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:") +
                oldTail)
        << older("< v0.8.6i");
    QTest::newRow("version 0.9.0")
        << Row{E2, false, 0, false, false, http, QStringLiteral("0.9.0")}
        << line(QStringLiteral("http://192.168.0.20:8001/1:0:1:6DCA:44D:1:C00000:0:0:0:") + tail)
        << newer;
}

void PlayerCommandLineTest::recordCommandLine()
{
    QFETCH(Row, row);
    QFETCH(QString, commandLine);
    QFETCH(QString, logLine);

    const PlayerInputs in = inputsOf(row);
    QCOMPARE(QStringList{playerProgram(QStringLiteral("/opt/vlc"))} + recordArguments(in),
             commandLine.split(QLatin1Char(' ')));
    QCOMPARE(recordStartLogLine(in), logLine);
}

void PlayerCommandLineTest::versionComparedAsText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("trayOption");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("0.8.6") << QStringLiteral("0.8.6") << false;
    QTest::newRow("0.8.6i") << QStringLiteral("0.8.6i") << false;
    QTest::newRow("0.9.0") << QStringLiteral("0.9.0") << true;
    QTest::newRow("0.9.10") << QStringLiteral("0.9.10") << true;
    QTest::newRow("1.0.2") << QStringLiteral("1.0.2") << true;
    QTest::newRow("3.0.24") << QStringLiteral("3.0.24") << true;
    // Text, not numbers: "0.10" sorts before "0.9".
    QTest::newRow("0.10.0") << QStringLiteral("0.10.0") << false;
}

void PlayerCommandLineTest::versionComparedAsText()
{
    QFETCH(QString, version);
    QFETCH(bool, trayOption);
    QCOMPARE(playerVersionHasTrayOption(version), trayOption);
}

void PlayerCommandLineTest::credentialsCannotMoveTheUrl_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userInfo");
    QTest::addColumn<bool>("secret"); // the address must not go on the command line
    QTest::newRow("plain") << QStringLiteral("root") << QStringLiteral("dream")
                           << QStringLiteral("root:dream") << true;
    QTest::newRow("empty") << QString() << QString() << QStringLiteral(":") << false;
    QTest::newRow("password only")
        << QString() << QStringLiteral("dream") << QStringLiteral(":dream") << true;
    QTest::newRow("user only") << QStringLiteral("root") << QString() << QStringLiteral("root:")
                               << true;
    QTest::newRow("at sign and slash")
        << QStringLiteral("root") << QStringLiteral("evil.example@x/y")
        << QStringLiteral("root:evil.example%40x%2Fy") << true;
    QTest::newRow("colon, hash and question mark")
        << QStringLiteral("ad:min") << QStringLiteral("a#b?c")
        << QStringLiteral("ad%3Amin:a%23b%3Fc") << true;
    QTest::newRow("sub-delimiters stay as typed, as in the receiver requests")
        << QStringLiteral("root") << QStringLiteral("a!b$c&d") << QStringLiteral("root:a!b$c&d")
        << true;
    QTest::newRow("blank and non-ASCII") << QStringLiteral("us er") << QStringLiteral("pässword")
                                         << QStringLiteral("us%20er:p%C3%A4ssword") << true;
}

void PlayerCommandLineTest::credentialsCannotMoveTheUrl()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, userInfo);
    QFETCH(bool, secret);

    for (const QString &firmware : {QStringLiteral("Enigma1"), QStringLiteral("Enigma2")}) {
        PlayerInputs in = baseInputs(firmware);
        in.authentication = true;
        in.user = user;
        in.password = password;
        const QString url = watchArguments(in).value(0);
        QCOMPARE(url.section(QLatin1Char('@'), 0, 0), QStringLiteral("http://") + userInfo);
        QCOMPARE(recordArguments(in).value(0), url);

        const QUrl parsed(url, QUrl::StrictMode);
        QVERIFY2(parsed.isValid(), qPrintable(parsed.errorString()));
        QCOMPARE(parsed.host(), QStringLiteral("192.168.0.20"));
        QCOMPARE(parsed.port(), in.port.toInt());
        QCOMPARE(parsed.userName(QUrl::FullyDecoded), user);
        QCOMPARE(parsed.password(QUrl::FullyDecoded), password);
        QCOMPARE(streamUrlHasCredentials(url), secret);
        in.authentication = false;
        QVERIFY(!streamUrlHasCredentials(watchArguments(in).value(0)));
    }
}

void PlayerCommandLineTest::credentialsFoundInAnyAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("secret");
    QTest::newRow("Enigma2") << QStringLiteral("http://root:pw@192.168.0.20:8001/1:0:1:6DCA:")
                             << true;
    QTest::newRow("Enigma1") << QStringLiteral("http://root:pw@192.168.0.20:31339/0,0064,0065")
                             << true;
    QTest::newRow("no credentials")
        << QStringLiteral("http://192.168.0.20:8001/1:0:1:6DCA:") << false;
    QTest::newRow("empty credentials")
        << QStringLiteral("http://:@192.168.0.20:8001/1:0:1:6DCA:") << false;
    // Addresses and ports as typed, however odd: the password in front of them is still found.
    QTest::newRow("address with a blank")
        << QStringLiteral("http://root:pw@192.168.0.20 :8001/1:0:1:") << true;
    QTest::newRow("address with a bracket")
        << QStringLiteral("http://root:pw@[dream:8001/1:0:1:") << true;
    QTest::newRow("port with a letter")
        << QStringLiteral("http://root:pw@192.168.0.20:80O1/1:0:1:") << true;
    QTest::newRow("port with a blank")
        << QStringLiteral("http://root:pw@192.168.0.20:8001 /1:0:1:") << true;
    QTest::newRow("no path") << QStringLiteral("http://root:pw@dream:") << true;
    QTest::newRow("at sign in the path only")
        << QStringLiteral("http://192.168.0.20:8001/1:0:1:@x") << false;
}

void PlayerCommandLineTest::credentialsFoundInAnyAddress()
{
    QFETCH(QString, url);
    QTEST(streamUrlHasCredentials(url), "secret");
}

void PlayerCommandLineTest::optionWithBlanksStaysOneArgument()
{
    // A folder with blanks and an empty PID set: each piece stays whole, nothing splits.
    PlayerInputs in = baseInputs(QStringLiteral("Enigma1"));
    in.videoPid.clear();
    in.audioPid.clear();
    in.pmtPid.clear();
    in.pcrPid.clear();
    in.recordSout =
        recordSout(QStringLiteral("/home/me/My Videos/"), QStringLiteral("Das Erste HD"),
                   QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    const QStringList arguments = recordArguments(in);
    QCOMPARE(
        arguments,
        (QStringList{QStringLiteral("http://192.168.0.20:31339/0,,,,"),
                     QStringLiteral(":sout=#duplicate{dst=std{access=file,mux=ts,dst=\"/home/me/My "
                                    "Videos/Recording_Das Erste HD_02012024_030405.ts\"}}"),
                     QStringLiteral("--no-qt-system-tray"),
                     QStringLiteral("--audio-language=en,de,en,en"),
                     QStringLiteral(":http-caching=1200")}));

    // An empty caching value still names the option; an empty option gives no argument at all.
    in.cachingValue.clear();
    QCOMPARE(recordArguments(in).last(), QStringLiteral(":http-caching="));
    in.outputMethod = QStringLiteral("file");
    QCOMPARE(recordArguments(in).last(), QStringLiteral("--audio-language=en,de,en,en"));
}

void PlayerCommandLineTest::unknownFirmwareStartsNothing()
{
    for (const QString &firmware :
         {QStringLiteral("Choose"), QStringLiteral("enigma2"), QString()}) {
        const PlayerInputs in = baseInputs(firmware);
        QVERIFY(watchArguments(in).isEmpty());
        QVERIFY(recordArguments(in).isEmpty());
    }
}

QTEST_APPLESS_MAIN(PlayerCommandLineTest)
#include "test_player_command_line.moc"
