// The channel list box: the QListWidget calls the window makes, a click on a row, and rows drawn
// as a plain list view draws them.
#include "app/ListBox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

namespace {
const QStringList Channels = {QStringLiteral("\u2022\u2022\u2022 Nachrichten \u2022\u2022\u2022"),
                              QStringLiteral("Das Erste HD"),
                              QStringLiteral("WDR HD K\u00f6ln"),
                              QStringLiteral("Sky Sport & Co"),
                              QStringLiteral("\u0411\u041d\u0422 2 with a name long enough to "
                                             "reach past the right edge of the box"),
                              QString()};

// How many pixels of `rect` in `image` have exactly `color`.
int pixelsOf(const QImage &image, const QRect &rect, QRgb color)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixel(x, y) == color;
    return count;
}

QStringList rowsOf(const ListBox &box)
{
    QStringList rows;
    for (int row = 0; row < box.count(); ++row)
        rows << box.model()->index(row, 0).data().toString();
    return rows;
}
} // namespace

class TestListBox : public QObject
{
    Q_OBJECT

private slots:
    void fillsClearsAndSelectsLikeAListWidget()
    {
        ListBox box;
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.currentRow(), -1);
        QCOMPARE(box.text(0), QString());

        box.addItems(Channels.mid(0, 2));
        box.addItem(Channels.at(2));
        TextColumn rest;
        for (const QString &name : Channels.mid(3))
            rest.append(name);
        box.addColumn(rest);
        QCOMPARE(box.count(), Channels.size());
        QCOMPARE(rowsOf(box), Channels);
        QCOMPARE(box.text(3), QStringLiteral("Sky Sport & Co"));
        QCOMPARE(box.text(int(Channels.size())), QString());
        QCOMPARE(box.currentRow(), -1); // filling selects nothing

        box.setCurrentRow(2);
        QCOMPARE(box.currentRow(), 2);
        QCOMPARE(box.selectionModel()->selectedRows().size(), 1);
        box.setCurrentRow(3);
        QCOMPARE(box.selectionModel()->selectedRows().value(0).row(), 3);

        box.clear();
        QCOMPARE(box.count(), 0);
        QCOMPARE(box.currentRow(), -1);
        box.addItem(QStringLiteral("after a clear"));
        QCOMPARE(rowsOf(box), QStringList{QStringLiteral("after a clear")});
        QVERIFY(!(box.model()->flags(box.indexOfRow(0)) & Qt::ItemIsEditable));
    }

    void aClickNamesItsRow()
    {
        ListBox box;
        box.addItems(Channels);
        box.resize(300, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy clicked(&box, &ListBox::rowClicked);
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                          box.visualRect(box.indexOfRow(2)).center());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 2);
        QCOMPARE(box.currentRow(), 2);
        // Below the last row there is nothing to click.
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                          QPoint(10, box.viewport()->height() - 2));
        QCOMPARE(clicked.size(), 1);
    }

    // The box draws its rows itself for speed; they must look as the style's own rows do.
    void rowsLookLikeAPlainListView()
    {
        QStringListModel model(Channels);
        QListView plain;
        plain.setModel(&model);
        plain.setUniformItemSizes(true);
        ListBox box;
        box.addItems(Channels);
        QImage shots[2];
        QListView *views[2] = {&plain, &box};
        for (int i = 0; i < 2; ++i) {
            views[i]->setFocusPolicy(Qt::NoFocus); // the same state for both: no focus frame
            views[i]->resize(220, 200);
            views[i]->show();
            QVERIFY(QTest::qWaitForWindowExposed(views[i]));
            shots[i] = views[i]->grab().toImage();
        }
        QCOMPARE(shots[1].size(), shots[0].size());
        QVERIFY(shots[1] == shots[0]);

        // A selected row: the style's highlight behind the text, as in the plain view. (The
        // text's own edges are smoothed a little differently on the highlight.)
        plain.setCurrentIndex(model.index(1, 0));
        box.setCurrentRow(1);
        const QRect selected = box.visualRect(box.indexOfRow(1));
        const QPoint besideTheText(selected.right() - 4, selected.center().y());
        const QImage plainShot = plain.viewport()->grab().toImage();
        const QImage boxShot = box.viewport()->grab().toImage();
        QCOMPARE(boxShot.pixel(besideTheText), plainShot.pixel(besideTheText));
        QVERIFY(boxShot.pixel(besideTheText) != boxShot.pixel(besideTheText + QPoint(0, 40)));
        // ... and the text in the style's colour for selected text.
        const QRgb selectedText = box.palette().color(QPalette::HighlightedText).rgb();
        const int plainText = pixelsOf(plainShot, selected, selectedText);
        QVERIFY(plainText > 10);
        QVERIFY2(pixelsOf(boxShot, selected, selectedText) > plainText / 2,
                 qPrintable(QString::number(pixelsOf(boxShot, selected, selectedText))));
    }
};

QTEST_MAIN(TestListBox)
#include "test_list_box.moc"
