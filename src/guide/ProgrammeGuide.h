#pragma once

#include "guide/GuideModel.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The programme guide: events found by title on the receiver, or one channel's coming
// programmes. A running event is watched with a double-click or Enter; a later one says when
// it starts. "Record on Receiver" asks for a timer on the receiver for one that has not ended.
class ProgrammeGuide : public QWidget
{
    Q_OBJECT

public:
    // Asks the receiver for a page of its web interface (path and query); false when none came,
    // `failure` then says why (empty: a newer request took over, nothing to tell).
    using PageFetcher =
        std::function<bool(const QString &pathAndQuery, QByteArray *body, QString *failure)>;

    ProgrammeGuide(PageFetcher fetch, QWidget *parent = nullptr);

    // What the receiver finds for `words` in its programme titles.
    void search(const QString &words);
    // The running and coming programmes of one channel.
    void showSchedule(const QString &reference, const QString &channelName);
    // Enigma1 receivers have no programme pages the guide can read.
    void setAvailable(bool available);

    const GuideModel &events() const { return m_model; }
    QLineEdit *searchField() const { return m_searchField; }
    QTableView *table() const { return m_table; }
    QPushButton *recordButton() const { return m_recordButton; }
    // What came of a request made from the guide (a timer added or refused).
    void showOutcome(const QString &text);
    QString statusText() const;

signals:
    // The user chose a programme that runs now: watch its channel.
    void watchRequested(const QString &reference, const QString &channelName);
    // The user wants the receiver to record this programme.
    void recordRequested(const ProgrammeEvent &event);

private:
    void load(const QString &pathAndQuery, const QString &emptyText);
    void choose(const QModelIndex &index);
    // The programme of the current row when the receiver can still record it, or nullptr.
    const ProgrammeEvent *recordable() const;

    PageFetcher m_fetch;
    GuideModel m_model;
    QLineEdit *m_searchField;
    QPushButton *m_searchButton;
    QPushButton *m_recordButton;
    QTableView *m_table;
    QLabel *m_status;
};
