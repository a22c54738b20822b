// Enigma2 bouquet and channel lists read from "/web/getservices" pages.
#include "ReceiverFixtures.h"
#include "receiver/E2Lists.h"
#include "receiver/MarkerSearch.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
const QString Favourites = QStringLiteral(
    "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet");

QString entry(const QString &reference, const QString &name)
{
    return QStringLiteral("\t<e2service>\n\t\t<e2servicereference>") + reference +
           QStringLiteral("</e2servicereference>\n\t\t<e2servicename>") + name +
           QStringLiteral("</e2servicename>\n\t</e2service>\n");
}
QString list(const QString &entries)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n") +
           entries + QStringLiteral("</e2servicelist>\n");
}
// The channel reader gives two aligned columns; the expectations are written entry by entry.
QList<ListEntry> entries(const ListColumns &columns)
{
    QList<ListEntry> result;
    for (qsizetype i = 0; i < qMax(columns.names.size(), columns.references.size()); ++i)
        result.append({columns.names.value(i), columns.references.value(i)});
    return result;
}

// The entries of a channel page of ASCII tokens as the page searches find them one after the
// other over the whole page, without any shortcut.
QList<ListEntry> plainSearches(const QByteArray &page)
{
    const QString text = QString::fromLatin1(page);
    const auto find = [&text](const char *marker, qsizetype start) -> qsizetype {
        return MarkerSearch::find(text, QString::fromLatin1(marker), start).value_or(0);
    };
    const auto value = [&text](qsizetype start, qsizetype end) {
        return start < 1 || end <= start ? QString() : text.mid(start - 1, end - start);
    };
    QList<ListEntry> result;
    for (qsizetype p = 1; p != 0;) {
        const qsizetype r = find("<e2servicereference>", p);
        if (r == 0)
            break;
        const qsizetype c = find("</e2servicereference>", r);
        const qsizetype n = c == 0 ? 0 : find("<e2servicename>", c + 5);
        const qsizetype e = find("</e2servicename>", n);
        const qsizetype following = find("<e2servicereference>", n);
        result.append({value(n + 15, e), value(r + 20, c)});
        if (following == 0 || e == 0)
            break;
        p = n;
    }
    return result;
}
} // namespace

