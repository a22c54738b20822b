// Enigma1 bouquet and channel lists read from the links of its HTML pages.
#include "ReceiverFixtures.h"
#include "receiver/E1Lists.h"

#include <QTest>

namespace {
// The id appears twice, once as the fourth field of the path and once in the URL-encoded
// userbouquet file name. For example, "9e21" gives
// "/?mode=zap&path=4097:7:0:9e21:0:0:0:0:0:0:%2fvar…userbouquet%2e9e21%2etv".
QString bouquetReference(const char *id)
{
    const QString i = QString::fromLatin1(id);
    return QStringLiteral("/?mode=zap&path=4097:7:0:") + i +
           QStringLiteral(":0:0:0:0:0:0:%2fvar%2ftuxbox%2fconfig%2fenigma%2fuserbouquet%2e") + i +
           QStringLiteral("%2etv");
}
// Builds one table row in the shape of the receiver's zap page: an empty cell, then a cell holding
// the link with the name as its text, then a newline.
QString row(const QString &href, const QString &name)
{
    return QStringLiteral(
               "<tr bgcolor=\"#D9E0E7\"><td width=30 align=center>&#160;</td><td><a href=\"") +
           href + QStringLiteral("\">") + name + QStringLiteral("</a></td></tr>\n");
}
} // namespace

class TestE1Lists : public QObject
{
    Q_OBJECT

private slots:
    // The fixture yields four bouquets in page order. Names come out decoded, for example a Greek
    // one, and each reference is the href up to and including "%2etv".
    void bouquetPage()
    {
        const ListParse parsed = E1Lists::bouquets(decodedFixture("e1_zap_bouquets.html"));
        QVERIFY(!parsed.failed);
        const QList<ListEntry> expected = {
            {QStringLiteral("Favoriten"), bouquetReference("2a4f1")},
            {QStringLiteral("\u00d6ffentlich-Rechtliche"), bouquetReference("5c0de")},
            {QStringLiteral("Kinder & Familie"), bouquetReference("9e21")},
            {QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"),
             bouquetReference("c3a77")},
        };
        QCOMPARE(parsed.entries, expected);
    }

