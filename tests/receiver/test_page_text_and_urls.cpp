// How replies become text, and how the receiver's addresses are built.
#include "receiver/PageText.h"
#include "receiver/ReceiverUrl.h"

#include <QTest>
#include <QUrl>

class TestPageTextAndUrls : public QObject
{
    Q_OBJECT

private slots:
    void decodeUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("umlaut, two bytes, one character")
            << QByteArray("K\xc3\xb6ln") << QStringLiteral("K\u00f6ln");
        QTest::newRow("Cyrillic") << QByteArray("\xd0\x91\xd0\x9d\xd0\xa2 2")
                                  << QStringLiteral("\u0411\u041d\u0422 2");
        QTest::newRow("empty body") << QByteArray() << QString();
        QTest::newRow("invalid byte becomes the replacement character")
            << QByteArray("a\xff"
                          "b")
            << QStringLiteral("a\ufffdb");
        QTest::newRow("Latin-1 umlaut is not UTF-8")
            << QByteArray("K\xf6ln") << QStringLiteral("K\ufffdln");
        QTest::newRow("sequence cut at the end")
            << QByteArray("ab\xc3") << QStringLiteral("ab\ufffd");
    }
    void decodeUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(PageText::decodeUtf8(bytes), expected);
    }

    void bytesStayBytes()
    {
        // Before decoding, and for the stream-info page, every byte is one character.
        const QByteArray bytes("K\xc3\xb6ln\xff", 6);
        const QString text = PageText::asBytes(bytes);
        QCOMPARE(text.size(), 6);
        QCOMPARE(text.toLatin1(), bytes);
    }

    // Telnet text comes in pieces; a character split between two of them is not lost.
    void decodeUtf8InChunks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("umlauts and a three-byte character")
            << QByteArray("K\xc3\xb6ln \xe2\x80\xa2 \xf0\x9f\x93\xba ok\r\n")
            << QStringLiteral("K\u00f6ln \u2022 \U0001F4FA ok\r\n");
        QTest::newRow("telnet option bytes")
            << QByteArray("\xff\xfb\x01login: ") << QStringLiteral("\ufffd\ufffd\x01login: ");
        QTest::newRow("invalid sequence") << QByteArray("a\xc3(b") << QStringLiteral("a\ufffd(b");
    }
    void decodeUtf8InChunks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // Every way of cutting the bytes in two, and byte by byte.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            QByteArray pending;
            QString text = PageText::decodeUtf8Chunk(pending, bytes.left(cut));
            text += PageText::decodeUtf8Chunk(pending, bytes.mid(cut));
            QCOMPARE(text, expected);
            QVERIFY(pending.isEmpty());
        }
        QByteArray pending;
        QString text;
        for (char byte : bytes)
            text += PageText::decodeUtf8Chunk(pending, QByteArray(1, byte));
        QCOMPARE(text, expected);
    }

    void unescapeAmpersands_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << "Sport &amp; Co"
                             << "Sport & Co";
        QTest::newRow("two in a row") << "&amp;&amp;"
                                      << "&&";
        QTest::newRow("doubly escaped less-than keeps one level") << "&amp;lt;"
                                                                  << "&lt;";
        QTest::newRow("doubly escaped ampersand keeps one level") << "A&amp;amp;T"
                                                                  << "A&amp;T";
        QTest::newRow("other entities stay") << "&quot;x&quot; &lt;&gt; &#160; &apos;"
                                             << "&quot;x&quot; &lt;&gt; &#160; &apos;";
        QTest::newRow("case-sensitive") << "&AMP; &Amp;"
                                        << "&AMP; &Amp;";
        QTest::newRow("bare ampersand") << "a & b"
                                        << "a & b";
    }
    void unescapeAmpersands()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        QCOMPARE(PageText::unescapeAmpersands(page), expected);
    }

    // Values as the receivers write them, after the page's "&amp;" pass.
    void decodeCharacterReferences_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("marker without a name") << "&lt;n/a&gt;"
                                               << "<n/a>";
        QTest::newRow("IPTV name with < > &") << "Radio &lt;Live&gt; R&B"
                                              << "Radio <Live> R&B";
        QTest::newRow("current service name, escaped twice, after the page pass")
            << "CineStar A&amp;T"
            << "CineStar A&T";
        QTest::newRow("quotation mark and apostrophe") << "&quot;Tatort&quot; &apos;84"
                                                       << "\"Tatort\" '84";
        QTest::newRow("decimal reference") << "Caf&#233; &#8226; Bar"
                                           << "Caf\u00e9 \u2022 Bar";
        QTest::newRow("hexadecimal reference, both letter cases") << "&#x2022;&#xE9;&#x00e9;"
                                                                  << "\u2022\u00e9\u00e9";
        QTest::newRow("reference beyond the basic plane") << "&#x1F4FA; TV"
                                                          << "\U0001F4FA TV";
        QTest::newRow("one pass: what a reference gives is not read again") << "&amp;lt;"
                                                                            << "&lt;";
        QTest::newRow("reference to &") << "&#38;amp;"
                                        << "&amp;";
        QTest::newRow("unknown entity stays") << "&nbsp;&eacute;"
                                              << "&nbsp;&eacute;";
        QTest::newRow("entity names are case-sensitive") << "&LT;&Amp;"
                                                         << "&LT;&Amp;";
        QTest::newRow("upper-case X is not hexadecimal") << "&#X41;"
                                                         << "&#X41;";
        QTest::newRow("no semicolon") << "R&B &lt"
                                      << "R&B &lt";
        QTest::newRow("bare & before a reference") << "A & B &gt; C"
                                                   << "A & B > C";
        QTest::newRow("empty references stay") << "&; &#; &#x;"
                                               << "&; &#; &#x;";
        QTest::newRow("characters XML does not allow stay")
            << "&#0;&#x1;&#xD800;&#xFFFE;&#x110000;&#99999999999;"
            << "&#0;&#x1;&#xD800;&#xFFFE;&#x110000;&#99999999999;";
        QTest::newRow("tab and line break are allowed") << "a&#9;b&#xA;c"
                                                        << "a\tb\nc";
        QTest::newRow("non-digit inside a number") << "&#12a;&#xG1;"
                                                   << "&#12a;&#xG1;";
        QTest::newRow("reference at the very end") << "Sport &amp"
                                                   << "Sport &amp";
        QTest::newRow("nothing to decode") << "Das Erste HD"
                                           << "Das Erste HD";
    }
    void decodeCharacterReferences()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(PageText::decodeCharacterReferences(value), expected);
    }

    void build_data()
    {
        QTest::addColumn<bool>("authentication");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("without authentication") << false << "root"
                                                << "secret"
                                                << "http://192.168.0.10/web/getservices";
        QTest::newRow("plain credentials as typed")
            << true << "root"
            << "dreambox"
            << "http://root:dreambox@192.168.0.10/web/getservices";
        QTest::newRow("empty credentials") << true << ""
                                           << ""
                                           << "http://:@192.168.0.10/web/getservices";
        QTest::newRow("empty password") << true << "root"
                                        << ""
                                        << "http://root:@192.168.0.10/web/getservices";
        QTest::newRow("sub-delimiters stay")
            << true << "a.b_c~d-e"
            << "x!$&'()*+,;=y"
            << "http://a.b_c~d-e:x!$&'()*+,;=y@192.168.0.10/web/getservices";
        QTest::newRow("at sign and colon")
            << true << "ro:ot"
            << "p@ss:w"
            << "http://ro%3Aot:p%40ss%3Aw@192.168.0.10/web/getservices";
        QTest::newRow("slash, hash, question mark, percent")
            << true << "root"
            << "a/b#c?d%41"
            << "http://root:a%2Fb%23c%3Fd%2541@192.168.0.10/web/getservices";
        QTest::newRow("non-ASCII") << true << "root"
                                   << "p\u00e4ss"
                                   << "http://root:p%C3%A4ss@192.168.0.10/web/getservices";
    }
    void build()
    {
        QFETCH(bool, authentication);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        const ReceiverAccess access{QStringLiteral("192.168.0.10"), user, password, authentication};
        const QString url = ReceiverUrl::build(access, QStringLiteral("/web/getservices"));
        QCOMPARE(url, expected);

        // Whatever the credentials hold, the request goes to the receiver, and the HTTP client
        // reads back exactly the credentials typed.
        const QUrl parsed(url, QUrl::StrictMode);
        QVERIFY2(parsed.isValid(), qPrintable(parsed.errorString()));
        QCOMPARE(parsed.host(), QStringLiteral("192.168.0.10"));
        QCOMPARE(parsed.path(), QStringLiteral("/web/getservices"));
        if (authentication) {
            QCOMPARE(parsed.userName(QUrl::FullyDecoded), user);
            QCOMPARE(parsed.password(QUrl::FullyDecoded), password);
        }
    }

    void forLogHidesThePassword()
    {
        const ReceiverAccess access{QStringLiteral("10.0.0.2"), QStringLiteral("ro@t"),
                                    QStringLiteral("geheim"), true};
        const QString line =
            ReceiverUrl::forLog(access, QStringLiteral("/x"), QStringLiteral("UserPassword"));
        QCOMPARE(line, QStringLiteral("http://ro@t:UserPassword@10.0.0.2/x"));
        QVERIFY(!line.contains(QStringLiteral("geheim")));
        const ReceiverAccess open{QStringLiteral("10.0.0.2"), QStringLiteral("root"),
                                  QStringLiteral("geheim"), false};
        QCOMPARE(ReceiverUrl::forLog(open, QStringLiteral("/x"), QStringLiteral("UserPassword")),
                 QStringLiteral("http://10.0.0.2/x"));
    }

    void serviceReferenceInAQuery_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bouquet: blanks and quotation marks")
            << "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet"
            << "1:7:1:0:0:0:0:0:0:0:FROM%20BOUQUET%20%22userbouquet.favourites.tv%22%20ORDER%20BY%"
               "20bouquet";
        QTest::newRow("channel: %3A is sent as it stands")
            << "1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A"
            << "1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A";
    }
    void serviceReferenceInAQuery()
    {
        QFETCH(QString, reference);
        QFETCH(QString, expected);
        const QString encoded = ReceiverUrl::encodeServiceReference(reference);
        QCOMPARE(encoded, expected);
        // The HTTP client sends the query exactly so: nothing decoded or encoded again.
        const QUrl url(QStringLiteral("http://h/web/getservices?sRef=") + encoded,
                       QUrl::TolerantMode);
        QCOMPARE(url.toEncoded(),
                 (QStringLiteral("http://h/web/getservices?sRef=") + expected).toLatin1());
    }
};

QTEST_APPLESS_MAIN(TestPageTextAndUrls)
#include "test_page_text_and_urls.moc"
