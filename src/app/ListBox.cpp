#include "app/ListBox.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <utility>

// The texts of a ListBox, not editable.
class TextListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : shownCount();
    }

    // The view asks for every row's index each time it lays out a new list: answered here
    // without the base class's calls back into rowCount().
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override
    {
        if (row < 0 || row >= shownCount() || column != 0 || parent.isValid())
            return {};
        return createIndex(row, column);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= shownCount())
            return {};
        const int row = entryRow(index.row());
        if (role == Qt::DisplayRole)
            return m_texts.at(row).toString();
        if (m_details && row < m_details->size()) {
            switch (role) {
            case ListBox::DetailRole:
            case Qt::AccessibleDescriptionRole:
                return m_details->text(row);
            case ListBox::ProgressRole:
                return m_details->progress(row);
            case Qt::ToolTipRole:
                if (QString tip = m_details->toolTip(row); !tip.isEmpty())
                    return tip;
                break;
            default:
                break;
            }
        }
        if (role == Qt::FontRole && isHeading(row)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid() || index.row() >= shownCount())
            return Qt::NoItemFlags;
        if (isHeading(entryRow(index.row())))
            return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    const TextColumn &texts() const { return m_texts; }

    void setDetails(std::shared_ptr<const ListBox::Details> details)
    {
        m_details = std::move(details);
        if (shownCount() > 0)
            emit dataChanged(index(0), index(shownCount() - 1)); // one signal for all rows
    }
    QString detailText(int row) const
    {
        return m_details && row >= 0 && row < std::min(m_details->size(), m_texts.size())
                   ? m_details->text(row)
                   : QString();
    }

    // The view's rows are the entries shown; entries keep their place in the whole list as
    // their number, so the lists aligned with this one stay aligned while it is filtered.
    int shownCount() const { return int(m_filtered ? m_shown.size() : m_texts.size()); }
    int entryRow(int shownRow) const { return m_filtered ? m_shown.at(shownRow) : shownRow; }
    // Where entry `row` is shown; -1 when it is not.
    int shownRow(int row) const
    {
        if (row < 0 || row >= m_texts.size())
            return -1;
        if (!m_filtered)
            return row;
        const auto at = std::lower_bound(m_shown.cbegin(), m_shown.cend(), row);
        return at != m_shown.cend() && *at == row ? int(at - m_shown.cbegin()) : -1;
    }
    bool isFiltered() const { return m_filtered; }

    void showOnly(QList<int> rows)
    {
        rows.removeIf([this](int row) { return row < 0 || row >= m_texts.size(); });
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        beginResetModel();
        m_shown = std::move(rows);
        m_filtered = true;
        endResetModel();
    }

    void showAll()
    {
        if (!m_filtered)
            return;
        beginResetModel();
        m_shown.clear();
        m_filtered = false;
        endResetModel();
    }

    // A few rows among thousands, kept in order.
    bool isHeading(int row) const
    {
        return std::binary_search(m_headings.cbegin(), m_headings.cend(), row);
    }

    void markHeadings(QList<int> rows)
    {
        rows.removeIf([this](int row) { return row < 0 || row >= m_texts.size(); });
        if (rows.isEmpty())
            return;
        std::sort(rows.begin(), rows.end());
        const QModelIndex first = index(m_filtered ? 0 : rows.front());
        const QModelIndex last = index(m_filtered ? shownCount() - 1 : rows.back());
        m_headings += rows;
        std::sort(m_headings.begin(), m_headings.end());
        m_headings.erase(std::unique(m_headings.begin(), m_headings.end()), m_headings.end());
        if (first.isValid() && last.isValid())
            emit dataChanged(first, last, {Qt::FontRole}); // one signal for all of them
    }

    void clear()
    {
        if (m_texts.isEmpty() && !m_filtered)
            return;
        // A new list starts unfiltered.
        beginResetModel();
        m_texts.clear();
        m_headings.clear();
        m_details.reset();
        m_shown.clear();
        m_filtered = false;
        endResetModel();
    }

    void append(const TextColumn &texts)
    {
        if (texts.isEmpty())
            return;
        if (m_texts.isEmpty() || m_filtered) {
            // A whole list at once: taken over without copying a text. Entries added to a
            // filtered list are shown with all the others until it is filtered again.
            beginResetModel();
            if (m_texts.isEmpty())
                m_texts = texts;
            else
                m_texts.append(texts);
            m_details.reset();
            m_shown.clear();
            m_filtered = false;
            endResetModel();
            return;
        }
        const int first = int(m_texts.size());
        beginInsertRows({}, first, first + int(texts.size()) - 1);
        m_texts.append(texts);
        m_details.reset();
        endInsertRows();
    }

