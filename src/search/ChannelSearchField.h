#pragma once

#include "search/SearchText.h"

#include <QLineEdit>

class ListBox;

// The search box over the channel list. What is typed narrows the list to the channels whose
// names hold every typed word, case and accents aside; the list keeps numbering its entries in
// the whole list, so what is chosen from a narrowed list is the same channel as in the whole
// one. Names match with what the channel shows now, where the list shows it. Ctrl+F anywhere in the
// window comes here, Esc empties the box (the whole list comes back with its current entry kept),
// Down goes into the list, Enter plays the first channel shown. A list filled anew is narrowed by
// the words still in the box.
class ChannelSearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit ChannelSearchField(ListBox *list, QWidget *parent = nullptr);

    // Searches `list` from now on (the channels of every bouquet, say); the words in the box
    // narrow it at once.
    void setList(ListBox *list);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void narrowList();

    ListBox *m_list = nullptr;
    QList<QMetaObject::Connection> m_listConnections;
    SearchIndex m_index;
    bool m_indexStale = true; // folded names are made when first searched, not on every fill
};
