/*
 * Shows the receiver's timers in a table and lets the user refresh, add, delete and enable or
 * disable them, all through the injected fetch callback. Each action builds a request with
 * TimerRequests, sends it through send, reads the reply as a TimerAnswer and hands it to report,
 * which reloads the list and writes the outcome to the status line. loadList replaces the model
 * only when the page parses as a whole list, so a failed read leaves the previous rows in place.
 * setAvailable gates the actions: while it is false, the buttons are off and the actions return at
 * once.
 */
#include "timers/TimersTab.h"

#include "app/RowTable.h"

#include "timers/TimerAnswer.h"
#include "timers/TimerList.h"
#include "timers/TimerRequests.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// "\"A\"", "\"A\" and \"B\"", "\"A\", \"B\" and \"C\"".
QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    // With no names value(0) gives an empty string; with one, that quoted name alone.
    if (quoted.size() < 2)
        return quoted.value(0);
    const QString last = quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

TimersTab::TimersTab(PageFetcher fetch, Confirm confirm, ChannelSource channels, QWidget *parent)
    : QWidget(parent), m_fetch(std::move(fetch)), m_confirm(std::move(confirm)),
      m_channels(std::move(channels)), m_table(new QTableView),
      m_refresh(new QPushButton(QStringLiteral("Refresh"))),
      m_add(new QPushButton(QStringLiteral("Add..."))),
      m_delete(new QPushButton(QStringLiteral("Delete"))),
      m_toggle(new QPushButton(QStringLiteral("Disable"))), m_status(new QLabel)
{
    setUpRowTable(m_table, &m_model, QStringLiteral("Timers on the receiver"));
    // Names come from the receiver: never read as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_refresh, m_add, m_delete, m_toggle})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);

    connect(m_refresh, &QPushButton::clicked, this, &TimersTab::refresh);
    connect(m_add, &QPushButton::clicked, this, &TimersTab::addByHand);
    connect(m_delete, &QPushButton::clicked, this, &TimersTab::deleteCurrent);
    connect(m_toggle, &QPushButton::clicked, this, &TimersTab::toggleCurrent);
    // Qt::WidgetShortcut makes the Delete key act only while the table has focus.
    auto *deleteKey =
        new QShortcut(QKeySequence::Delete, m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TimersTab::deleteCurrent);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TimersTab::updateButtons);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &TimersTab::updateButtons);
    updateButtons();
}

QString TimersTab::statusText() const
{
    return m_status->text();
}

void TimersTab::setAvailable(bool available)
{
    m_available = available;
    m_refresh->setEnabled(available);
    m_add->setEnabled(available);
    if (!available) {
        // The table is emptied so that no timer stays selectable for delete or toggle.
        m_model.setTimers({});
        m_status->setText(QStringLiteral("This receiver (Enigma1) does not offer timers through "
                                         "this program."));
    } else if (m_model.rowCount() == 0) {
        // Reached when timers are available again and no rows are shown, which removes the Enigma1
        // notice.
        m_status->clear();
    }
    updateButtons();
}

void TimersTab::refresh()
{
    if (!m_available)
        return;
    m_status->setText(QStringLiteral("Asking the receiver..."));
    const QString problem = loadList();
    const int count = m_model.rowCount();
    // An empty string from loadList means success, and the row count then picks the message; a
    // count of 1 takes the singular wording.
    m_status->setText(!problem.isEmpty() ? problem
                      : count == 0       ? QStringLiteral("The receiver has no timers.")
                      : count == 1       ? QStringLiteral("1 timer on the receiver.")
                                         : QStringLiteral("%1 timers on the receiver.").arg(count));
}

QString TimersTab::loadList()
{
    QByteArray body;
    QString failure;
    if (!m_fetch(TimerRequests::list(), &body, &failure))
        return failure;
    std::optional<QList<ReceiverTimer>> timers = TimerList::read(body);
    // The model is left untouched, so the table keeps the last list that was read whole.
    if (!timers)
        return QStringLiteral("The receiver's timer list could not be read (the page was cut "
                              "short, empty or no timer list). The list shows the timers as they "
                              "were.");
    // The current row is remembered and clamped into the new list: row 7 of a list now 5 long
    // selects row 4, and no selection (-1) selects row 0.
    const int row = m_table->currentIndex().row();
    m_model.setTimers(std::move(*timers));
    m_table->resizeColumnsToContents();
    if (m_model.rowCount() > 0)
        m_table->setCurrentIndex(m_model.index(std::clamp(row, 0, m_model.rowCount() - 1), 0));
    return {};
}

bool TimersTab::send(const QString &pathAndQuery, TimerAnswer *answer)
{
    QByteArray body;
    QString failure;
    if (!m_fetch(pathAndQuery, &body, &failure)) {
        m_status->setText(failure);
        return false;
    }
    *answer = TimerAnswer::read(body);
    // An unreadable reply leaves the outcome unknown, so the list is reloaded to show what the
    // receiver now has, and false stops the caller from reporting.
    if (!answer->understood) {
        refreshThenSay(QStringLiteral("The receiver's answer could not be read. The list shows "
                                      "its timers as it has them now."));
        return false;
    }
    return true;
}

