#pragma once

#include "timers/TimerDialog.h"
#include "timers/TimerModel.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;
struct TimerAnswer;

// The "Timers" tab: the receiver's timers, added from a programme or by hand, deleted (after a
// question), enabled and disabled. What the receiver answers is said in plain words below the
// list; a conflict names the timers in the way and shows them in bold.
class TimersTab : public QWidget
{
    Q_OBJECT

public:
    // Asks the receiver for a page of its web interface (path and query); false when none came,
    // `failure` then says why (empty: nothing to tell).
    using PageFetcher =
        std::function<bool(const QString &pathAndQuery, QByteArray *body, QString *failure)>;
    // A yes/no question to the user.
    using Confirm = std::function<bool(const QString &question)>;
    // The channels a timer typed by hand can be for.
    using ChannelSource = std::function<QList<TimerDialog::Channel>()>;

    TimersTab(PageFetcher fetch, Confirm confirm, ChannelSource channels,
              QWidget *parent = nullptr);

    // Enigma1 receivers offer no timers through this program.
    void setAvailable(bool available);
    bool isAvailable() const { return m_available; }
    // Asks the receiver for its timers; a page that cannot be read leaves the list as it was.
    void refresh();
    // A timer for a programme of the guide; returns what happened, as the tab shows it.
    QString addForEvent(const QString &reference, qint64 eventId, const QString &title);
    void addByHand();
    void deleteCurrent();
    void toggleCurrent();

    const TimerModel &timers() const { return m_model; }
    QTableView *table() const { return m_table; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *toggleButton() const { return m_toggle; }
    QString statusText() const;

private:
    // Sends a timer request and reads the answer; false (status set) when none could be read.
    bool send(const QString &pathAndQuery, TimerAnswer *answer);
    // Reads the receiver's list into the table; what went wrong, or empty.
    QString loadList();
    // The list asked for anew after a change, and `outcome` said.
    void refreshThenSay(const QString &outcome, const QStringList &conflicting = {});
    // What the receiver answered to `action` ("add", "delete", ...) on the timer `name`.
    void report(const QString &action, const QString &name, const QString &doneText,
                const TimerAnswer &answer);
    // "…: it overlaps with "A" and "B", more than the receiver can record at once."
    static QString conflictText(const QString &action, const QString &name,
                                const TimerAnswer &answer);
    void addTyped(const TimerDialog &dialog);
    const ReceiverTimer *currentTimer() const;
    void updateButtons();

    PageFetcher m_fetch;
    Confirm m_confirm;
    ChannelSource m_channels;
    bool m_available = true;
    TimerModel m_model;
    QTableView *m_table;
    QPushButton *m_refresh;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_toggle;
    QLabel *m_status;
};
