#include "app/ListBox.h"

#include <QAbstractListModel>

// The texts of a ListBox, not editable.
class TextListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_texts.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_texts.size())
            return {};
        return m_texts.at(index.row()).toString();
    }

    const TextColumn &texts() const { return m_texts; }

    void clear()
    {
        if (m_texts.isEmpty())
            return;
        beginResetModel();
        m_texts.clear();
        endResetModel();
    }

    void append(const TextColumn &texts)
    {
        if (texts.isEmpty())
            return;
        if (m_texts.isEmpty()) {
            // A whole list at once: taken over without copying a text.
            beginResetModel();
            m_texts = texts;
            endResetModel();
            return;
        }
        const int first = int(m_texts.size());
        beginInsertRows({}, first, first + int(texts.size()) - 1);
        m_texts.append(texts);
        endInsertRows();
    }

private:
    TextColumn m_texts;
};

ListBox::ListBox(QWidget *parent) : QListView(parent), m_model(new TextListModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every line is one line of text: the view need not measure thousands of them.
    setUniformItemSizes(true);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit rowClicked(index.row()); });
}

int ListBox::count() const
{
    return m_model->rowCount();
}

QString ListBox::text(int row) const
{
    return m_model->texts().value(row);
}

int ListBox::currentRow() const
{
    return currentIndex().row();
}

void ListBox::setCurrentRow(int row)
{
    setCurrentIndex(indexOfRow(row));
}

QModelIndex ListBox::indexOfRow(int row) const
{
    return m_model->index(row, 0);
}

void ListBox::clear()
{
    m_model->clear();
}

void ListBox::addItem(const QString &text)
{
    m_model->append(TextColumn{text});
}

void ListBox::addItems(const QStringList &texts)
{
    TextColumn column;
    for (const QString &text : texts)
        column.append(text);
    m_model->append(column);
}

void ListBox::addColumn(const TextColumn &texts)
{
    m_model->append(texts);
}