private:
    TextColumn m_texts;
    QList<int> m_headings;
    std::shared_ptr<const ListBox::Details> m_details;
    QList<int> m_shown; // entries shown when filtered, in order
    bool m_filtered = false;
};

// Draws an entry as the style's own delegate does, its single line of text with one drawText
// rather than a text layout built for each line of each paint (the list is repainted as it
// fills and scrolls).
class PlainTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // One line of text in the style's row of an item view, whatever the entry's own text (the
    // view takes every row's size from the first one). No width of its own: rows reach across
    // the box, and a name too long for it is cut short with "…", as in a list box.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.features |= QStyleOptionViewItem::HasDisplay;
        item.text = QStringLiteral("Xg");
        const QWidget *widget = item.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        return {1,
                style->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), widget).height()};
    }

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
        QRect lineRect = textRect.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group =
            !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                  : QPalette::Inactive;
        const bool selected = item.state & QStyle::State_Selected;
        const QColor textColour =
            item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        painter->setFont(item.font);

        const QString detail = index.data(ListBox::DetailRole).toString();
        if (!detail.isEmpty()) {
            // The entry on the left, its detail in the right part of the row, dimmed, over a
            // thin bar of how far along it is.
            const int gap = 2 * margin + item.fontMetrics.horizontalAdvance(QLatin1Char(' '));
            const int nameWidth = lineRect.width() * 11 / 20;
            QRect detailRect = lineRect.adjusted(nameWidth + gap, 0, 0, 0);
            lineRect.setWidth(nameWidth);
            QColor dim = textColour;
            dim.setAlphaF(selected ? 0.85 : 0.65);
            painter->setPen(dim);
            drawLine(painter, item, detailRect, Qt::AlignLeft | Qt::AlignVCenter, detail,
                     Qt::ElideRight);
            const double progress = index.data(ListBox::ProgressRole).toDouble();
            if (progress >= 0) {
                const QRect bar(detailRect.left(), item.rect.bottom() - 2, detailRect.width(), 2);
                QColor track = selected ? textColour : item.palette.color(group, QPalette::Mid);
                track.setAlphaF(selected ? 0.35 : 0.5);
                painter->fillRect(bar, track);
                painter->fillRect(
                    QRect(bar.topLeft(), QSize(int(bar.width() * std::min(progress, 1.0)), 2)),
                    selected ? textColour : item.palette.color(group, QPalette::Highlight));
            }
        }
        painter->setPen(textColour);
        drawLine(painter, item, lineRect, item.displayAlignment, text, item.textElideMode);
        painter->restore();
    }

private:
    // One line of text in `rect`, cut short with "…" when it does not fit. Shaping a text is
    // most of a list's painting: the line is shaped once, measured and drawn from that, where
    // measuring it for the cut and drawing it into a rectangle would shape it twice over.
    static void drawLine(QPainter *painter, const QStyleOptionViewItem &item, const QRect &rect,
                         Qt::Alignment alignment, const QString &text, Qt::TextElideMode elide)
    {
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(item.direction);
        QTextLayout layout(text, item.font, painter->device());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(rect.width());
        layout.endLayout();
        if (line.naturalTextWidth() > rect.width()) {
            painter->drawText(rect, int(alignment) | Qt::TextSingleLine,
                              item.fontMetrics.elidedText(text, elide, rect.width()));
            return;
        }
        const double top = rect.top() + (rect.height() - line.height()) / 2;
        line.draw(painter, QPointF(rect.left(), top));
    }
};

