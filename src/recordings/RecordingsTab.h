#pragma once

#include "recordings/RecordingCopy.h"
#include "recordings/RecordingsModel.h"

#include <QSortFilterProxyModel>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;

// The "Receiver recordings" tab: the recording folders of an Enigma2 receiver and the
// recordings in one, sortable by each column. A recording is played (double-click or Enter),
// copied to the recording folder of the "Recording" tab with its progress shown, or deleted on
// the receiver after the user said yes.
class RecordingsTab : public QWidget
{
    Q_OBJECT

public:
    // What the tab needs of the window.
    struct Hooks
    {
        // Asks the receiver for a page of its web interface (path and query); false when none
        // came, `failure` then says why (empty: a newer request took over, nothing to tell).
        std::function<bool(const QString &pathAndQuery, QByteArray *body, QString *failure)> fetch;
        // The web interface's full address of a path, with the login when one is set.
        std::function<QUrl(const QString &pathAndQuery)> address;
        // Whether the receiver has recording pages (Enigma2) as the profile stands now.
        std::function<bool()> offered;
        // The recording folder.
        std::function<QString()> folder;
        // A yes/no question to the user.
        std::function<bool(const QString &question)> confirm;
    };

    explicit RecordingsTab(Hooks hooks, QWidget *parent = nullptr);

    RecordingCopy &copier() { return m_copy; }

    // Asks for the folders (kept when the receiver names none) and lists the chosen one.
    void refresh();
    // Enigma1 receivers say so instead of listing.
    void setOffered(bool offered);

    QTreeView *list() const { return m_list; }
    QComboBox *folders() const { return m_folders; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *playButton() const { return m_play; }
    QPushButton *copyButton() const { return m_copyButton; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *deleteButton() const { return m_delete; }
    QProgressBar *progressBar() const { return m_progress; }
    QString statusText() const;
    QString copyText() const;
    // The recording shown in a row of the list as sorted now.
    const ReceiverRecording &recordingInRow(int row) const;

signals:
    // The user chose to watch a recording: its file address (path and query).
    void playRequested(const QString &pathAndQuery);

private:
    void listFolder();
    const ReceiverRecording *chosen() const;
    void play();
    void startCopy();
    void deleteChosen();
    void showProgress(const RecordingCopy::Progress &p);
    void copyFinished(bool ok, const QString &text);
    void updateButtons();

    Hooks m_hooks;
    RecordingsModel m_model;
    QSortFilterProxyModel m_sorted;
    RecordingCopy m_copy;
    QString m_copyTitle;
    QComboBox *m_folders;
    QPushButton *m_refresh;
    QTreeView *m_list;
    QPushButton *m_play;
    QPushButton *m_copyButton;
    QPushButton *m_delete;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QLabel *m_copyStatus;
    QLabel *m_status;
    bool m_offered = true;
};
