// The channel list box: the QListWidget calls the window makes, a click on a row, rows drawn as
// the style draws them, and Tab.
#include "app/ListBox.h"

#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyledItemDelegate>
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
        QSignalSpy clicked(&box, &ListBox::rowChosen);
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

    // A filtered box shows some entries but keeps numbering them in the whole list: what is
    // clicked, current or marked is the entry of the whole list, and a new fill shows all.
    void aFilteredBoxKeepsItsEntriesNumbers()
    {
        ListBox box;
        box.addItems(Channels);
        box.resize(300, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy clicked(&box, &ListBox::rowChosen);
        box.setCurrentRow(3);
        box.showOnlyRows({4, 2, 99, -1}); // out of order and out of range
        QCOMPARE(box.model()->rowCount(), 2);
        QCOMPARE(box.model()->index(0, 0).data().toString(), Channels.at(2));
        QCOMPARE(box.count(), Channels.size());
        QCOMPARE(box.currentRow(), -1); // entry 3 is not shown
        QVERIFY(!box.indexOfRow(3).isValid());
        QCOMPARE(box.firstShownEntry(), 2);

        QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                          box.visualRect(box.indexOfRow(4)).center());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 4);
        QCOMPARE(box.currentRow(), 4);
        QCOMPARE(box.text(box.currentRow()), Channels.at(4));

        box.markHeadings({2});
        QVERIFY(box.indexOfRow(2).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(box.firstShownEntry(), 4);
        box.choose(2); // a heading is never chosen
        QCOMPARE(clicked.size(), 1);

        box.showAllRows();
        QCOMPARE(box.model()->rowCount(), Channels.size());
        QCOMPARE(box.currentRow(), 4);
        QVERIFY(box.selectionModel()->isSelected(box.indexOfRow(4)));

        box.showOnlyRows({1});
        box.addItem(QStringLiteral("ORF1 HD"));
        QVERIFY(!box.isFiltered());
        QCOMPARE(box.model()->rowCount(), Channels.size() + 1);
        box.showOnlyRows({});
        box.clear();
        QVERIFY(!box.isFiltered());
        QCOMPARE(box.model()->rowCount(), 0);
    }

    // The box draws its rows itself for speed; they must look as the style's own rows do, as
    // high as a list view's.
    void rowsLookAsTheStyleDrawsThem()
    {
        ListBox box, styled;
        styled.setItemDelegate(new QStyledItemDelegate(&styled));
        ListBox *boxes[2] = {&box, &styled};
        for (ListBox *b : boxes) {
            b->addItems(Channels);
            b->setFocusPolicy(Qt::NoFocus); // the same state for both: no focus frame
            b->resize(220, 200);
            b->show();
            QVERIFY(QTest::qWaitForWindowExposed(b));
        }
        QVERIFY(box.viewport()->grab().toImage() == styled.viewport()->grab().toImage());

        QStringListModel model(Channels);
        QListView list;
        list.setModel(&model);
        QCOMPARE(box.visualRect(box.indexOfRow(0)).height(), list.sizeHintForRow(0));
        QCOMPARE(box.visualRect(box.indexOfRow(4)).height(), list.sizeHintForRow(0));
        QCOMPARE(box.visualRect(box.indexOfRow(5)).top(),
                 box.visualRect(box.indexOfRow(4)).bottom() + 1);

        // A selected row: the style's highlight behind the text, across the whole row. (The
        // text's own edges are smoothed a little differently on the highlight.)
        box.setCurrentRow(1);
        styled.setCurrentRow(1);
        const QRect selected = box.visualRect(box.indexOfRow(1));
        const QImage boxShot = box.viewport()->grab().toImage();
        const QImage styledShot = styled.viewport()->grab().toImage();
        const QPoint besideTheText(box.viewport()->width() - 4, selected.center().y());
        QCOMPARE(boxShot.pixel(besideTheText), styledShot.pixel(besideTheText));
        QVERIFY(boxShot.pixel(besideTheText) != boxShot.pixel(besideTheText + QPoint(0, 40)));
        // ... and the text in the style's colour for selected text.
        const QRgb selectedText = box.palette().color(QPalette::HighlightedText).rgb();
        const int styledText = pixelsOf(styledShot, selected, selectedText);
        QVERIFY(styledText > 10);
        QVERIFY2(pixelsOf(boxShot, selected, selectedText) > styledText / 2,
                 qPrintable(QString::number(pixelsOf(boxShot, selected, selectedText))));
    }

    // A heading is drawn in bold and is never chosen: not by a click, not by Enter. Enter on an
    // entry chooses it as a click does. Clearing the box forgets the headings.
    void headingsAreBoldAndNeverChosen()
    {
        ListBox box, plain;
        for (ListBox *b : {&box, &plain}) {
            b->addItems(Channels);
            b->setFocusPolicy(Qt::NoFocus); // no focus frame in either picture
            b->resize(300, 200);
            b->show();
            QVERIFY(QTest::qWaitForWindowExposed(b));
        }
        box.markHeadings({int(Channels.size()), 0}); // the first: no such row, passed over
        QVERIFY(box.isHeading(0));
        QVERIFY(!box.isHeading(1));
        QVERIFY(!box.isHeading(int(Channels.size())));
        QVERIFY(box.indexOfRow(0).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!box.indexOfRow(1).data(Qt::FontRole).isValid());
        const QRect heading = box.visualRect(box.indexOfRow(0));
        const QRect entry = box.visualRect(box.indexOfRow(1));
        QVERIFY(box.viewport()->grab(heading).toImage() !=
                plain.viewport()->grab(heading).toImage());
        QCOMPARE(box.viewport()->grab(entry).toImage(), plain.viewport()->grab(entry).toImage());

        box.setFocusPolicy(Qt::StrongFocus);
        box.setFocus();
        QSignalSpy chosen(&box, &ListBox::rowChosen);
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, heading.center());
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(chosen.size(), 0);
        QVERIFY(box.selectionModel()->selectedRows().isEmpty());
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(box.currentRow(), 1);
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(0).at(0).toInt(), 1);
        QCOMPARE(chosen.at(1).at(0).toInt(), 1);

        box.clear();
        box.addItems(Channels);
        QVERIFY(!box.isHeading(0));
        QVERIFY(box.model()->flags(box.indexOfRow(0)) & Qt::ItemIsSelectable);
    }

    // Assistive technology reads a list of the texts, without table headers.
    void readsAsAListOfItsTexts()
    {
        ListBox box;
        box.addItems(Channels);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), Channels.size());
        for (int i = 0; i < list->childCount(); ++i) {
            QCOMPARE(list->child(i)->role(), QAccessible::ListItem);
            QCOMPARE(list->child(i)->text(QAccessible::Name), Channels.at(i));
        }
    }

    // Tab goes on to the next control rather than to the next cell.
    void tabLeavesTheBox()
    {
        QWidget window;
        auto *box = new ListBox(&window);
        auto *next = new QWidget(&window);
        next->setFocusPolicy(Qt::StrongFocus);
        box->addItems(Channels);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->setFocus();
        box->setCurrentRow(0);
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_VERIFY(next->hasFocus());
        QCOMPARE(box->currentRow(), 0);
    }
};

QTEST_MAIN(TestListBox)
#include "test_list_box.moc"
