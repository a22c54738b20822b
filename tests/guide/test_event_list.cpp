// The programme lists of both Enigma2 web interfaces read into events: fields, entries without
// programme, escapes, and pages that are cut, empty or not a list at all.
#include "guide/EventList.h"

#include <QTest>

namespace {

// One <e2event> as the newer web interface writes it.
QByteArray eventXml(const QByteArray &start, const QByteArray &duration, const QByteArray &title,
                    const QByteArray &reference, const QByteArray &name)
{
    return "\t<e2event>\n\t\t<e2eventid>4711</e2eventid>\n\t\t<e2eventstart>" + start +
           "</e2eventstart>\n\t\t<e2eventduration>" + duration +
           "</e2eventduration>\n\t\t<e2eventcurrenttime>None</e2eventcurrenttime>\n"
           "\t\t<e2eventtitle>" +
           title + "</e2eventtitle>\n\t\t<e2eventdescription>Krimi</e2eventdescription>\n" +
           "\t\t<e2eventdescriptionextended>Folge 1 &amp; 2</e2eventdescriptionextended>\n" +
           "\t\t<e2eventservicereference>" + reference +
           "</e2eventservicereference>\n\t\t<e2eventservicename>" + name +
           "</e2eventservicename>\n\t\t<e2eventgenre id=\"0\"></e2eventgenre>\n\t</e2event>\n";
}

QByteArray page(const QByteArray &events)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2eventlist>\n" + events +
           "</e2eventlist>\n";
}

const QByteArray Tatort = eventXml("1731697200", "5400", "Tatort: Sch\xc3\xb6ne &lt;Bescherung&gt;",
                                   "1:0:19:283D:3FB:1:C00000:0:0:0:", "Das Erste HD");
const QByteArray Marker =
    eventXml("None", "None", "None", "1:64:1:0:0:0:0:0:0:0::--- News ---", "--- News ---");
const QByteArray Cut = eventXml("1731700000", "900", "A&amp;T Spezial",
                                "1:0:16:94:251C:D5:820000:0:0:0:", "CineStar A&amp;T");

} // namespace

