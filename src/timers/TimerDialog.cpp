/*
 * Lets the user type one timer: a channel picked from the given channels, begin and end times and
 * a name, with the OK button renamed Add Timer. After acceptance the caller reads the channel
 * reference, the times in epoch seconds and the trimmed name through the getters; check keeps OK
 * enabled only while these make a usable set.
 */
#include "timers/TimerDialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QDateTimeEdit *timeEdit(const QDateTime &at)
{
    auto *edit = new QDateTimeEdit(at);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

TimerDialog::TimerDialog(const QList<Channel> &channels, QWidget *parent)
    : QDialog(parent), m_channel(new QComboBox), m_name(new QLineEdit)
{
    setWindowTitle(QStringLiteral("New Timer"));
    for (const Channel &c : channels)
        m_channel->addItem(c.name, c.reference);
    // From the next full quarter hour, for an hour.
    QDateTime start = QDateTime::currentDateTime().addSecs(15 * 60);
    // Rounds the minutes down to the quarter and drops the seconds: at 20:07 the start becomes
    // 20:22, then 20:15; at 20:15 it becomes 20:30.
    start.setTime(QTime(start.time().hour(), start.time().minute() / 15 * 15));
    m_begin = timeEdit(start);
    m_end = timeEdit(start.addSecs(3600));
    m_name->setMaxLength(200);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Add Timer"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Channel:"), m_channel);
    form->addRow(QStringLiteral("&Begin:"), m_begin);
    form->addRow(QStringLiteral("&End:"), m_end);
    form->addRow(QStringLiteral("&Name:"), m_name);
    form->addRow(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_begin, &QDateTimeEdit::dateTimeChanged, this, &TimerDialog::check);
    connect(m_end, &QDateTimeEdit::dateTimeChanged, this, &TimerDialog::check);
    connect(m_name, &QLineEdit::textChanged, this, &TimerDialog::check);
    check();
}

QString TimerDialog::reference() const
{
    // The reference travels as the combo item's user data, so the shown channel name is never what
    // gets sent.
    return m_channel->currentData().toString();
}

qint64 TimerDialog::begin() const
{
    return m_begin->dateTime().toSecsSinceEpoch();
}

qint64 TimerDialog::end() const
{
    return m_end->dateTime().toSecsSinceEpoch();
}

QString TimerDialog::name() const
{
    return m_name->text().trimmed();
}

void TimerDialog::check()
{
    // Runs on every time or name edit; the channel list is fixed after construction, so an empty
    // one keeps OK disabled for good.
    m_ok->setEnabled(m_channel->count() > 0 && !name().isEmpty() && end() > begin());
}
