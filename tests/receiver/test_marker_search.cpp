// The 1-based marker search the page parsers are built on.
#include "receiver/MarkerSearch.h"

#include <QRandomGenerator>
#include <QTest>

#include <string_view>

using Position = std::optional<qsizetype>;
Q_DECLARE_METATYPE(Position)
using Text = std::optional<QString>;
Q_DECLARE_METATYPE(Text)

namespace {
// The answer found the slow way, independently of the search under test: every place from the
// start on, every character compared on its own with its letter case lowered.
Position naiveFind(QStringView text, QStringView marker, qsizetype start)
{
    if (start < 1)
        return std::nullopt;
    for (qsizetype at = start - 1; at + marker.size() <= text.size(); ++at) {
        bool same = true;
        for (qsizetype i = 0; i < marker.size() && same; ++i)
            same = text.at(at + i).toLower() == marker.at(i).toLower();
        if (same)
            return at + 1;
    }
    return 0;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
} // namespace

class TestMarkerSearch : public QObject
{
    Q_OBJECT

private slots:
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<Position>("expected");
        QTest::newRow("first match") << "xx<e2ServiceName>a"
                                     << "<e2servicename>" << qsizetype(1) << Position(3);
        QTest::newRow("match at start position") << "abcabc"
                                                 << "abc" << qsizetype(4) << Position(4);
        QTest::newRow("ignores letter case") << "ab<B>x"
                                             << "<b>" << qsizetype(1) << Position(3);
        QTest::newRow("none after start") << "abcabc"
                                          << "abc" << qsizetype(5) << Position(0);
        QTest::newRow("absent") << "abc"
                                << "zz" << qsizetype(1) << Position(0);
        QTest::newRow("start beyond the text") << "abc"
                                               << "c" << qsizetype(9) << Position(0);
        QTest::newRow("empty text") << ""
                                    << "a" << qsizetype(1) << Position(0);
        QTest::newRow("continuing from a miss is out of range")
            << "abc"
            << "a" << qsizetype(0) << Position();
        QTest::newRow("negative start is out of range") << "abc"
                                                        << "a" << qsizetype(-3) << Position();
        QTest::newRow("non-Latin letters fold") << "xxБНТ"
                                                << "бнт" << qsizetype(1) << Position(3);
        QTest::newRow("every character counts: one in between is no match")
            << "x<Xa<a/a"
            << "</a" << qsizetype(1) << Position(0);
        QTest::newRow("the match after a near miss") << "<Xa</A>"
                                                     << "</a" << qsizetype(1) << Position(4);
        QTest::newRow("marker cut off by the end of the text")
            << "abc</"
            << "</a" << qsizetype(1) << Position(0);
    }
    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, marker);
        QFETCH(qsizetype, start);
        QFETCH(Position, expected);
        QCOMPARE(MarkerSearch::find(text, marker, start), expected);
        MarkerSearch::Finder finder(text);
        QCOMPARE(finder.find(marker, start), expected);
        if (isAscii(text) && isAscii(marker)) { // positions count bytes there
            const QByteArray bytes = text.toLatin1();
            MarkerSearch::Utf8Finder byteFinder(bytes);
            QCOMPARE(byteFinder.find(marker.toLatin1(), start), expected);
        }
    }

    void mid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<Text>("expected");
        QTest::newRow("inside") << "abcdef" << qsizetype(2) << qsizetype(3)
                                << Text(QStringLiteral("bcd"));
        QTest::newRow("shorter at the end")
            << "abcdef" << qsizetype(5) << qsizetype(4) << Text(QStringLiteral("ef"));
        QTest::newRow("empty beyond the end")
            << "abc" << qsizetype(7) << qsizetype(4) << Text(QString());
        QTest::newRow("zero length") << "abc" << qsizetype(2) << qsizetype(0) << Text(QString());
        QTest::newRow("negative length") << "abc" << qsizetype(2) << qsizetype(-1) << Text();
        QTest::newRow("start 0") << "abc" << qsizetype(0) << qsizetype(2) << Text();
    }
    void mid()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, start);
        QFETCH(qsizetype, length);
        QFETCH(Text, expected);
        QCOMPARE(MarkerSearch::mid(text, start, length), expected);
    }

    void upTo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<Text>("expected");
        QTest::newRow("value") << "<a>xy</a>" << qsizetype(4) << Text(QStringLiteral("xy"));
        QTest::newRow("empty value") << "<a></a>" << qsizetype(4) << Text(QString());
        QTest::newRow("closing marker missing") << "<a>xy" << qsizetype(4) << Text();
        QTest::newRow("closing marker only before start") << "</a><a>xy" << qsizetype(8) << Text();
        QTest::newRow("start out of range") << "<a>xy</a>" << qsizetype(0) << Text();
    }
    void upTo()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, start);
        QFETCH(Text, expected);
        QCOMPARE(MarkerSearch::upTo(text, start, u"</A>"), expected);
        MarkerSearch::Finder finder(text);
        QCOMPARE(finder.upTo(start, u"</A>"), expected);
    }

    // The finder remembers earlier answers; whatever order the searches come in (forwards,
    // backwards, repeated, several markers), it must answer exactly as a fresh search does,
    // and both as the slow search written out above.
    void finderAgreesWithPlainSearch()
    {
        QRandomGenerator random(20241115);
        const QString alphabet = QStringLiteral("ab<>/AbX");
        const QStringList markers = {QStringLiteral("<a"), QStringLiteral("b>"),
                                     QStringLiteral("/"),  QStringLiteral("ab<"),
                                     QStringLiteral("<>"), QStringLiteral("</a")};
        for (int round = 0; round < 300; ++round) {
            QString text;
            const int length = random.bounded(0, 60);
            for (int i = 0; i < length; ++i)
                text += alphabet.at(random.bounded(alphabet.size()));
            MarkerSearch::Finder finder(text);
            for (int query = 0; query < 40; ++query) {
                const QString marker = markers.at(random.bounded(markers.size()));
                const qsizetype start = random.bounded(-1, length + 3);
                const Position expected = naiveFind(text, marker, start);
                QCOMPARE(finder.find(marker, start), expected);
                QCOMPARE(MarkerSearch::find(text, marker, start), expected);
            }
        }
    }

    // The same over bytes, as the Enigma2 channel page is read: positions count bytes, so the
    // answers are those of the slow search over the bytes read as Latin-1. Texts run past
    // several blocks of sixteen bytes, the search's step, with markers across their borders.
    void byteFinderAgreesWithPlainSearch()
    {
        QRandomGenerator random(20261213);
        const QByteArray alphabet = "ab<>/A\xc3\xa4"
                                    "bbbbbbX";
        const QList<QByteArray> markers = {"<a", "b>", "/", "ab<", "<>", "</a"};
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes;
            const int length = random.bounded(0, 100);
            for (int i = 0; i < length; ++i)
                bytes += alphabet.at(random.bounded(int(alphabet.size())));
            const QString asLatin1 = QString::fromLatin1(bytes);
            MarkerSearch::Utf8Finder finder(bytes);
            for (int query = 0; query < 40; ++query) {
                const QByteArray &marker = markers.at(random.bounded(int(markers.size())));
                const qsizetype start = random.bounded(-1, length + 3);
                QCOMPARE(finder.find(marker, start),
                         naiveFind(asLatin1, QString::fromLatin1(marker), start));
            }
        }
    }

    // The exact search over bytes answers as the standard library's search: sixteen places
    // at a time with the rest one by one, markers whose first and last bytes stand at many
    // places without the middle ("<e2service>" beside "<e2bouquet>"), and markers across the
    // borders of those blocks, at the very start and the very end.
    void exactSearchAgreesWithPlainSearch()
    {
        QRandomGenerator random(20261214);
        const QByteArray alphabet = "<>e2bq\xc3\xa4ooooo";
        const QList<QByteArray> markers = {"<e2bq>", "<>", "<", "e2", "<ooooooooooooooooo>",
                                           "b\xc3\xa4q", "oooo"};
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes;
            const int length = random.bounded(0, 120);
            for (int i = 0; i < length; ++i)
                bytes += alphabet.at(random.bounded(int(alphabet.size())));
            // Most texts hold the first marker somewhere, many of them more than once.
            for (int copies = random.bounded(0, 3); copies > 0; --copies)
                bytes.insert(random.bounded(int(bytes.size()) + 1), markers.first());
            const std::string_view text(bytes.constData(), size_t(bytes.size()));
            for (int query = 0; query < 40; ++query) {
                const QByteArray &marker = markers.at(random.bounded(int(markers.size())));
                const qsizetype from = random.bounded(-1, int(bytes.size()) + 3);
                const size_t found =
                    from < 0 ? std::string_view::npos
                             : text.find(std::string_view(marker.constData(), size_t(marker.size())),
                                         size_t(from));
                const qsizetype expected = found == std::string_view::npos ? -1 : qsizetype(found);
                QCOMPARE(MarkerSearch::indexOfExact(bytes, marker, from), expected);
            }
        }
        QCOMPARE(MarkerSearch::indexOfExact("abc", QByteArrayView()), -1);
    }
};

QTEST_APPLESS_MAIN(TestMarkerSearch)
#include "test_marker_search.moc"