class TestEventList : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAreReadAndDecoded()
    {
        const QList<ProgrammeEvent> events = EventList::read(page(Tatort + Marker + Cut));
        QCOMPARE(events.size(), 3);
        const ProgrammeEvent &e = events.at(0);
        QVERIFY(e.hasProgramme);
        QCOMPARE(e.start, 1731697200);
        QCOMPARE(e.end(), 1731697200 + 5400);
        QCOMPARE(e.title, QStringLiteral("Tatort: Schöne <Bescherung>"));
        QCOMPARE(e.description, QStringLiteral("Krimi"));
        QCOMPARE(e.extendedDescription, QStringLiteral("Folge 1 & 2"));
        QCOMPARE(e.reference, QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:"));
        QCOMPARE(e.channelName, QStringLiteral("Das Erste HD"));
        QCOMPARE(e.id, 4711); // what a timer on the receiver is made from
        QVERIFY(e.isRunningAt(1731697200));
        QVERIFY(!e.isRunningAt(1731697200 + 5400));
        // A marker's entry reads "None" everywhere: no programme, no running time.
        QVERIFY(!events.at(1).hasProgramme);
        QVERIFY(!events.at(1).isRunningAt(0));
        QCOMPARE(events.at(1).title, QString());
        QCOMPARE(events.at(1).id, -1);
        QCOMPARE(events.at(1).channelName, QStringLiteral("--- News ---"));
        QCOMPARE(events.at(2).channelName, QStringLiteral("CineStar A&T"));
    }

    // What the channel list shows beside the channels: reference, times and title, the
    // descriptions and the channel's name left unread.
    void briefFieldsLeaveTheDescriptionsOut()
    {
        const QList<ProgrammeEvent> events =
            EventList::read(page(Tatort + Marker), EventList::Fields::Brief);
        QCOMPARE(events.size(), 2);
        const ProgrammeEvent &e = events.at(0);
        QVERIFY(e.hasProgramme);
        QCOMPARE(e.start, 1731697200);
        QCOMPARE(e.durationSeconds, 5400);
        QCOMPARE(e.title, QStringLiteral("Tatort: Schöne <Bescherung>"));
        QCOMPARE(e.reference, QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:"));
        QVERIFY(e.description.isEmpty() && e.extendedDescription.isEmpty());
        QVERIFY(e.channelName.isEmpty());
        QVERIFY(!events.at(1).hasProgramme);
        QCOMPARE(events.at(1).reference, QStringLiteral("1:64:1:0:0:0:0:0:0:0::--- News ---"));
    }

    // A page read as it arrives, in pieces cut anywhere (inside a tag, a value, a character's
    // bytes): the whole events of what has come, then the rest, give the events of the page.
    void aPageReadInPiecesGivesItsEvents_data()
    {
        QTest::addColumn<int>("pieceSize");
        for (const int size : {1, 7, 64, 500, 100000})
            QTest::addRow("pieces of %d bytes", size) << size;
    }
    void aPageReadInPiecesGivesItsEvents()
    {
        QFETCH(int, pieceSize);
        const QByteArray whole = page(Tatort + Marker + Cut + Tatort);
        QByteArray unread;
        QList<ProgrammeEvent> events;
        for (qsizetype at = 0; at < whole.size(); at += pieceSize) {
            unread += whole.mid(at, pieceSize);
            const qsizetype end = EventList::endOfWholeEvents(unread);
            QVERIFY(end == 0 || unread.first(end).endsWith("</e2event>"));
            events += EventList::read(QByteArrayView(unread).first(end));
            unread.remove(0, end);
        }
        events += EventList::read(unread);
        const QList<ProgrammeEvent> expected = EventList::read(whole);
        QCOMPARE(events.size(), 4);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(events.at(i).title, expected.at(i).title);
            QCOMPARE(events.at(i).reference, expected.at(i).reference);
            QCOMPARE(events.at(i).start, expected.at(i).start);
            QCOMPARE(events.at(i).hasProgramme, expected.at(i).hasProgramme);
        }
    }

    void theOlderWebInterfacesLayout()
    {
        // Blank lines between the entries, an empty current time, no genre.
        QByteArray older = Tatort;
        older.replace("<e2eventcurrenttime>None</e2eventcurrenttime>", "<e2eventcurrenttime/>");
        older.replace("\t\t<e2eventgenre id=\"0\"></e2eventgenre>\n", "");
        const QList<ProgrammeEvent> events = EventList::read(page("\t\n" + older + "\t\n"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0).title, QStringLiteral("Tatort: Schöne <Bescherung>"));
        QCOMPARE(events.at(0).durationSeconds, 5400);
    }

    void badPages_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("events");
        const QByteArray whole = page(Tatort + Marker + Cut);
        QTest::newRow("cut inside the last entry") << whole.left(whole.indexOf("A&amp;T")) << 2;
        QTest::newRow("cut after an entry's end tag") << page(Tatort).chopped(15) << 1;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("empty list") << page({}) << 0;
        QTest::newRow("an error page") << QByteArray("<html><body>404</body></html>") << 0;
        QByteArray noNumber = Tatort;
        noNumber.replace("<e2eventstart>1731697200", "<e2eventstart>soon");
        QTest::newRow("a start that is no number") << page(noNumber) << 1;
    }
    void badPages()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, events);
        const QList<ProgrammeEvent> read = EventList::read(body);
        QCOMPARE(read.size(), events);
        for (const ProgrammeEvent &e : read)
            QVERIFY(!e.hasProgramme || e.durationSeconds > 0);
    }

    void aHugePageIsReadWhole()
    {
        QByteArray events;
        for (int i = 0; i < 100000; ++i)
            events += eventXml(QByteArray::number(1731697200 + i * 60), "60", "Sendung &amp; mehr",
                               "1:0:19:283D:3FB:1:C00000:0:0:0:", "Das Erste HD");
        const QByteArray body = page(events);
        QElapsedTimer clock;
        clock.start();
        const QList<ProgrammeEvent> read = EventList::read(body);
        qInfo("100,000 events (%lld bytes) read in %lld ms", qint64(body.size()), clock.elapsed());
        QCOMPARE(read.size(), 100000);
        QCOMPARE(read.last().start, 1731697200 + 99999 * 60);
        QCOMPARE(read.last().title, QStringLiteral("Sendung & mehr"));
    }
};

QTEST_MAIN(TestEventList)
#include "test_event_list.moc"
