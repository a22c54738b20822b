#pragma once

#include <QComboBox>

// A drop-down list that tells the user's pick of an entry from Qt's other ways of changing it.
// QComboBox also emits `activated` when focus leaves an editable list (or Enter is pressed)
// with text that matches an entry, and a mouse wheel turns it to another entry while another
// control has the focus. `picked` comes only from the open list (by mouse or keyboard), from
// the keys that move through the entries while the list has the focus, and from the wheel
// while it has the focus; a wheel over it without the focus leaves it alone.
class PickComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit PickComboBox(QWidget *parent = nullptr);

    void hidePopup() override;

signals:
    void picked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // True while an action of the user's that picks an entry is being handled.
    bool m_picking = false;
};
