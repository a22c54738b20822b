#include "search/ChannelSearchField.h"

#include "app/ListBox.h"

#include <QKeyEvent>
#include <QShortcut>

ChannelSearchField::ChannelSearchField(ListBox *list, QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("Search channels (Ctrl+F)"));
    setAccessibleName(QStringLiteral("Search channels"));
    // The clear button's icon is looked up the first time there is text to clear, not while
    // the window starts.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.isEmpty() && !isClearButtonEnabled())
            setClearButtonEnabled(true);
    });

    // A shortcut of the field's window: it works wherever the focus is in it.
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        selectAll();
    });
    connect(this, &QLineEdit::textChanged, this, &ChannelSearchField::narrowList);
    setList(list);
}

void ChannelSearchField::setList(ListBox *list)
{
    if (list == m_list)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_listConnections))
        disconnect(connection);
    m_listConnections.clear();
    m_list = list;
    // What a channel shows now is searched with its name.
    for (auto changed : {&ListBox::entriesChanged, &ListBox::detailsChanged})
        m_listConnections << connect(m_list, changed, this, [this] {
            m_indexStale = true;
            if (!text().trimmed().isEmpty())
                narrowList();
        });
    m_indexStale = true;
    narrowList();
}

void ChannelSearchField::narrowList()
{
    if (SearchText::words(text()).isEmpty()) {
        m_list->showAllRows();
        return;
    }
    if (m_indexStale) {
        const TextColumn &names = m_list->texts();
        TextColumn searched;
        for (int row = 0; row < names.size(); ++row) {
            const QString detail = m_list->detailText(row);
            // A line break between them: no typed word reaches from the name into the title.
            searched.append(detail.isEmpty() ? names.at(row).toString()
                                             : names.at(row) + QLatin1Char('\n') + detail);
        }
        m_index.setTexts(searched);
        m_indexStale = false;
    }
    QList<int> rows = m_index.rowsMatching(text());
    // Headings name a part of the list, they are no channel to find.
    rows.removeIf([this](int row) { return m_list->isHeading(row); });
    m_list->showOnlyRows(rows);
}

void ChannelSearchField::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (text().isEmpty())
            break; // nothing to undo here: the window may want the key
        clear();
        return;
    case Qt::Key_Down:
        if (m_list->currentRow() < 0 || !m_list->isShown(m_list->currentRow()))
            m_list->setCurrentRow(m_list->firstShownEntry());
        m_list->setFocus(Qt::TabFocusReason);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_list->choose(m_list->firstShownEntry());
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}