void TimersTab::refreshThenSay(const QString &outcome, const QStringList &conflicting)
{
    const QString problem = loadList();
    // setConflicting has to follow loadList, since setTimers clears the marks; if loading fails,
    // the marks fall on the old rows.
    m_model.setConflicting(conflicting);
    m_status->setText(problem.isEmpty() ? outcome : outcome + QLatin1Char(' ') + problem);
}

void TimersTab::report(const QString &action, const QString &name, const QString &doneText,
                       const TimerAnswer &answer)
{
    // Three outcomes: done, a refusal naming conflicting timers, or a plain refusal quoting the
    // receiver's text; each one reloads the list.
    if (answer.done)
        refreshThenSay(doneText);
    else if (!answer.conflicting.isEmpty())
        refreshThenSay(conflictText(action, name, answer), answer.conflicting);
    else
        refreshThenSay(
            QStringLiteral("The receiver did not %1 \"%2\": %3").arg(action, name, answer.text));
}

QString TimersTab::conflictText(const QString &action, const QString &name,
                                const TimerAnswer &answer)
{
    QStringList others = answer.conflicting;
    // Example: adding "News" refused with "News", "Film" and "Match" names "Film" and "Match"; if
    // only "News" is left, the receiver's own text is quoted instead.
    if (!others.isEmpty() && others.first() == name)
        others.removeFirst(); // the receiver names the new timer first
    if (others.isEmpty())
        return QStringLiteral("The receiver did not %1 \"%2\": %3").arg(action, name, answer.text);
    return QStringLiteral("The receiver did not %1 \"%2\": it overlaps with %3, and the receiver "
                          "cannot record that many at once.")
        .arg(action, name, quotedList(others));
}

QString TimersTab::addForEvent(const QString &reference, qint64 eventId, const QString &title)
{
    // The status line is returned in every case so the caller can show the outcome; nothing is
    // sent while timers are unavailable.
    if (!m_available)
        return m_status->text();
    TimerAnswer answer;
    if (send(TimerRequests::addForEvent(reference, eventId), &answer))
        report(QStringLiteral("add"), title,
               QStringLiteral("The receiver will record \"%1\".").arg(title), answer);
    return m_status->text();
}

void TimersTab::addByHand()
{
    if (!m_available)
        return;
    const QList<TimerDialog::Channel> channels = m_channels();
    if (channels.isEmpty()) {
        m_status->setText(QStringLiteral("List a bouquet's channels first: a timer's channel is "
                                         "chosen from the channel list."));
        return;
    }
    // open shows the dialog window-modal without blocking, and it deletes itself on close;
    // addTyped runs only on acceptance and reads the dialog before it is deleted.
    auto *dialog = new TimerDialog(channels, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { addTyped(*dialog); });
    dialog->open();
}

void TimersTab::addTyped(const TimerDialog &dialog)
{
    TimerAnswer answer;
    const QString name = dialog.name();
    // The trimmed name is read once and used for both the request and the messages.
    if (send(TimerRequests::add(dialog.reference(), dialog.begin(), dialog.end(), name), &answer))
        report(QStringLiteral("add"), name,
               QStringLiteral("The receiver will record \"%1\".").arg(name), answer);
}

const ReceiverTimer *TimersTab::currentTimer() const
{
    const int row = m_table->currentIndex().row();
    // Null when nothing is selected or the row lies past the end of the list.
    return row >= 0 && row < m_model.rowCount() ? &m_model.timer(row) : nullptr;
}

void TimersTab::deleteCurrent()
{
    const ReceiverTimer *current = currentTimer();
    if (!m_available || !current)
        return;
    // A copy is taken because report reloads the model, which would leave a pointer into the old
    // list dangling while its name is still in use.
    const ReceiverTimer timer = *current;
    if (!m_confirm(QStringLiteral("Delete the timer \"%1\" (%2, %3) on the receiver?")
                       .arg(timer.name, timer.channelName, TimerModel::timeText(timer.begin))))
        return;
    TimerAnswer answer;
    if (!send(TimerRequests::remove(timer), &answer))
        return;
    report(QStringLiteral("delete"), timer.name,
           QStringLiteral("The timer \"%1\" is deleted.").arg(timer.name), answer);
}

void TimersTab::toggleCurrent()
{
    const ReceiverTimer *current = currentTimer();
    if (!m_available || !current)
        return;
    const ReceiverTimer timer = *current;
    // A disabled timer gets enabled and an enabled one disabled, so the request carries the
    // opposite of the current flag.
    const bool enable = timer.disabled;
    TimerAnswer answer;
    if (!send(TimerRequests::setDisabled(timer, !enable), &answer))
        return;
    report(enable ? QStringLiteral("enable") : QStringLiteral("disable"), timer.name,
           QStringLiteral("The timer \"%1\" is %2.")
               .arg(timer.name, enable ? QStringLiteral("enabled") : QStringLiteral("disabled")),
           answer);
}

void TimersTab::updateButtons()
{
    // Delete and toggle need both availability and a selected row; the toggle's label follows the
    // selected timer's flag.
    const ReceiverTimer *current = m_available ? currentTimer() : nullptr;
    m_delete->setEnabled(current);
    m_toggle->setEnabled(current);
    m_toggle->setText(current && current->disabled ? QStringLiteral("Enable")
                                                   : QStringLiteral("Disable"));
}
