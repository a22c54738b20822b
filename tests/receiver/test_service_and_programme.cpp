// The current service, the stream PIDs and the now/next programmes read from their pages.
#include "ReceiverFixtures.h"
#include "receiver/PowerState.h"
#include "receiver/ProgrammeInfo.h"
#include "receiver/ServiceInfo.h"

#include <QTest>

using Reference = std::optional<QString>;
// The optional types are registered so that addColumn and QFETCH can carry them through QVariant.
// An empty optional means nothing was read, which is not the same as a value that was read and is
// empty.
Q_DECLARE_METATYPE(Reference)
using Standby = std::optional<bool>;
Q_DECLARE_METATYPE(Standby)
using OptionalPanel = std::optional<ProgrammeInfo::Panel>;
Q_DECLARE_METATYPE(OptionalPanel)
Q_DECLARE_METATYPE(ServiceInfo::StreamPids)

namespace {
// What a programme page without a next programme gives panel 6: empty text, no tool tip.
const OptionalPanel Emptied = ProgrammeInfo::Panel{};

// Builds an Enigma2 programme panel whose tool tip differs from its text: the title, " - " and the
// start value.
OptionalPanel panel(const QString &text, const QString &toolTip)
{
    return ProgrammeInfo::Panel{text, toolTip};
}
// Builds a panel whose tool tip repeats its text, as every Enigma1 panel and every channel panel
// in these rows expects.
OptionalPanel panel(const QString &text)
{
    return ProgrammeInfo::Panel{text, text};
}
} // namespace

namespace QTest {
// QCOMPARE prints mismatched values through QTest::toString. QTest frees the returned string with
// delete[], so it must be a qstrdup copy.
template <> char *toString(const ServiceInfo::StreamPids &pids)
{
    return qstrdup(qPrintable(
        QStringLiteral("V=%1 A=%2 PCR=%3 PMT=%4").arg(pids.video, pids.audio, pids.pcr, pids.pmt)));
}
// Prints an absent panel as "(none)" and an emptied one as "[ | ]", so a failure shows which of
// the two the reader gave.
template <> char *toString(const OptionalPanel &p)
{
    return qstrdup(p ? qPrintable(QStringLiteral("[%1 | %2]").arg(p->text, p->toolTip)) : "(none)");
}
} // namespace QTest