    void bouquetEdgeCases_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<ListEntry>>("expected");
        QTest::addColumn<bool>("failed");
        // The reference ends at "etv", and the two characters after it, the closing quotation mark
        // and ">", belong to neither value; the name begins right after them.
        QTest::newRow("the two characters after etv are skipped")
            << row(QStringLiteral("/?mode=zap&path=4097:7:0:1:0:0:0:0:0:0:%2fa%2etv"),
                   QStringLiteral("Favourites"))
            << QList<ListEntry>{{QStringLiteral("Favourites"),
                                 QStringLiteral(
                                     "/?mode=zap&path=4097:7:0:1:0:0:0:0:0:0:%2fa%2etv")}}
            << false;
        // A page without bouquet links, and an empty page, give no entries and do not count as
        // failed.
        QTest::newRow("no bouquet links")
            << decodedFixture("e1_zap_channels.html") << QList<ListEntry>{} << false;
        QTest::newRow("empty page") << QString() << QList<ListEntry>{} << false;
        // The second link has no "etv" after it anywhere. Parsing stops there with failed set, yet
        // the bouquet found before it is kept.
        QTest::newRow("no etv after a link: the fill fails after the bouquets before it")
            << row(QStringLiteral("/?mode=zap&path=4097:7:0:1:0:0:0:0:0:0:%2fa%2etv"),
                   QStringLiteral("A")) +
                   row(QStringLiteral("/?mode=zap&path=4097:7:0:6:0:0:0:0:0:0:"),
                       QStringLiteral("Bouquets (TV)"))
            << QList<ListEntry>{{QStringLiteral("A"),
                                 QStringLiteral(
                                     "/?mode=zap&path=4097:7:0:1:0:0:0:0:0:0:%2fa%2etv")}}
            << true;
        // With no "etv" after the only link start, the result is failed with no entries.
        QTest::newRow("link at the very top without etv")
            << QStringLiteral("/?mode=zap&path=4097:7:0:") << QList<ListEntry>{} << true;
        // A missing "</a>" also fails, and the bouquet whose name cannot be closed is not listed.
        QTest::newRow("closing link tag missing")
            << QStringLiteral("<a href=\"/?mode=zap&path=4097:7:0:1:0:0:0:0:0:0:%2fa%2etv\">Cut")
            << QList<ListEntry>{} << true;
    }
    // Both the entries and the failed flag are compared, because a failed parse can still return
    // earlier bouquets.
    void bouquetEdgeCases()
    {
        QFETCH(QString, page);
        QFETCH(QList<ListEntry>, expected);
        QFETCH(bool, failed);
        const ListParse parsed = E1Lists::bouquets(page);
        QCOMPARE(parsed.entries, expected);
        QCOMPARE(parsed.failed, failed);
    }

    // Real receivers put nothing between the link's closing quotation mark and ">": the
    // reference stops before the quotation mark and the name keeps its first letter.
    void channelPage()
    {
        // Six channels come out in page order, with names holding non-ASCII letters and "&".
        const QList<ListEntry> channels = E1Lists::channels(decodedFixture("e1_zap_channels.html"));
        const QList<ListEntry> expected = {
            {QStringLiteral("WDR K\u00f6ln"),
             QStringLiteral("/?mode=zap&path=1:0:1:6dcf:44d:1:c00000:0:0:0:")},
            {QStringLiteral("3sat"),
             QStringLiteral("/?mode=zap&path=1:0:1:6d67:437:1:c00000:0:0:0:")},
            {QStringLiteral("VOX"),
             QStringLiteral("/?mode=zap&path=1:0:1:2f1c:441:1:c00000:0:0:0:")},
            {QStringLiteral("Haus & Garten"),
             QStringLiteral("/?mode=zap&path=1:0:1:10b:f:1c:1860000:0:0:0:")},
            {QStringLiteral("\u0411\u041d\u0422 1"),
             QStringLiteral("/?mode=zap&path=1:0:1:72:251c:d5:820000:0:0:0:")},
            {QStringLiteral("SVT1 V\u00e4sternorrland"),
             QStringLiteral("/?mode=zap&path=1:0:1:1d18:1b:46:e080000:0:0:0:")},
        };
        QCOMPARE(channels, expected);
    }

    // Double, single or no quotes around the href, blanks around the name, an extra attribute and
    // upper-case tags all give the same entry.
    void channelLinkForms_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<ListEntry>>("expected");
        const QString ref = QStringLiteral("/?mode=zap&path=1:0:1:6dca:44d:1:c00000:0:0:0:");
        const QList<ListEntry> ard = {{QStringLiteral("ARD"), ref}};
        QTest::newRow("double quotes") << QStringLiteral("<a href=\"%1\">ARD</a>").arg(ref) << ard;
        QTest::newRow("blank after the tag")
            << QStringLiteral("<a href=\"%1\"> ARD </a>").arg(ref) << ard;
        QTest::newRow("single quotes") << QStringLiteral("<a href='%1'>ARD</a>").arg(ref) << ard;
        QTest::newRow("no quotes") << QStringLiteral("<a href=%1>ARD</a>").arg(ref) << ard;
        QTest::newRow("attribute after the link")
            << QStringLiteral("<a href=\"%1\" class=\"x\">ARD</a>").arg(ref) << ard;
        QTest::newRow("upper-case closing tag")
            << QStringLiteral("<A HREF=\"%1\">ARD</A>").arg(ref) << ard;
        // An empty link text still produces an entry, with an empty name.
        QTest::newRow("empty name")
            << QStringLiteral("<a href=\"%1\"></a>").arg(ref) << QList<ListEntry>{{QString(), ref}};
        // A value that cannot be cut out is empty, never the previous channel's.
        QTest::newRow("closing link tag missing in the last link")
            << QStringLiteral("<a href=\"%1\">ARD</a><a "
                              "href=\"/?mode=zap&path=1:0:1:2:2:1:c00000:0:0:0:\">Cut")
                   .arg(ref)
            << QList<ListEntry>{
                   {QStringLiteral("ARD"), ref},
                   {QString(), QStringLiteral("/?mode=zap&path=1:0:1:2:2:1:c00000:0:0:0:")}};
        // When the page ends inside the href, the entry is still listed, with both values empty,
        // because one entry is produced for each link found.
        QTest::newRow("page ends inside the link")
            << QStringLiteral("<a href=\"%1\">ARD</a><a href=\"/?mode=zap&path=1:0:1:2").arg(ref)
            << QList<ListEntry>{{QStringLiteral("ARD"), ref}, {QString(), QString()}};
        // The bouquet page's links do not match the channel link form, so nothing is listed.
        QTest::newRow("no channel links")
            << decodedFixture("e1_zap_bouquets.html") << QList<ListEntry>{};
    }
    void channelLinkForms()
    {
        QFETCH(QString, page);
        QFETCH(QList<ListEntry>, expected);
        QCOMPARE(E1Lists::channels(page), expected);
    }

    void channelReferenceForLog()
    {
        // For this link the log form is "=" followed by the service reference, with the
        // "/?mode=zap&path" part before it removed. An empty input stays empty.
        QCOMPARE(E1Lists::channelReferenceForLog(
                     QStringLiteral("/?mode=zap&path=1:0:1:6dca:44d:1:c00000:0:0:0:")),
                 QStringLiteral("=1:0:1:6dca:44d:1:c00000:0:0:0:"));
        QCOMPARE(E1Lists::channelReferenceForLog(QString()), QString());
    }

    void truncatedPages()
    {
        const QString bouquets = decodedFixture("e1_zap_bouquets.html");
        const QList<ListEntry> allBouquets = E1Lists::bouquets(bouquets).entries;
        const QString channels = decodedFixture("e1_zap_channels.html");
        const QList<ListEntry> allChannels = E1Lists::channels(channels);
        // Each prefix length is tried, from 0 up to the longer page's length; left() returns the
        // whole string once cut passes a page's size.
        for (qsizetype cut = 0; cut <= qMax(bouquets.size(), channels.size()); ++cut) {
            const QList<ListEntry> someBouquets = E1Lists::bouquets(bouquets.left(cut)).entries;
            // A cut page never lists more bouquets than the whole page, and those it lists match
            // the full list one for one.
            QVERIFY(someBouquets.size() <= allBouquets.size());
            for (qsizetype i = 0; i < someBouquets.size(); ++i)
                QCOMPARE(someBouquets.at(i), allBouquets.at(i));
            const QList<ListEntry> someChannels = E1Lists::channels(channels.left(cut));
            QVERIFY(someChannels.size() <= allChannels.size());
            // The last channel of a cut page may itself be cut, so it is left out of the
            // comparison; "i + 1 <" stops one entry early.
            for (qsizetype i = 0; i + 1 < someChannels.size(); ++i)
                QCOMPARE(someChannels.at(i), allChannels.at(i));
        }
    }
};

// No application object is created, since the parsers work on strings only.
QTEST_APPLESS_MAIN(TestE1Lists)
#include "test_e1_lists.moc"
