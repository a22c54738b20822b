/*
 * Gives a table view its model and makes it a read-only list chosen one whole row at a time, named
 * for assistive technology.
 */
#include "app/RowTable.h"

#include <QHeaderView>
#include <QTableView>

void setUpRowTable(QTableView *table, QAbstractItemModel *model, const QString &accessibleName)
{
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // Fixed section sizes keep every row at one height.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAccessibleName(accessibleName);
}