class TestServiceAndProgramme : public QObject
{
    Q_OBJECT

private slots:
    // With no element the result is an absent optional. An opening tag without its closing tag
    // still counts as found and gives empty text. Tag names match in any letter case, and with
    // several references on the page the first one wins.
    void currentServiceReference_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Reference>("expected");
        QTest::newRow("first of the service and its sub-services")
            << PageText::decodeUtf8(fixtureBytes("e2_owif_subservices.xml"))
            << Reference(QStringLiteral("1:0:19:6EAC:3FD:1:C00000:0:0:0:"));
        QTest::newRow("no element")
            << QStringLiteral("<e2servicelist></e2servicelist>") << Reference();
        QTest::newRow("closing tag missing gives empty text")
            << QStringLiteral("<e2servicereference>1:0:1:") << Reference(QString());
        QTest::newRow("tag in another letter case")
            << QStringLiteral("<E2ServiceReference>1:0:1:A:</E2SERVICEREFERENCE>")
            << Reference(QStringLiteral("1:0:1:A:"));
    }
    void currentServiceReference()
    {
        QFETCH(QString, page);
        QFETCH(Reference, expected);
        QCOMPARE(ServiceInfo::currentServiceReference(page), expected);
    }

    // Each PID is four characters read after its label. A missing label falls back to a fixed
    // position from the start of the page. A value cut short by the end of the page comes back
    // shorter or empty, never as a failure.
    void streamPids_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<ServiceInfo::StreamPids>("expected");
        using P = ServiceInfo::StreamPids;
        QTest::newRow("TV") << PageText::asBytes(fixtureBytes("e1_streaminfo.html"))
                            << P{QStringLiteral("0258"), QStringLiteral("0259"),
                                 QStringLiteral("0258"), QStringLiteral("0064")};
        // The radio page writes "ffff" for the missing video PID, and it comes back unchanged.
        QTest::newRow("radio without video")
            << PageText::asBytes(fixtureBytes("e1_streaminfo_radio.html"))
            << P{QStringLiteral("ffff"), QStringLiteral("0672"), QStringLiteral("0672"),
                 QStringLiteral("0671")};
        QTest::newRow("older firmware with lower-case labels")
            << PageText::asBytes(fixtureBytes("e1_streaminfo_legacy.html"))
            << P{QStringLiteral("0258"), QStringLiteral("0259"), QStringLiteral("0258"),
                 QStringLiteral("0064")};
        // Only the VPID label is present, so video is read after it as "00a3". The other three use
        // fixed zero-based indexes: audio from 17 gives ">00a", PCR from 19 gives "0a3 ", and PMT
        // from 16 gives "d>00".
        QTest::newRow("cells as in the example")
            << QStringLiteral("<td>VPID:</td><td>00a3 ...")
            << P{QStringLiteral("00a3"), QStringLiteral(">00a"), QStringLiteral("0a3 "),
                 QStringLiteral("d>00")};
        // Missing labels read at their fixed offsets from the top: 18, 18, 20 and 17.
        QTest::newRow("no labels") << QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz")
                                   << P{QStringLiteral("hijk"), QStringLiteral("hijk"),
                                        QStringLiteral("jklm"), QStringLiteral("ghij")};
        // An empty page gives four empty strings.
        QTest::newRow("empty page") << QString() << P{};
        // The page is 19 characters long. The PMT label is found and "01" follows it. Video and
        // audio fall back to index 17 and get only the two characters left, "01". PCR starts at
        // index 19, the end, so it is empty.
        QTest::newRow("value cut by the end of the page")
            << QStringLiteral("<td>PMT:</td><td>01")
            << P{QStringLiteral("01"), QStringLiteral("01"), QString(), QStringLiteral("01")};
    }
    void streamPids()
    {
        QFETCH(QString, page);
        QFETCH(ServiceInfo::StreamPids, expected);
        QCOMPARE(ServiceInfo::streamPids(page), expected);
    }

    // "/web/powerstate" as both web interfaces write it: the value with a line break and tabs
    // around it, on different sides.
    void powerState_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Standby>("inStandby");
        const QString head = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2powerstate>\n\t<e2instandby>");
        const QString tail = QStringLiteral("</e2instandby>\n</e2powerstate>\n");
        QTest::newRow("OpenWebif, awake") << head + "\nfalse\t" + tail << Standby(false);
        QTest::newRow("OpenWebif, in standby") << head + "\ntrue\t" + tail << Standby(true);
        QTest::newRow("WebInterface, awake") << head + "false\n\t" + tail << Standby(false);
        QTest::newRow("WebInterface, in standby") << head + "true\n\t" + tail << Standby(true);
        // The value matches in any letter case, so "True" reads as standby.
        QTest::newRow("capitalised") << head + "True" + tail << Standby(true);
        QTest::newRow("empty value") << head + tail << Standby();
        // Only a lone true or false counts. "1", two words, an unclosed element, another kind of
        // page or an error page all give an absent optional, never a guess.
        QTest::newRow("another value") << head + "\n1\t" + tail << Standby();
        QTest::newRow("more than the value") << head + "true false" + tail << Standby();
        QTest::newRow("not closed") << head + "\ntrue\t" << Standby();
        QTest::newRow("no state element")
            << QStringLiteral("<e2simplexmlresult><e2state>True</e2state></e2simplexmlresult>")
            << Standby();
        QTest::newRow("error page") << QStringLiteral("<html>404 Not Found</html>") << Standby();
    }
    void powerState()
    {
        QFETCH(QString, page);
        QFETCH(Standby, inStandby);
        QCOMPARE(PowerState::inStandby(page), inStandby);
    }

    // The channel comes from the h2 heading. Now and next come from the first and second B items,
    // and any third item is ignored.
    void enigma1Programmes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<OptionalPanel>("channel");
        QTest::addColumn<OptionalPanel>("now");
        QTest::addColumn<OptionalPanel>("next");
        QTest::newRow("pda page: heading, then the first two of three bold items")
            << decodedFixture("e1_pda.html") << panel(QStringLiteral("WDR K\u00f6ln"))
            << panel(QStringLiteral("Lokalzeit aus K\u00f6ln"))
            << panel(QStringLiteral("Tagesschau"));
        // Tags match in any letter case. With a single bold item, next becomes an empty panel
        // rather than staying absent.
        QTest::newRow("lower-case tags")
            << QStringLiteral("<h2>ZDF</h2><b>heute</b>") << panel(QStringLiteral("ZDF"))
            << panel(QStringLiteral("heute")) << Emptied;
        QTest::newRow("channel without programmes: the next one is emptied")
            << QStringLiteral("<h2>ZDF</h2>") << panel(QStringLiteral("ZDF")) << OptionalPanel()
            << Emptied;
        // Enigma1 text keeps named and numeric entities exactly as the page writes them.
        QTest::newRow("entities are not decoded on Enigma1")
            << QStringLiteral("<h2>A&lt;B</h2><B>x &quot;y&quot;</B><B>&#233;</B>")
            << panel(QStringLiteral("A&lt;B")) << panel(QStringLiteral("x &quot;y&quot;"))
            << panel(QStringLiteral("&#233;"));
        // Without a heading or bold item, all three stay absent. Next is emptied only in rows
        // whose page has at least one marker.
        QTest::newRow("no markers") << QStringLiteral("<html></html>") << OptionalPanel()
                                    << OptionalPanel() << OptionalPanel();
        // An empty bold item gives a present panel with empty text, unlike a missing one, which
        // stays absent.
        QTest::newRow("empty bold item without programme guide")
            << QStringLiteral("<h2>ZDF</h2><B></B>") << panel(QStringLiteral("ZDF"))
            << panel(QString()) << Emptied;
        // A missing closing marker shows empty text, never a value read before it.
        QTest::newRow("closing marker missing")
            << QStringLiteral("<h2>ZDF</h2><B>heute") << panel(QStringLiteral("ZDF"))
            << panel(QString()) << Emptied;
    }
    void enigma1Programmes()
    {
        QFETCH(QString, page);
        QFETCH(OptionalPanel, channel);
        QFETCH(OptionalPanel, now);
        QFETCH(OptionalPanel, next);
        const ProgrammeInfo::NowNext read = ProgrammeInfo::enigma1(page);
        QCOMPARE(read.channel, channel);
        QCOMPARE(read.now, now);
        QCOMPARE(read.next, next);
    }

    // The service name and event titles have named entities and numeric character references
    // decoded. Each tool tip is the title, " - " and the event start as the page writes it.
    void enigma2Programmes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<OptionalPanel>("channel");
        QTest::addColumn<OptionalPanel>("now");
        QTest::addColumn<OptionalPanel>("next");
        const OptionalPanel wdr = panel(QStringLiteral("WDR HD K\u00f6ln"));
        const OptionalPanel now = panel(QStringLiteral("Lokalzeit aus K\u00f6ln"),
                                        QStringLiteral("Lokalzeit aus K\u00f6ln - 1731698400"));
        const OptionalPanel next =
            panel(QStringLiteral("Wundersch\u00f6n! Die Eifel"),
                  QStringLiteral("Wundersch\u00f6n! Die Eifel - 1731700200"));
        // Both web interfaces' fixtures must give the same three panels.
        QTest::newRow("OpenWebif")
            << decodedFixture("e2_owif_getcurrent.xml") << wdr << now << next;
        QTest::newRow("WebInterface")
            << decodedFixture("e2_webif_getcurrent.xml") << wdr << now << next;
        // The newer web interface escapes the current service's name twice; the name is what
        // the receiver shows. The page has one event: the next programme is emptied.
        QTest::newRow("doubly escaped service name, one event")
            << decodedFixture("e2_owif_getcurrent_double_escaped.xml")
            << panel(QStringLiteral("Sky Sport & Co"))
            << panel(QStringLiteral("Fu\u00dfball & mehr"),
                     QStringLiteral("Fu\u00dfball & mehr - 1731698400"))
            << Emptied;
        // Here &#8211; becomes an en dash, &#xFC; becomes ü and &apos; becomes an apostrophe. The
        // start "&#49;" is not decoded and appears as written in the next tool tip.
        QTest::newRow("entities and character references in the name and the titles")
            << QStringLiteral("<e2servicename>&lt;n/a&gt;</e2servicename>"
                              "<e2eventname>&quot;Tatort&quot; &#8211; Bl&#xFC;cher</e2eventname>"
                              "<e2eventstart>1731698400</e2eventstart>"
                              "<e2eventname>Kids &apos;n&apos; Co &amp; mehr</e2eventname>"
                              "<e2eventstart>&#49;</e2eventstart>")
            << panel(QStringLiteral("<n/a>"))
            << panel(QStringLiteral("\"Tatort\" \u2013 Bl\u00fccher"),
                     QStringLiteral("\"Tatort\" \u2013 Bl\u00fccher - 1731698400"))
            << panel(QStringLiteral("Kids 'n' Co & mehr"),
                     QStringLiteral("Kids 'n' Co & mehr - &#49;"));
        // A later service name replaces an earlier one. A page that has names but no events still
        // empties next.
        QTest::newRow("two service names: the second stays")
            << QStringLiteral("<e2servicename>A</e2servicename><e2servicename>B</e2servicename>")
            << panel(QStringLiteral("B")) << OptionalPanel() << Emptied;
        // The start is not parsed as a number, so the fraction stays in the tool tip.
        QTest::newRow("start value used as it stands")
            << QStringLiteral(
                   "<e2eventname>X</e2eventname><e2eventstart>1731698400.25</e2eventstart>")
            << OptionalPanel() << panel(QStringLiteral("X"), QStringLiteral("X - 1731698400.25"))
            << Emptied;
        // A missing start leaves the tool tip ending in " - ". The following event still becomes
        // the next programme.
        QTest::newRow("event without start: the next event is still the next programme")
            << QStringLiteral("<e2event>xxxxxxxxxxxx<e2eventname>X</e2eventname></"
                              "e2event><e2event><e2eventname>Y</e2eventname></e2event>")
            << OptionalPanel() << panel(QStringLiteral("X"), QStringLiteral("X - "))
            << panel(QStringLiteral("Y"), QStringLiteral("Y - "));
        // A missing closing name tag gives empty title text, but the start is still read, so the
        // tool tip is " - 5".
        QTest::newRow("closing event name missing")
            << QStringLiteral(
                   "<e2servicename>A</e2servicename><e2eventname>X<e2eventstart>5</e2eventstart>")
            << panel(QStringLiteral("A")) << panel(QString(), QStringLiteral(" - 5")) << Emptied;
        // A page without any marker leaves all three panels absent.
        QTest::newRow("no markers")
            << QStringLiteral("random") << OptionalPanel() << OptionalPanel() << OptionalPanel();
    }
    void enigma2Programmes()
    {
        QFETCH(QString, page);
        QFETCH(OptionalPanel, channel);
        QFETCH(OptionalPanel, now);
        QFETCH(OptionalPanel, next);
        const ProgrammeInfo::NowNext read = ProgrammeInfo::enigma2(page);
        QCOMPARE(read.channel, channel);
        QCOMPARE(read.now, now);
        QCOMPARE(read.next, next);
    }
};

// No application object is created; these tests call only the static readers.
QTEST_APPLESS_MAIN(TestServiceAndProgramme)
#include "test_service_and_programme.moc"
