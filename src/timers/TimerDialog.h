#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;

// A timer typed by hand: channel (from the channel list), begin, end and name. OK only when
// there is a name and the end comes after the begin.
class TimerDialog : public QDialog
{
    Q_OBJECT

public:
    struct Channel
    {
        QString name;
        QString reference;
    };

    TimerDialog(const QList<Channel> &channels, QWidget *parent = nullptr);

    QString reference() const;
    qint64 begin() const;
    qint64 end() const;
    QString name() const;

    QComboBox *channelBox() const { return m_channel; }
    QDateTimeEdit *beginEdit() const { return m_begin; }
    QDateTimeEdit *endEdit() const { return m_end; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }

private:
    void check();

    QComboBox *m_channel;
    QDateTimeEdit *m_begin;
    QDateTimeEdit *m_end;
    QLineEdit *m_name;
    QPushButton *m_ok;
};
