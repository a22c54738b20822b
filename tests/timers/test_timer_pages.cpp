// The receiver's timer pages read into timers, its answers into plain outcomes (conflicts with
// the timers they name, in both web interfaces' words), and the requests with every value
// encoded whole.
#include "timers/TimerAnswer.h"
#include "timers/TimerList.h"
#include "timers/TimerRequests.h"

#include <QTest>
#include <QUrlQuery>

namespace {

// One <e2timer> as the newer web interface writes it (the fields this program reads, and some
// it does not).
QByteArray timerXml(const QByteArray &name, const QByteArray &begin, const QByteArray &state,
                    const QByteArray &disabled = "0", const QByteArray &repeated = "0")
{
    // Only the name, begin, state, disabled flag and repeat value vary; every timer built here
    // shares the other fields, so tests compare channel, description and end against the values in
    // this string. The name is pasted in unchanged, so a caller must pass it already escaped for
    // XML, as Show does with "&amp;".
    return "\t<e2timer>\n\t\t<e2servicereference>1:0:19:2B66:3F3:1:C00000:0:0:0:"
           "</e2servicereference>\n\t\t<e2servicename>ZDF HD</e2servicename>\n"
           "\t\t<e2eit>40765</e2eit>\n\t\t<e2name>" +
           name +
           "</e2name>\n\t\t<e2description>Mit Oliver Welke</e2description>\n"
           "\t\t<e2descriptionextended></e2descriptionextended>\n\t\t<e2disabled>" +
           disabled + "</e2disabled>\n\t\t<e2timebegin>" + begin +
           "</e2timebegin>\n\t\t<e2timeend>1731708300</e2timeend>\n"
           "\t\t<e2justplay>0</e2justplay>\n\t\t<e2afterevent>3</e2afterevent>\n"
           "\t\t<e2logentries>[(1731697650, 15, 'record time changed')]</e2logentries>\n"
           "\t\t<e2filename></e2filename>\n\t\t<e2nextactivation></e2nextactivation>\n"
           "\t\t<e2state>" +
           state + "</e2state>\n\t\t<e2repeated>" + repeated +
           "</e2repeated>\n\t\t<e2toggledisabled>1</e2toggledisabled>\n\t</e2timer>\n";
}

QByteArray listPage(const QByteArray &timers)
{
    // With an empty argument the page is a complete list holding no timers; timersAreRead uses
    // this to check that such a list reads as present but empty.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2timerlist>\n" + timers +
           "</e2timerlist>\n";
}

// The same state and text come back in two whitespace shapes: the older shape adds a newline after
// the declaration and after the closing tag, and a tab before the closing tag's line. Each outcome
// row runs in both, so the reader has to get identical results regardless of that surrounding
// whitespace.
QByteArray answerPage(const QByteArray &state, const QByteArray &text, bool older)
{
    // The older web interface's blank line and tab.
    const QByteArray lead = older ? "\n" : "";
    const QByteArray tail = older ? "\t" : "";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + lead +
           "<e2simplexmlresult>\n\t<e2state>" + state + "</e2state>\n\t<e2statetext>" + text +
           "</e2statetext>" + tail + "\n</e2simplexmlresult>\n" + lead;
}

// Show's name holds an escaped ampersand, which the reader must turn back into "&". Done differs
// from Show in every varying field (state 3, disabled 1, repeat 31), so both values of each field
// are read.
const QByteArray Show = timerXml("heute-show &amp; mehr", "1731706020", "0");
const QByteArray Done = timerXml("Tagesschau", "1731610620", "3", "1", "31");

// QString::section with only a start field returns everything after the first '?', so the path is
// dropped; a request with no '?' gives an empty query.
QUrlQuery queryOf(const QString &request)
{
    return QUrlQuery(request.section(QLatin1Char('?'), 1));
}

} // namespace

