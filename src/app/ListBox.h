#pragma once

#include "receiver/TextColumn.h"

#include <QListView>
#include <QStringList>

#include <functional>
#include <memory>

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
    enum Role { DetailRole = Qt::UserRole + 1, ProgressRole };

    // What the box shows beside its entries, by row (what a channel shows now): a second text
    // with a bar of how far along it is, and a tool tip. Asked for as rows are drawn and
    // pointed at, so that a list of thousands keeps each only in the form its owner keeps it.
    class Details
    {
    public:
        virtual ~Details() = default;
        virtual qsizetype size() const = 0; // rows 0 to size() - 1 have details
        virtual QString text(int row) const = 0;
        virtual double progress(int row) const = 0; // 0 to 1; below 0: no bar
        virtual QString toolTip(int row) const = 0; // empty: none
    };

    explicit ListBox(QWidget *parent = nullptr);

    // Every entry, shown or not. Rows are numbered in the whole list also while it is filtered.
    int count() const;
    // The text of `row`; empty for a row that does not exist.
    QString text(int row) const;
    // The entry the user last chose, -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int row);
    // The view's index of entry `row`; invalid when it is not shown.
    QModelIndex indexOfRow(int row) const;
    const TextColumn &texts() const;

    void clear();
    void addItem(const QString &text);
    void addItems(const QStringList &texts);
    void addColumn(const TextColumn &texts);

    // Headings over the rows after them rather than entries of their own: drawn in bold and
    // never selected. Rows that do not exist are passed over; clearing the box forgets the
    // headings.
    void markHeadings(const QList<int> &rows);
    bool isHeading(int row) const;

    // Shows only the entries `rows` (the others stay in the list, unseen), or all of them
    // again; the current entry stays current where it is still shown. Filling the box anew
    // shows everything.
    void showOnlyRows(const QList<int> &rows);
    void showAllRows();
    bool isFiltered() const;
    bool isShown(int row) const;
    // The first shown entry that is not a heading; -1 when none is shown.
    int firstShownEntry() const;
    // As a click on entry `row`: it becomes current and is chosen, unless it is a heading.
    void choose(int row);

    // Details of the entries, by row (fewer than the entries: the rest have none; null: none).
    // Filling the box anew drops them.
    void setDetails(std::shared_ptr<const Details> details);
    QString detailText(int row) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

signals:
    // The user chose an entry: a mouse click on it, or Enter on the current one. Never a
    // heading.
    void rowChosen(int row);
    // Entries were added or cleared, or headings marked.
    void entriesChanged();
    void detailsChanged();

private:
    void keepingCurrentRow(const std::function<void()> &change);

    TextListModel *m_model;
    int m_hiddenCurrentRow = -1; // the current entry while a filter hides it
};
