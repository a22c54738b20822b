#include "app/ListBox.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <utility>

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

// Draws an entry as the style's own delegate does, its single line of text with one drawText
// rather than a text layout built for each line of each paint (the list is repainted as it
// fills and scrolls).
class PlainTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget *widget = item.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QString text = std::exchange(item.text, QString());
        // Background, selection and focus as the style draws them, without the text.
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect lineRect = textRect.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group =
            !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                  : QPalette::Inactive;
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected)
                                                      ? QPalette::HighlightedText
                                                      : QPalette::Text));
        painter->drawText(lineRect, int(item.displayAlignment) | Qt::TextSingleLine,
                          item.fontMetrics.elidedText(text, item.textElideMode, lineRect.width()));
        painter->restore();
    }
};

ListBox::ListBox(QWidget *parent) : QTableView(parent), m_model(new TextListModel(this))
{
    setModel(m_model);
    setItemDelegate(new PlainTextDelegate(this));
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    updateRowHeight();
    setShowGrid(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab moves on to the next control, as from a list box
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit rowClicked(index.row()); });
}

void ListBox::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateRowHeight();
}

void ListBox::updateRowHeight()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    const QSize row = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(row.height());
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