// The cases here only parse pages and build request strings; no receiver or network is involved.
class TestTimerPages : public QObject
{
    Q_OBJECT

private slots:
    void timersAreRead()
    {
        // Show comes first, so row 0 is the waiting timer and row 1 the finished, disabled one.
        const auto timers = TimerList::read(listPage(Show + Done));
        QVERIFY(timers);
        QCOMPARE(timers->size(), 2);
        const ReceiverTimer &t = timers->at(0);
        QCOMPARE(t.reference, QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:"));
        QCOMPARE(t.channelName, QStringLiteral("ZDF HD"));
        QCOMPARE(t.name, QStringLiteral("heute-show & mehr"));
        QCOMPARE(t.description, QStringLiteral("Mit Oliver Welke"));
        QCOMPARE(t.begin, 1731706020);
        QCOMPARE(t.end, 1731708300);
        // The page's state "0" has to read as Waiting, and Done's "3" as Done.
        QCOMPARE(t.state, int(ReceiverTimer::Waiting));
        QVERIFY(!t.disabled);
        QCOMPARE(timers->at(1).state, int(ReceiverTimer::Done));
        QVERIFY(timers->at(1).disabled);
        QCOMPARE(timers->at(1).repeated, 31);

        // A list with no timers gives a present, empty result; only broken pages give no result.
        const auto none = TimerList::read(listPage({}));
        QVERIFY(none);
        QVERIFY(none->isEmpty());
    }

    // A page that is not a whole list gives nothing, so the window keeps what it showed.
    void badListsGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("page");
        const QByteArray whole = listPage(Show + Done);
        QTest::newRow("empty") << QByteArray();
        // The page ends inside the second timer's name element, so the list and that timer are
        // both unclosed.
        QTest::newRow("cut inside a timer") << whole.left(whole.indexOf("Tagesschau"));
        // The page stops where a timer element begins, so the closing e2timerlist tag is missing.
        QTest::newRow("cut between timers") << whole.left(whole.indexOf("\t<e2timer>", 10));
        QTest::newRow("an error page")
            << QByteArray("<html><body><h1>Not Found</h1></body></html>");
        // A single timer whose begin is not a number makes the whole read give nothing, not a list
        // without that timer.
        QTest::newRow("a timer without begin")
            << listPage(QByteArray(Show).replace("1731706020", "None"));
    }
    void badListsGiveNothing()
    {
        QFETCH(QByteArray, page);
        // The read result converts to false when no list could be taken from the page.
        QVERIFY(!TimerList::read(page));
    }

