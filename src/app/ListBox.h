#pragma once

#include "receiver/TextColumn.h"

#include <QListView>
#include <QStringList>

class TextListModel;

// A list box of plain texts for lists that can hold many thousands of entries (a bouquet's
// channels). The texts live in one TextColumn behind the view, so filling and clearing the box
// cost next to nothing per entry, where a QListWidget makes and destroys an item object for
// each line. Its rows all have one height, so the view places them without asking for each
// one's size. Assistive technology reads it as a list whose items are the texts.
// It offers the part of the QListWidget interface the window uses, by row.
class ListBox : public QListView
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);

    int count() const;
    // The text of `row`; empty for a row that does not exist.
    QString text(int row) const;
    // The entry the user last chose, -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int row);
    QModelIndex indexOfRow(int row) const;

    void clear();
    void addItem(const QString &text);
    void addItems(const QStringList &texts);
    void addColumn(const TextColumn &texts);

    // Headings over the rows after them rather than entries of their own: drawn in bold and
    // never selected. Rows that do not exist are passed over; clearing the box forgets the
    // headings.
    void markHeadings(const QList<int> &rows);
    bool isHeading(int row) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

signals:
    // The user chose an entry: a mouse click on it, or Enter on the current one. Never a
    // heading.
    void rowChosen(int row);

private:
    TextListModel *m_model;
};
