// Typed words against names: case and accents aside, every word somewhere in the name.
#include "receiver/TextColumn.h"
#include "search/SearchText.h"

#include <QTest>

class TestSearchText : public QObject
{
    Q_OBJECT

private slots:
    void matching_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // The name holds "ö" and the typed word a plain "o": the row expects accents to be dropped
        // before comparing.
        QTest::newRow("accent typed without") << "WDR HD Köln"
                                              << "koln" << true;
        QTest::newRow("accent typed with, upper case") << "WDR HD Köln"
                                                       << "KÖLN" << true;
        // Here only the typed word has the accent, so the typed text must be folded as well as the
        // name.
        QTest::newRow("accent in the typed word only") << "Koln Info"
                                                       << "köln" << true;
        QTest::newRow("Cyrillic, other case") << "БНТ 2"
                                              << "бнт" << true;
        // The name ends in the final form "ς" while the typed word ends in "σ", and "ό" carries an
        // accent: all three must fold alike for the row to match.
        QTest::newRow("Greek final sigma") << "ΕΡΤ Κόσμος"
                                           << "κοσμοσ" << true;
        QTest::newRow("two words, any order") << "Das Erste HD"
                                              << "hd erste" << true;
        // Only "erste" is in the name; a single missing word is enough for false.
        QTest::newRow("one word missing") << "Das Erste HD"
                                          << "erste zdf" << false;
        QTest::newRow("ampersand") << "Sky Sport & Co"
                                   << "sport &" << true;
        // Characters such as "&", "<" and ">" are compared as plain text, with nothing escaped.
        QTest::newRow("markup characters") << "Stream <Test> & Co"
                                           << "<test>" << true;
        // Words need not start a word of the name: "sehen" sits inside "Fernsehen" and "0004"
        // inside "00042".
        QTest::newRow("within a word") << "Fernsehen Süd 00042"
                                       << "sehen 0004" << true;
        QTest::newRow("ligature") << "\uFB01lm"
                                  << "film" << true;
        // "ß" is expected to fold to "ss", so the seven letters of "STRASSE" match the six of
        // "Straße".
        QTest::newRow("sharp s") << "Straße"
                                 << "STRASSE" << true;
        // The no-break space and the tab split the typed text into "tele", "oster" and "999".
        QTest::newRow("no-break space and tab separate words") << "Télé Öster 00999"
                                                               << "tele\u00a0oster\t999" << true;
        // Blanks alone give no words at all, and a list of no words is found in any name.
        QTest::newRow("blanks only: everything") << "ORF1 HD"
                                                 << "   " << true;
        // "orf1" contains "orf" but not "orf2": letters are compared exactly once folded, with no
        // nearness.
        QTest::newRow("a letter is not its neighbour") << "ORF1 HD"
                                                       << "orf2" << false;
        // "Ø" is a letter of its own, not "O" with an accent, so it does not fold to "o".
        QTest::newRow("o is not ø") << "Øster"
                                    << "oster" << false;
    }
    void matching()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        // The name is folded once and the typed text split into folded words; containsAll needs
        // each word to occur somewhere in the folded name.
        QCOMPARE(SearchText::containsAll(SearchText::folded(name), SearchText::words(typed)),
                 found);
    }

    // Texts of letters below U+0800 fold by looking each letter up, other texts the full way
    // (a letter beyond, such as the ligature "ﬁ", sends the whole text that way): both must
    // give the same, letter by letter and in context (a letter, then a combining accent).
    void foldingByLetterEqualsTheFullWay()
    {
        // Starting at 1 leaves out the NUL code unit; every unit up to 0x7FF is tried, which is
        // the range that is folded by lookup.
        for (char16_t c = 1; c < 0x800; ++c) {
            const QString letter(QChar{c});
            const QString fi = QStringLiteral("\uFB01");
            // The letter placed between "A" and U+0301 COMBINING ACUTE ACCENT checks that the
            // accent after it is handled the same either way.
            const QString accented = QStringLiteral("A") + letter + QChar(0x0301);
            QCOMPARE(SearchText::folded(QString(letter + fi)),
                     SearchText::folded(letter) + QStringLiteral("fi"));
            QCOMPARE(SearchText::folded(QString(accented + fi)),
                     SearchText::folded(accented) + QStringLiteral("fi"));
        }
        // Case goes to lower in Latin, Cyrillic and Greek, accents go (including the one on "Ί"),
        // "ß" becomes "ss", and commas and spaces stay.
        QCOMPARE(SearchText::folded(u"Télé Öster, Straße, БНТ, ΣΟΦΊΑ"),
                 QStringLiteral("tele oster, strasse, бнт, σοφια"));
    }

    void wordsAreSplitAtEveryBlank()
    {
        // Leading and trailing blanks, a tab, two no-break spaces and a newline yield no empty
        // words; "ERSTE" comes back lower case.
        QCOMPARE(SearchText::words(u"  Das\tERSTE\u00a0\u00a0hd \n"),
                 QStringList({"das", "erste", "hd"}));
        QVERIFY(SearchText::words(u" \t ").isEmpty());
    }

    void indexGivesMatchingRowsInOrder()
    {
        const TextColumn names{u"Das Erste HD", u"WDR HD Köln", u"--- Gruppe ---", u"WDR Köln",
                               u"БНТ 2"};
        SearchIndex index;
        index.setTexts(names);
        // Rows are given in ascending order: "köln" is in rows 1 and 3.
        QCOMPARE(index.rowsMatching(u"köln"), QList<int>({1, 3}));
        QCOMPARE(index.rowsMatching(u"hd"), QList<int>({0, 1}));
        QCOMPARE(index.rowsMatching(u"wdr hd"), QList<int>({1}));
        QCOMPARE(index.rowsMatching(u"arte"), QList<int>());
        // An empty query has no words, so every row matches, the "--- Gruppe ---" row included.
        QCOMPARE(index.rowsMatching(u""), QList<int>({0, 1, 2, 3, 4}));
        // A new list replaces the old one entirely.
        index.setTexts(TextColumn{u"ORF1 HD"});
        // Only the new single row is searched; rows 0 and 1 of the old list are gone.
        QCOMPARE(index.rowsMatching(u"hd"), QList<int>({0}));
    }
};

QTEST_MAIN(TestSearchText)
#include "test_search_text.moc"