    void answersAreRead_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("understood");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("conflicting");
        // Each of these rows is added once for each web interface, so the row names carry the
        // interface.
        for (const bool older : {false, true}) {
            const char *web = older ? "older" : "newer";
            QTest::addRow("%s: added", web)
                << answerPage("True", "Timer 'heute-show' added", older) << true << true
                << "Timer 'heute-show' added" << QStringList();
            // "False" counts as understood but not done; the receiver's text is passed through
            // unchanged.
            QTest::addRow("%s: no match", web)
                << answerPage("False", "No matching Timer found", older) << true << false
                << "No matching Timer found" << QStringList();
        }
        // The text after "detected! " is split at " / " into the names of the conflicting timers,
        // in their order.
        QTest::newRow("newer: conflict")
            << answerPage("False",
                          "Conflicting Timer(s) detected! Der Sommer nach dem Abitur / heute-show",
                          false)
            << true << false
            << "Conflicting Timer(s) detected! Der Sommer nach dem Abitur / heute-show"
            << QStringList{"Der Sommer nach dem Abitur", "heute-show"};
        // In the older interface's text the first name is empty (two blanks, then " / "), and it
        // is dropped. The escaped ampersand comes out as "&" in both the text and the names.
        QTest::newRow("older: conflict, three names with an escaped one")
            << answerPage("False",
                          "Conflicting Timer(s) detected!  / Talk / A &amp; B / heute-show", true)
            << true << false << "Conflicting Timer(s) detected!  / Talk / A & B / heute-show"
            << QStringList{"Talk", "A & B", "heute-show"};
        const QByteArray whole = answerPage("True", "Timer 'x' added", false);
        // Removing the last 10 bytes cuts into the closing e2simplexmlresult tag, so nothing
        // counts as understood and the text stays empty.
        QTest::newRow("cut") << whole.left(whole.size() - 10) << false << false << QString()
                             << QStringList();
        QTest::newRow("empty") << QByteArray() << false << false << QString() << QStringList();
        // Without an e2state element the answer is not understood, and the status text that is
        // present is not reported either.
        QTest::newRow("no state")
            << QByteArray("<e2simplexmlresult><e2statetext>x</e2statetext></e2simplexmlresult>")
            << false << false << QString() << QStringList();
    }
    void answersAreRead()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, understood);
        QFETCH(bool, done);
        QFETCH(QString, text);
        QFETCH(QStringList, conflicting);
        // TimerAnswer::read always returns a value; whether the page could be used shows only in
        // `understood`.
        const TimerAnswer answer = TimerAnswer::read(page);
        QCOMPARE(answer.understood, understood);
        QCOMPARE(answer.done, done);
        QCOMPARE(answer.text, text);
        QCOMPARE(answer.conflicting, conflicting);
    }

    // Names with "&", "#", "=" and blanks stay one value each; the change names the timer as
    // it was and sends back what it does not change.
    void requestsKeepEachValueWhole()
    {
        const QString reference = QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:");
        // Unencoded, the "&", "#", "=" and blanks would each split or cut the query, so the name
        // only comes back whole if every character is encoded.
        const QString add =
            TimerRequests::add(reference, 1000, 2000, QStringLiteral("Tom & Jerry #1 = gut"));
        QVERIFY(add.startsWith(QStringLiteral("/web/timeradd?")));
        QCOMPARE(queryOf(add).queryItemValue("name", QUrl::FullyDecoded),
                 QStringLiteral("Tom & Jerry #1 = gut"));
        QCOMPARE(queryOf(add).queryItemValue("sRef", QUrl::FullyDecoded), reference);
        // Begin and end are plain digits, so the default decoding is enough for them.
        QCOMPARE(queryOf(add).queryItemValue("begin"), QStringLiteral("1000"));
        QCOMPARE(queryOf(add).queryItemValue("end"), QStringLiteral("2000"));

        // The whole string is compared: the colons of the reference come out as "%3A", so the
        // reference is encoded completely and not only where a query requires it.
        QCOMPARE(TimerRequests::addForEvent(reference, 40765),
                 QStringLiteral("/web/timeraddbyeventid?sRef=1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000"
                                "%3A0%3A0%3A0%3A&eventid=40765"));

        // Every field is given a distinct value so that the change request can be seen sending
        // each unchanged field back as it was.
        ReceiverTimer t;
        t.reference = reference;
        t.name = QStringLiteral("A&B");
        t.description = QStringLiteral("x=y");
        t.begin = 10;
        t.end = 20;
        t.repeated = 31;
        t.justPlay = 1;
        t.afterEvent = 2;
        const QUrlQuery change = queryOf(TimerRequests::setDisabled(t, true));
        QCOMPARE(change.queryItemValue("disabled"), QStringLiteral("1"));
        QCOMPARE(change.queryItemValue("name", QUrl::FullyDecoded), QStringLiteral("A&B"));
        QCOMPARE(change.queryItemValue("description", QUrl::FullyDecoded), QStringLiteral("x=y"));
        // The old and the new begin and end both stay 10 and 20, because only the disabled flag
        // changes.
        for (const char *kept : {"beginOld", "begin"})
            QCOMPARE(change.queryItemValue(kept), QStringLiteral("10"));
        for (const char *kept : {"endOld", "end"})
            QCOMPARE(change.queryItemValue(kept), QStringLiteral("20"));
        QCOMPARE(change.queryItemValue("channelOld", QUrl::FullyDecoded), reference);
        QCOMPARE(change.queryItemValue("repeated"), QStringLiteral("31"));
        QCOMPARE(change.queryItemValue("justplay"), QStringLiteral("1"));
        QCOMPARE(change.queryItemValue("afterevent"), QStringLiteral("2"));
        QCOMPARE(queryOf(TimerRequests::setDisabled(t, false)).queryItemValue("disabled"),
                 QStringLiteral("0"));

        // A removal names the timer by its reference, begin and end only.
        const QUrlQuery remove = queryOf(TimerRequests::remove(t));
        QCOMPARE(remove.queryItemValue("sRef", QUrl::FullyDecoded), reference);
        QCOMPARE(remove.queryItemValue("begin"), QStringLiteral("10"));
        QCOMPARE(remove.queryItemValue("end"), QStringLiteral("20"));
    }
};

// QTEST_GUILESS_MAIN is enough because nothing here creates a widget.
QTEST_GUILESS_MAIN(TestTimerPages)
#include "test_timer_pages.moc"
