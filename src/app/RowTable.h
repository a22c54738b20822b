#pragma once

class QAbstractItemModel;
class QString;
class QTableView;

// A read-only table whose rows are chosen whole, one at a time, as the window's lists of
// programmes and timers are; Tab leaves it instead of walking its cells.
void setUpRowTable(QTableView *table, QAbstractItemModel *model, const QString &accessibleName);