class TestE2Lists : public QObject
{
    Q_OBJECT

private slots:
    void bouquetsOfBothWebInterfaces_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("OpenWebif") << decodedFixture("e2_owif_getservices_bouquets.xml");
        QTest::newRow("WebInterface") << decodedFixture("e2_webif_getservices_bouquets.xml");
    }
    void bouquetsOfBothWebInterfaces()
    {
        QFETCH(QString, page);
        const ListParse parsed = E2Lists::bouquets(page);
        QVERIFY(!parsed.failed);
        const QList<ListEntry> expected = {
            {QStringLiteral("Favourites (TV)"), Favourites},
            {QStringLiteral("Nachrichten & Wetter"),
             QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.nachrichten.tv\" ORDER "
                            "BY bouquet")},
            {QStringLiteral("\u00d6sterreich \u00b7 S\u00fcd"),
             QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.oesterreich.tv\" ORDER "
                            "BY bouquet")},
            {QStringLiteral("\u0411\u0430\u043b\u043a\u0430\u043d \u00abHD\u00bb"),
             QStringLiteral(
                 "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.balkan.tv\" ORDER BY bouquet")},
        };
        QCOMPARE(parsed.entries, expected);
    }

    void bouquetEdgeCases_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<ListEntry>>("expected");
        QTest::addColumn<bool>("failed");
        QTest::newRow("no entries") << list({}) << QList<ListEntry>{} << false;
        QTest::newRow("not a list at all")
            << QStringLiteral("<html>404</html>") << QList<ListEntry>{} << false;
        QTest::newRow("text after BY bouquet is not part of the reference")
            << list(entry(Favourites + QStringLiteral(" LIMIT 5"), QStringLiteral("Fav")))
            << QList<ListEntry>{{QStringLiteral("Fav"), Favourites}} << false;
        QTest::newRow("tags in another letter case")
            << QStringLiteral("<E2SERVICEREFERENCE>1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"a.tv\" ORDER "
                              "by BOUQUET</E2SERVICEREFERENCE><E2ServiceName>A</E2ServiceName>")
            << QList<ListEntry>{{QStringLiteral("A"),
                                 QStringLiteral(
                                     "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"a.tv\" ORDER by BOUQUET")}}
            << false;
        QTest::newRow(
            "no BY bouquet anywhere after an entry: the fill fails after the entries before it")
            << list(entry(Favourites, QStringLiteral("Fav")) +
                    entry(QStringLiteral("1:0:1:1:1:1:C00000:0:0:0:"), QStringLiteral("Chan")))
            << QList<ListEntry>{{QStringLiteral("Fav"), Favourites}} << true;
        QTest::newRow("BY bouquet only in a later entry: the reference runs up to it")
            << list(entry(QStringLiteral("1:0:1:1:1:1:C00000:0:0:0:"), QStringLiteral("Chan")) +
                    entry(Favourites, QStringLiteral("Fav")))
            << QList<ListEntry>{{QStringLiteral("Fav"),
                                 QStringLiteral(
                                     "1:0:1:1:1:1:C00000:0:0:0:</"
                                     "e2servicereference>\n\t\t<e2servicename>Chan</"
                                     "e2servicename>\n\t</"
                                     "e2service>\n\t<e2service>\n\t\t<e2servicereference>") +
                                     Favourites}}
            << false;
        QTest::newRow("name element missing")
            << list(QStringLiteral("<e2servicereference>") + Favourites +
                    QStringLiteral("</e2servicereference>"))
            << QList<ListEntry>{} << true;
        QTest::newRow("closing name tag missing")
            << list(entry(Favourites, QStringLiteral("Fav")) +
                    QStringLiteral("<e2servicereference>") + Favourites +
                    QStringLiteral("</e2servicereference><e2servicename>Cut"))
            << QList<ListEntry>{{QStringLiteral("Fav"), Favourites}} << true;
        QTest::newRow("closing name tag missing from the second entry on")
            << list(entry(Favourites, QStringLiteral("Fav")) +
                    QStringLiteral("<e2servicereference>") + Favourites +
                    QStringLiteral("</e2servicereference><e2servicename>Cut</e2service>"
                                   "<e2servicereference>") +
                    Favourites + QStringLiteral("</e2servicereference><e2servicename>Also cut"))
            << QList<ListEntry>{{QStringLiteral("Fav"), Favourites}} << true;
        QTest::newRow("names decoded, references as sent")
            << list(entry(QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"a&lt;b.tv\" ORDER BY "
                                         "bouquet"),
                          QStringLiteral("&lt;Sport&gt; &#38; &quot;Mehr&quot; &#x2022;")))
            << QList<ListEntry>{{QStringLiteral("<Sport> & \"Mehr\" \u2022"),
                                 QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"a&lt;b.tv\" "
                                                "ORDER BY bouquet")}}
            << false;
    }
    void bouquetEdgeCases()
    {
        QFETCH(QString, page);
        QFETCH(QList<ListEntry>, expected);
        QFETCH(bool, failed);
        const ListParse parsed = E2Lists::bouquets(page);
        QCOMPARE(parsed.entries, expected);
        QCOMPARE(parsed.failed, failed);
    }

    void channelsOfABouquet()
    {
        const ListColumns channels =
            E2Lists::channels(fixtureBytes("e2_owif_getservices_channels.xml"));
        const QList<ListEntry> expected = {
            {QStringLiteral("\u2022\u2022\u2022 Nachrichten \u2022\u2022\u2022"),
             QStringLiteral("1%3A64%3A3%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A%3A\u2022\u2022\u2022 "
                            "Nachrichten \u2022\u2022\u2022")},
            {QStringLiteral("Das Erste HD"),
             QStringLiteral("1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A")},
            {QStringLiteral("WDR HD K\u00f6ln"),
             QStringLiteral("1%3A0%3A19%3A6EAC%3A3FD%3A1%3AC00000%3A0%3A0%3A0%3A")},
            {QStringLiteral("Sky Sport & Co"),
             QStringLiteral("1%3A0%3A1%3A14BE%3A407%3A1%3AC00000%3A0%3A0%3A0%3A")},
            {QStringLiteral("Mein Erstes"),
             QStringLiteral("1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A%3AMein Erstes")},
            {QStringLiteral("\u0411\u041d\u0422 2"),
             QStringLiteral("1%3A0%3A16%3A72%3A251C%3AD5%3A820000%3A0%3A0%3A0%3A")},
            {QStringLiteral("<n/a>"), QStringLiteral("1%3A64%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A")},
            {QStringLiteral("Netz <Test> & mehr"),
             QStringLiteral(
                 "4097%3A0%3A1%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3Ahttp%3a//192.0.2.7%3a8001/"
                 "1%3a0%3a19%3a2B66%3a3F3%3a1%3aC00000%3a0%3a0%3a0%3a%3ANetz &lt;Test&gt; & mehr")},
        };
        QCOMPARE(entries(channels), expected);
    }

    void channelEdgeCases_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<ListEntry>>("expected");
        QTest::newRow("no entries") << list({}) << QList<ListEntry>{};
        QTest::newRow("reference as in the example")
            << list(entry(QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:"),
                          QStringLiteral("Das Erste HD")))
            << QList<ListEntry>{
                   {QStringLiteral("Das Erste HD"),
                    QStringLiteral("1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A")}};
        // A value whose closing tag is missing is empty: it never repeats the value of the
        // entry before it.
        QTest::newRow("closing name tag missing in the last entry")
            << list(entry(QStringLiteral("1:0:1:A:1:1:0:0:0:0:"), QStringLiteral("Alpha")) +
                    QStringLiteral("<e2servicereference>1:0:1:B:1:1:0:0:0:0:</"
                                   "e2servicereference><e2servicename>Bet"))
            << QList<ListEntry>{
                   {QStringLiteral("Alpha"),
                    QStringLiteral("1%3A0%3A1%3AA%3A1%3A1%3A0%3A0%3A0%3A0%3A")},
                   {QString(), QStringLiteral("1%3A0%3A1%3AB%3A1%3A1%3A0%3A0%3A0%3A0%3A")}};
        // ... and the name search does not start over from the top of the page.
        QTest::newRow("closing reference tag missing in the last entry")
            << list(entry(QStringLiteral("1:0:1:A:1:1:0:0:0:0:"), QStringLiteral("Alpha")) +
                    QStringLiteral("<e2servicereference>1:0:1:B:1:1:0:0:0:0:"))
            << QList<ListEntry>{{QStringLiteral("Alpha"),
                                 QStringLiteral("1%3A0%3A1%3AA%3A1%3A1%3A0%3A0%3A0%3A0%3A")},
                                {QString(), QString()}};
        QTest::newRow("page of another request: its references become channels")
            << list(entry(Favourites, QStringLiteral("Fav")))
            << QList<ListEntry>{
                   {QStringLiteral("Fav"),
                    QStringLiteral("1%3A7%3A1%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3AFROM BOUQUET "
                                   "\"userbouquet.favourites.tv\" ORDER BY bouquet")}};
        // The page as sent: "&amp;" is undone once in references, which go back to the receiver
        // as it wrote them; names then have every reference decoded as well. The reference of
        // an IPTV entry keeps its letters beyond ASCII.
        QTest::newRow("escaped ampersands and a stream address")
            << list(entry(QStringLiteral("4097:0:1:0:0:0:0:0:0:0:http%3a//h/s?a=1&amp;b=2:"
                                         "R\u00e4tsel &amp;amp; \u2022"),
                          QStringLiteral("R\u00e4tsel &amp;amp; \u2022 &amp;lt;")))
            << QList<ListEntry>{
                   {QStringLiteral("R\u00e4tsel & \u2022 <"),
                    QStringLiteral("4097%3A0%3A1%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3Ahttp%3a//h/"
                                   "s?a=1&b=2%3AR\u00e4tsel &amp; \u2022")}};
        QTest::newRow("entities and character references in names, not in references")
            << list(entry(QStringLiteral("1:64:7:0:0:0:0:0:0:0::&lt;Sport&gt;"),
                          QStringLiteral("&lt;Sport&gt;")) +
                    entry(QStringLiteral("1:0:1:C:1:1:0:0:0:0:"),
                          QStringLiteral("&quot;Caf&#233;&quot; &#x2022; Kids &apos;n&apos; Co")))
            << QList<ListEntry>{
                   {QStringLiteral("<Sport>"),
                    QStringLiteral("1%3A64%3A7%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A%3A&lt;Sport&gt;")},
                   {QStringLiteral("\"Caf\u00e9\" \u2022 Kids 'n' Co"),
                    QStringLiteral("1%3A0%3A1%3AC%3A1%3A1%3A0%3A0%3A0%3A0%3A")}};
        // The reader stops at the entry whose name has no end; what follows is not listed, and
        // no name runs on into the next entry.
        QTest::newRow("closing name tag missing from the second entry on")
            << list(entry(QStringLiteral("1:0:1:A:1:1:0:0:0:0:"), QStringLiteral("Alpha")) +
                    QStringLiteral("<e2service><e2servicereference>1:0:1:B:1:1:0:0:0:0:</"
                                   "e2servicereference><e2servicename>Beta</e2service>"
                                   "<e2service><e2servicereference>1:0:1:C:1:1:0:0:0:0:</"
                                   "e2servicereference><e2servicename>Gamma</e2service>"))
            << QList<ListEntry>{
                   {QStringLiteral("Alpha"),
                    QStringLiteral("1%3A0%3A1%3AA%3A1%3A1%3A0%3A0%3A0%3A0%3A")},
                   {QString(), QStringLiteral("1%3A0%3A1%3AB%3A1%3A1%3A0%3A0%3A0%3A0%3A")}};
        QTest::newRow("tags in another letter case")
            << QStringLiteral("<E2SERVICEREFERENCE>1:0:1:A:1:1:0:0:0:0:</E2ServiceReference>"
                              "<e2ServiceName>A</E2SERVICENAME>")
            << QList<ListEntry>{{QStringLiteral("A"),
                                 QStringLiteral("1%3A0%3A1%3AA%3A1%3A1%3A0%3A0%3A0%3A0%3A")}};
    }
    void channelEdgeCases()
    {
        QFETCH(QString, page);
        QFETCH(QList<ListEntry>, expected);
        const QByteArray bytes = page.toUtf8();
        QCOMPARE(entries(E2Lists::channels(bytes)), expected);
        // The same page read while it arrives, in parts of many sizes from one byte on.
        for (const qsizetype part : {1, 2, 5, 13, 64}) {
            E2Lists::ChannelReader reader;
            for (qsizetype end = part; end < bytes.size(); end += part)
                reader.readArrived(bytes.first(end));
            QCOMPARE(entries(reader.finish(bytes)), expected);
        }
    }

    // The channel reader works on the page as it came; what it lists must be what the decoded
    // page shows: the same page decoded (invalid bytes become U+FFFD) and written out again as
    // UTF-8 gives the same lists. A value is never decoded together with a neighbour's bytes.
    void channelsReadFromBytesAsFromTheDecodedPage_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("fixture") << fixtureBytes("e2_owif_getservices_channels.xml");
        QTest::newRow("invalid and cut-off sequences next to the tags")
            << list(entry(QStringLiteral("1:0:1:A:1:1:0:0:0:0:"), QStringLiteral("@A@")) +
                    entry(QStringLiteral("1:0:1:B:1:1:0:0:0:0:@"), QStringLiteral("B@")))
                   .toUtf8()
                   .replace("@A@", "\xe2\x82"
                                   "A\xff")
                   .replace("B@", "B\xc3")
                   .replace(":0:@", ":0:\xf0\x9f\x93");
        QTest::newRow("a name that is only an invalid byte")
            << list(entry(QStringLiteral("1:0:1:A:1:1:0:0:0:0:"), QStringLiteral("@")))
                   .toUtf8()
                   .replace("@", "\x80");
    }
    void channelsReadFromBytesAsFromTheDecodedPage()
    {
        QFETCH(QByteArray, page);
        const ListColumns fromBytes = E2Lists::channels(page);
        QVERIFY(!fromBytes.names.isEmpty());
        for (const qsizetype part : {1, 7, 100}) {
            E2Lists::ChannelReader reader;
            for (qsizetype end = part; end < page.size(); end += part)
                reader.readArrived(page.first(end));
            QCOMPARE(entries(reader.finish(page)), entries(fromBytes));
        }
        QCOMPARE(entries(fromBytes), entries(E2Lists::channels(PageText::decodeUtf8(page).toUtf8())));
    }

    // Names are decoded as their bytes are read where that is safe, and in full otherwise: every
    // name must come out as the full decoding gives it (UTF-8 decoded, "&amp;" undone, then the
    // other references). Names made at random of pieces that each path treats differently.
    void namesDecodedAsReadAsInFull()
    {
        const QList<QByteArray> pieces = {
            "a", "Z 1", " ", ";", "&amp;", "&amp;amp;", "&lt;", "&#228;", "&#x41;", "&", "amp;",
            "\xc3\xa4", "\xe2\x82\xac", "\xd0\x91", "\xef\xbb\xbf", "\xf0\x9f\x93\xba",
            "\xe0\x80\x80", "\xed\xa0\x80", "\xc3", "\x80", "\xef\xbf\xbe", "\xef\xbf\xbf",
            "\xe0\xa0\x80", QByteArray("\0", 1)};
        QRandomGenerator random(20261213);
        QList<QByteArray> names;
        QByteArray page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n";
        for (int i = 0; i < 3000; ++i) {
            QByteArray name;
            for (int n = random.bounded(1, 7); n > 0; --n)
                name += pieces.at(random.bounded(int(pieces.size())));
            names << name;
            page += "\t<e2service>\n\t\t<e2servicereference>1:0:1:" + QByteArray::number(i) +
                    ":1:1:0:0:0:0:</e2servicereference>\n\t\t<e2servicename>" + name +
                    "</e2servicename>\n\t</e2service>\n";
        }
        page += "</e2servicelist>\n";
        const ListColumns read = E2Lists::channels(page);
        QCOMPARE(read.names.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString full = PageText::decodeCharacterReferences(
                PageText::unescapeAmpersands(QString::fromUtf8(names.at(i))));
            QVERIFY2(read.names.at(i) == full, names.at(i).toHex(' ').constData());
        }
    }

    // Pages put together at random of tags as the receivers write them, the same tags in other
    // letter cases, look-alike tags, tags left out, stray '<' in values, and line breaks. The
    // reader takes each tag from right after the one before where it can; what it lists must
    // be what the plain searches give, each from where the last one stood: the reference from
    // its tag to the next closing tag, the name from the next name tag on, and the next entry
    // from the name tag on. Values are plain tokens, so the lists show whose they are.
    void channelsReadAsThePlainSearchesFindThem()
    {
        const QList<QByteArray> pieces = {
            "<e2servicereference>", "</e2servicereference>", "<e2servicename>",
            "</e2servicename>",     "<E2SERVICEREFERENCE>",  "</E2ServiceReference>",
            "<E2ServiceName>",      "</E2SERVICENAME>",      "<e2service>",
            "</e2service>",         "<e2servicenam>",        "<e2servicereferenc>",
            "<",                    "\n\t",                 "r",
            "n"};
        QRandomGenerator random(20261215);
        for (int round = 0; round < 400; ++round) {
            // Mostly well-formed entries, with a piece at random here and there.
            QByteArray page = "<e2servicelist>\n";
            int token = 0;
            for (int part = random.bounded(1, 12); part > 0; --part) {
                if (random.bounded(3) == 0) {
                    page += pieces.at(random.bounded(int(pieces.size())));
                    if (random.bounded(2) == 0)
                        page += QByteArray::number(token++);
                    continue;
                }
                page += "<e2service>\n<e2servicereference>R" + QByteArray::number(token) +
                        "</e2servicereference>\n<e2servicename>N" + QByteArray::number(token) +
                        "</e2servicename>\n</e2service>\n";
                ++token;
            }
            page += "</e2servicelist>\n";
            QVERIFY2(entries(E2Lists::channels(page)) == plainSearches(page), page.constData());
        }
    }

    // A page cut off anywhere never breaks the reader: what it lists before the cut is what the
    // whole page lists, and the bouquet fill fails only at the cut entry.
    // Markers by the reference the channel list keeps: the flags field must be 64 exactly.
    void markersByReference_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("marker");
        QTest::newRow("marker") << QStringLiteral("1%3A64%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A")
                                << true;
        QTest::newRow("marker with its name")
            << QStringLiteral("1%3A64%3A3%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A%3ANachrichten") << true;
        QTest::newRow("channel") << QStringLiteral(
                                        "1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A")
                                 << false;
        QTest::newRow("flags 640")
            << QStringLiteral("1%3A640%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A") << false;
        QTest::newRow("type 11") << QStringLiteral("11%3A64%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A")
                                 << false;
        QTest::newRow("empty") << QString() << false;
    }
    void markersByReference()
    {
        QFETCH(QString, reference);
        QTEST(E2Lists::isMarker(reference), "marker");
    }

    void truncatedPages()
    {
        const QString bouquetPage = decodedFixture("e2_webif_getservices_bouquets.xml");
        const QList<ListEntry> allBouquets = E2Lists::bouquets(bouquetPage).entries;
        for (qsizetype cut = 0; cut <= bouquetPage.size(); ++cut) {
            const ListParse parsed = E2Lists::bouquets(bouquetPage.left(cut));
            QVERIFY(parsed.entries.size() <= allBouquets.size());
            for (qsizetype i = 0; i < parsed.entries.size(); ++i)
                QCOMPARE(parsed.entries.at(i), allBouquets.at(i));
        }
        const QByteArray channelPage = fixtureBytes("e2_owif_getservices_channels.xml");
        const ListColumns allChannels = E2Lists::channels(channelPage);
        for (qsizetype cut = 0; cut <= channelPage.size(); ++cut) {
            const ListColumns parsed = E2Lists::channels(channelPage.left(cut));
            QCOMPARE(parsed.references.size(), parsed.names.size());
            QVERIFY(parsed.names.size() <= allChannels.names.size());
            // Every entry but the cut one is complete; a cut inside a character only touches
            // the cut entry.
            const qsizetype complete = qMax(parsed.names.size() - 1, 0);
            QCOMPARE(entries(parsed).mid(0, complete), entries(allChannels).mid(0, complete));
        }
    }
};

QTEST_APPLESS_MAIN(TestE2Lists)
#include "test_e2_lists.moc"
