// Texts kept in one buffer: what goes in comes out, and copies stay independent.
#include "receiver/CompactTextColumn.h"
#include "receiver/TextColumn.h"

#include <QTest>

#include <algorithm>

class TestTextColumn : public QObject
{
    Q_OBJECT

private slots:
    void textsComeBackAsTheyWent()
    {
        const QStringList texts = {QStringLiteral("Das Erste HD"), QString(),
                                   QStringLiteral("\u0411\u041d\u0422 2 \u2022"),
                                   QStringLiteral("\U0001F4FA TV"), QStringLiteral("")};
        TextColumn column;
        for (const QString &text : texts)
            column.append(text);
        QCOMPARE(column.size(), texts.size());
        QCOMPARE(column.toStringList(), texts);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(column.at(i), QStringView(texts.at(i)));
            QCOMPARE(column.value(i), texts.at(i));
        }
        QCOMPARE(column.value(-1), QString());
        QCOMPARE(column.value(texts.size()), QString());

        column.clear();
        QVERIFY(column.isEmpty());
        QCOMPARE(column.value(0), QString());
        column << QStringLiteral("again");
        QCOMPARE(column.toStringList(), QStringList{QStringLiteral("again")});
    }

    // A reader writes values in place, may use less room than it asked for, and makes the
    // buffer grow many times over while the texts already written stay as they were.
    void textsWrittenInPlace()
    {
        TextColumn column{QStringLiteral("first")};
        QStringList expected{QStringLiteral("first")};
        {
            TextColumn::Writer writer(column);
            char16_t *out = writer.reserve(10);
            for (char16_t ch : u"abc")
                if (ch != 0)
                    *out++ = ch;
            writer.commit(out);
            writer.commit(writer.reserve(4)); // an empty value
            expected << QStringLiteral("abc") << QString();
            for (int i = 0; i < 3000; ++i) {
                const QString text = QString::number(i).repeated(i % 7);
                char16_t *const start = writer.reserve(text.size() + 40);
                writer.commit(std::copy_n(text.utf16(), text.size(), start));
                expected << text;
            }
        }
        column.append(QStringLiteral("last"));
        expected << QStringLiteral("last");
        QCOMPARE(column.toStringList(), expected);
    }

    void columnsAppended()
    {
        const TextColumn tail{QStringLiteral("c"), QStringLiteral(""), QStringLiteral("dd")};
        TextColumn empty;
        empty.append(tail);
        QVERIFY(empty == tail);

        TextColumn head{QStringLiteral("aa"), QStringLiteral("b")};
        head.append(tail);
        QCOMPARE(head.toStringList(),
                 (QStringList{QStringLiteral("aa"), QStringLiteral("b"), QStringLiteral("c"),
                              QString(), QStringLiteral("dd")}));
        QCOMPARE(tail.toStringList(),
                 (QStringList{QStringLiteral("c"), QString(), QStringLiteral("dd")}));

        // A run of another column's texts: from its start, its middle, to its end, none.
        TextColumn runs{QStringLiteral("x")};
        runs.append(tail, 0, 1);
        runs.append(tail, 1, 2);
        runs.append(tail, 2, 1);
        runs.append(tail, 1, 0);
        QCOMPARE(runs.toStringList(),
                 (QStringList{QStringLiteral("x"), QStringLiteral("c"), QString(),
                              QStringLiteral("dd"), QStringLiteral("dd")}));
        TextColumn whole;
        whole.append(tail, 0, tail.size());
        QVERIFY(whole == tail);
    }

    // The window hands its lists around by value: changing one copy never shows in another.
    void copiesStayIndependent()
    {
        TextColumn original{QStringLiteral("one"), QStringLiteral("two")};
        TextColumn copy = original;
        copy.append(QStringLiteral("three"));
        {
            TextColumn::Writer writer(copy);
            char16_t *out = writer.reserve(1);
            *out++ = u'4';
            writer.commit(out);
        }
        TextColumn shared;
        shared.append(original); // shares the buffers
        original.clear();
        QCOMPARE(shared.toStringList(),
                 (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        QCOMPARE(copy.toStringList(), (QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                                   QStringLiteral("three"), QStringLiteral("4")}));
        QVERIFY(original.isEmpty());
        QVERIFY(!(copy == shared));
    }

    // One byte a character while every text allows it: texts come back as they went, before
    // and after the first that does not (which turns the whole column to UTF-16).
    void compactColumnKeepsEveryText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("references") << QStringList{"1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000%3A0%3A0%3A0%3A",
                                                   "", "1%3A64%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A%3A--"};
        QTest::newRow("Latin-1 beyond ASCII") << QStringList{"Sport am Abend", "Fußball & mehr", "ÿ"};
        QTest::newRow("a wide text last") << QStringList{"ZDF", "", "БНТ 2"};
        QTest::newRow("a wide text first, narrow after")
            << QStringList{"€ uro", "ARD", "été"};
        QTest::newRow("beyond the basic plane") << QStringList{"a", "📺 TV", "b"};
    }
    void compactColumnKeepsEveryText()
    {
        QFETCH(QStringList, texts);
        CompactTextColumn column;
        TextColumn wide;
        for (const QString &text : texts) {
            column << text;
            wide << text;
        }
        QCOMPARE(column.toStringList(), texts);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(column.value(i), texts.at(i));
            QVERIFY(column.equals(i, texts.at(i)));
            QVERIFY(!column.equals(i, QString(texts.at(i) + QLatin1Char('x'))));
        }
        QCOMPARE(column.value(texts.size()), QString());
        QVERIFY(!column.equals(-1, QString()));

        // A whole column taken over, into an empty one and behind texts kept before.
        CompactTextColumn fromColumn;
        fromColumn.append(wide);
        fromColumn.append(TextColumn());
        QCOMPARE(fromColumn.toStringList(), texts);
        CompactTextColumn behind{QStringLiteral("kept")};
        behind.append(wide);
        behind.append(wide);
        QCOMPARE(behind.toStringList(), QStringList{QStringLiteral("kept")} + texts + texts);

        // Cleared, it starts narrow again and keeps nothing of before.
        column.clear();
        QVERIFY(column.isEmpty());
        column << QStringLiteral("café");
        column.squeeze();
        QCOMPARE(column.toStringList(), QStringList{QStringLiteral("café")});
    }
};

QTEST_APPLESS_MAIN(TestTextColumn)
#include "test_text_column.moc"
