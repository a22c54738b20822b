#include "app/PickComboBox.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWheelEvent>

PickComboBox::PickComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] {
        if (m_picking)
            emit picked();
    });
}

void PickComboBox::hidePopup()
{
    // The open list closes first and then reports the entry chosen in it, in the same call;
    // a list closed without a choice reports nothing, and the mark is gone by the next event.
    m_picking = true;
    QTimer::singleShot(0, this, [this] { m_picking = false; });
    QComboBox::hidePopup();
}

void PickComboBox::keyPressEvent(QKeyEvent *event)
{
    // In a list that cannot be typed in, every key moves through the entries (letters search
    // them); in one that can, the arrow and page keys do, and the others edit its text.
    bool moves = !isEditable();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        moves = true;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moves = false;
        break;
    default:
        break;
    }
    const QScopedValueRollback picking(m_picking, moves);
    QComboBox::keyPressEvent(event);
}

void PickComboBox::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    const QScopedValueRollback picking(m_picking, true);
    QComboBox::wheelEvent(event);
}

void PickComboBox::focusOutEvent(QFocusEvent *event)
{
    m_picking = false;
    QComboBox::focusOutEvent(event);
}
