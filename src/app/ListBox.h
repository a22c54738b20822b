#pragma once

#include "receiver/TextColumn.h"

#include <QStringList>
#include <QTableView>

class TextListModel;

// A list box of plain texts for lists that can hold many thousands of entries (a bouquet's
// channels). The texts live in one TextColumn behind the view, so filling and clearing the box
// cost next to nothing per entry, where a QListWidget makes and destroys an item object for
// each line. The view is a one-column table without headers: its rows all have one height, so
// it places them without going through all of them, which a list view does on every fill.
// It offers the part of the QListWidget interface the window uses, by row.
class ListBox : public QTableView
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

protected:
    void changeEvent(QEvent *event) override;

signals:
    // A mouse click on an entry.
    void rowClicked(int row);

private:
    // One line of text in the style's row of an item view.
    void updateRowHeight();

    TextListModel *m_model;
};