ListBox::ListBox(QWidget *parent) : QListView(parent), m_model(new TextListModel(this))
{
    setModel(m_model);
    setItemDelegate(new PlainTextDelegate(this));
    setUniformItemSizes(true);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { choose(m_model->entryRow(index.row())); });
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && currentIndex().isValid()) {
        choose(currentRow());
        return;
    }
    QListView::keyPressEvent(event);
}

void ListBox::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                          const QList<int> &roles)
{
    // A change of what rows show (the titles beside thousands of channels, every minute, or
    // headings in bold) leaves every row as high as before, so the rows are redrawn where they
    // are. QListView would place every row of the list anew.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

int ListBox::count() const
{
    return int(m_model->texts().size());
}

QString ListBox::text(int row) const
{
    return m_model->texts().value(row);
}

int ListBox::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->entryRow(current.row()) : -1;
}

void ListBox::setCurrentRow(int row)
{
    setCurrentIndex(indexOfRow(row));
}

QModelIndex ListBox::indexOfRow(int row) const
{
    return m_model->index(m_model->shownRow(row), 0);
}

void ListBox::choose(int row)
{
    if (row < 0 || row >= count() || isHeading(row))
        return;
    if (currentRow() != row)
        setCurrentRow(row);
    emit rowChosen(row);
}

int ListBox::firstShownEntry() const
{
    for (int shown = 0; shown < m_model->shownCount(); ++shown)
        if (!isHeading(m_model->entryRow(shown)))
            return m_model->entryRow(shown);
    return -1;
}

bool ListBox::isShown(int row) const
{
    return m_model->shownRow(row) >= 0;
}

bool ListBox::isFiltered() const
{
    return m_model->isFiltered();
}

void ListBox::showOnlyRows(const QList<int> &rows)
{
    keepingCurrentRow([&] { m_model->showOnly(rows); });
}

void ListBox::showAllRows()
{
    keepingCurrentRow([&] { m_model->showAll(); });
}

void ListBox::keepingCurrentRow(const std::function<void()> &change)
{
    // An entry that a narrower filter hid is current again when a wider one shows it.
    const int current = currentRow() >= 0 ? currentRow() : m_hiddenCurrentRow;
    change();
    const QModelIndex shown = indexOfRow(current);
    m_hiddenCurrentRow = shown.isValid() ? -1 : current;
    if (shown.isValid()) {
        setCurrentIndex(shown);
        scrollTo(shown, QAbstractItemView::PositionAtCenter);
    } else {
        scrollToTop();
    }
}

void ListBox::clear()
{
    m_hiddenCurrentRow = -1;
    m_model->clear();
    emit entriesChanged();
}

void ListBox::addItem(const QString &text)
{
    m_model->append(TextColumn{text});
    emit entriesChanged();
}

void ListBox::addItems(const QStringList &texts)
{
    TextColumn column;
    for (const QString &text : texts)
        column.append(text);
    m_model->append(column);
    emit entriesChanged();
}

void ListBox::addColumn(const TextColumn &texts)
{
    m_model->append(texts);
    emit entriesChanged();
}

const TextColumn &ListBox::texts() const
{
    return m_model->texts();
}

void ListBox::setDetails(std::shared_ptr<const Details> details)
{
    m_model->setDetails(std::move(details));
    emit detailsChanged();
}

QString ListBox::detailText(int row) const
{
    return m_model->detailText(row);
}

void ListBox::markHeadings(const QList<int> &rows)
{
    m_model->markHeadings(rows);
    emit entriesChanged();
}

bool ListBox::isHeading(int row) const
{
    return m_model->isHeading(row);
}
