/*
 * Lays out the recordings tab and runs its list, play, copy and delete actions through the hooks
 * it was given: fetch for every page and command, address for the copy's full URL, offered for
 * whether recordings exist, folder for the destination and confirm before deleting. The model sits
 * behind m_sorted, so a view row is mapped through it to reach its recording. One RecordingCopy
 * runs at a time. Its signals drive the progress bar and copy label, and updateButtons keeps the
 * buttons in step with the current row and the copy state.
 */
#include "recordings/RecordingsTab.h"

#include "receiver/SimpleResult.h"

#include "recordings/CopyTarget.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// "0:42" or "1:02:03".
QString clockText(qint64 seconds)
{
    // Estimates are capped at 99 hours ("99:00:00"), so the conversion to int cannot overflow on a
    // huge estimate.
    return RecordingsModel::lengthText(int(std::min<qint64>(seconds, 99 * 3600)));
}

} // namespace

RecordingsTab::RecordingsTab(Hooks hooks, QWidget *parent)
    : QWidget(parent), m_hooks(std::move(hooks)), m_folders(new QComboBox),
      m_refresh(new QPushButton(QStringLiteral("Show Recordings"))), m_list(new QTreeView),
      m_play(new QPushButton(QStringLiteral("Play"))),
      m_copyButton(new QPushButton(QStringLiteral("Copy to PC"))),
      m_delete(new QPushButton(QStringLiteral("Delete on receiver"))), m_progress(new QProgressBar),
      m_cancel(new QPushButton(QStringLiteral("Cancel"))), m_copyStatus(new QLabel),
      m_status(new QLabel)
{
    setObjectName(QStringLiteral("RecordingsTab"));
    m_folders->setAccessibleName(QStringLiteral("Recording folder"));
    m_folders->setMinimumContentsLength(16);
    m_folders->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    m_sorted.setSourceModel(&m_model);
    // Sorting reads SortRole, so dates, lengths and sizes order as numbers rather than as text.
    m_sorted.setSortRole(RecordingsModel::SortRole);
    m_list->setModel(&m_sorted);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSortingEnabled(true);
    // Newest recordings come first until the user picks another column.
    m_list->sortByColumn(RecordingsModel::Date, Qt::DescendingOrder);
    m_list->setAccessibleName(QStringLiteral("Recordings on the receiver"));
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(RecordingsModel::Title, QHeaderView::Stretch);

    // A range of 1000 gives steps of a tenth of a percent; showProgress scales bytes to it.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QStringLiteral("Copy progress"));
    for (QLabel *label : {m_copyStatus, m_status}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folders, 1);
    folderRow->addWidget(m_refresh);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_play);
    buttons->addWidget(m_copyButton);
    buttons->addStretch();
    buttons->addWidget(m_delete);
    auto *copyRow = new QHBoxLayout;
    copyRow->addWidget(m_progress, 1);
    copyRow->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addLayout(copyRow);
    layout->addWidget(m_copyStatus);
    layout->addWidget(m_status);

    connect(m_refresh, &QPushButton::clicked, this, &RecordingsTab::refresh);
    connect(m_folders, &QComboBox::activated, this, &RecordingsTab::listFolder);
    connect(m_list, &QAbstractItemView::activated, this, &RecordingsTab::play);
    connect(m_play, &QPushButton::clicked, this, &RecordingsTab::play);
    connect(m_copyButton, &QPushButton::clicked, this, &RecordingsTab::startCopy);
    connect(m_delete, &QPushButton::clicked, this, &RecordingsTab::deleteChosen);
    // Cancel goes straight to the copy; the copy's end then arrives through finished with empty
    // text.
    connect(m_cancel, &QPushButton::clicked, &m_copy, &RecordingCopy::cancel);
    connect(&m_copy, &RecordingCopy::progressed, this, &RecordingsTab::showProgress);
    connect(&m_copy, &RecordingCopy::finished, this, &RecordingsTab::copyFinished);
    connect(&m_copy, &RecordingCopy::resuming, this, [this](qint64 bytes) {
        m_copyStatus->setText(QStringLiteral("The connection broke after %1: going on from there.")
                                  .arg(RecordingsModel::sizeText(bytes)));
    });
    // The buttons follow the current index, not the selection, because chosen reads the current
    // index.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &RecordingsTab::updateButtons);
    // A reset leaves no current row, so the buttons go off until a row becomes current again.
    connect(&m_sorted, &QAbstractItemModel::modelReset, this, &RecordingsTab::updateButtons);
    updateButtons();
}

QString RecordingsTab::statusText() const
{
    return m_status->text();
}

QString RecordingsTab::copyText() const
{
    return m_copyStatus->text();
}

const ReceiverRecording &RecordingsTab::recordingInRow(int row) const
{
    // A view row is a row of the sorted model; mapping it to the source finds the model's row.
    return m_model.recording(m_sorted.mapToSource(m_sorted.index(row, 0)).row());
}

void RecordingsTab::setOffered(bool offered)
{
    m_offered = offered;
    // When recordings are not offered, the list and folders are cleared and the status shows the
    // notice. When they are offered again, the status is cleared only while the list is empty, so
    // a listing's status survives.
    if (!offered) {
        m_model.setRecordings({});
        m_folders->clear();
        m_status->setText(QStringLiteral("This receiver does not offer its recordings: only "
                                         "Enigma2 receivers show them."));
    } else if (m_model.rowCount() == 0) {
        m_status->clear();
    }
    m_refresh->setEnabled(offered);
    m_folders->setEnabled(offered);
    updateButtons();
}

void RecordingsTab::refresh()
{
    // Asked again on each refresh, so a firmware change made since the last one counts.
    setOffered(m_hooks.offered());
    if (!m_offered)
        return;
    m_status->setText(QStringLiteral("Asking the receiver..."));
    QByteArray body;
    QString failure;
    if (!m_hooks.fetch(QStringLiteral("/web/getlocations"), &body, &failure)) {
        // An empty failure text leaves "Asking the receiver..." showing.
        if (!failure.isEmpty())
            m_status->setText(failure);
        return;
    }
    const QStringList folders = MovieList::locations(body);
    // A page with no folders keeps the ones already listed.
    if (!folders.isEmpty()) {
        const QString before = m_folders->currentText();
        m_folders->clear();
        m_folders->addItems(folders);
        // The folder shown before stays chosen if the receiver still names it; otherwise indexOf
        // gives -1 and the first folder is taken.
        m_folders->setCurrentIndex(std::max(0, int(folders.indexOf(before))));
    }
    listFolder();
}

void RecordingsTab::listFolder()
{
    const QString folder = m_folders->currentText();
    m_status->setText(QStringLiteral("Asking the receiver..."));
    QByteArray body;
    QString failure;
    // Without a folder the receiver lists its default one.
    if (!m_hooks.fetch(folder.isEmpty() ? QStringLiteral("/web/movielist")
                                        : MovieList::listPath(folder),
                       &body, &failure)) {
        // Only a failure with text empties the list; an empty failure keeps the recordings already
        // shown.
        if (!failure.isEmpty()) {
            m_model.setRecordings({});
            m_status->setText(failure);
        }
        return;
    }
    m_model.setRecordings(MovieList::read(body));
    // The title column stretches, so only the other columns are fitted to their contents.
    for (int column : {RecordingsModel::Channel, RecordingsModel::Date, RecordingsModel::Length,
                       RecordingsModel::Size})
        m_list->resizeColumnToContents(column);
    const int count = m_model.rowCount();
    m_status->setText(
        count == 0   ? (folder.isEmpty() ? QStringLiteral("No recordings.")
                                         : QStringLiteral("No recordings in %1.").arg(folder))
        : count == 1 ? QStringLiteral("1 recording. Double-click it to watch it.")
                     : QStringLiteral("%1 recordings. Double-click one to watch it.").arg(count));
    // The first row in sorted order (the newest, with the default sort) becomes current, which
    // enables the buttons.
    if (count > 0)
        m_list->setCurrentIndex(m_sorted.index(0, 0));
}

const ReceiverRecording *RecordingsTab::chosen() const
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return nullptr;
    return &m_model.recording(m_sorted.mapToSource(current).row());
}

void RecordingsTab::updateButtons()
{
    // True only when recordings are offered and there is a current row.
    const bool one = m_offered && chosen();
    m_play->setEnabled(one);
    m_copyButton->setEnabled(one && !m_copy.isRunning());
    m_delete->setEnabled(one);
    m_cancel->setEnabled(m_copy.isRunning());
}

void RecordingsTab::play()
{
    // Only the path and query go out; whoever plays the recording turns them into a full address.
    if (const ReceiverRecording *r = chosen())
        emit playRequested(MovieList::filePath(r->fileName));
}

void RecordingsTab::startCopy()
{
    const ReceiverRecording *r = chosen();
    if (!r || m_copy.isRunning())
        return;
    const QString folder = m_hooks.folder();
    const QFileInfo info(folder);
    // The folder is checked before a name is chosen, so no partial file is attempted in a folder
    // that cannot take it.
    if (folder.isEmpty() || !info.isDir() || !info.isWritable()) {
        m_copyStatus->setText(QStringLiteral("The recording folder cannot be written: %1 "
                                             "Choose another one on the \"Recording\" tab.")
                                  .arg(folder));
        return;
    }
    // The receiver's name for it, made safe, in the folder; a name in use gets a number.
    const QString target = CopyTarget::freePath(folder, CopyTarget::localName(r->fileName));
    QString error;
    // The address hook turns the file path into a full URL; the listed size (-1 when unknown) is
    // the expected total until the receiver names one.
    if (!m_copy.start(m_hooks.address(MovieList::filePath(r->fileName)), target, r->size, &error)) {
        m_copyStatus->setText(QStringLiteral("The copy could not be started: %1").arg(error));
        return;
    }
    // The title is copied because r points into the model, whose rows a later listing replaces
    // while the copy runs.
    m_copyTitle = r->title;
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    // %p% shows the value as a percentage of the 0 to 1000 range.
    m_progress->setFormat(QStringLiteral("%p%"));
    m_copyStatus->setText(QStringLiteral("Copying \"%1\" to %2...").arg(m_copyTitle, target));
    updateButtons();
}

void RecordingsTab::showProgress(const RecordingCopy::Progress &p)
{
    // An unknown or zero total leaves the bar where it is. For example, 512 MiB of 2 GiB gives
    // 250, and more bytes than the total stop at 1000.
    if (p.total > 0)
        m_progress->setValue(int(std::min<qint64>(1000, p.bytes * 1000 / p.total)));
    QString text =
        QStringLiteral("Copying \"%1\": %2").arg(m_copyTitle, RecordingsModel::sizeText(p.bytes));
    if (p.total >= 0)
        text += QStringLiteral(" of %1").arg(RecordingsModel::sizeText(p.total));
    if (p.bytesPerSecond > 0)
        text += QStringLiteral(", %1/s").arg(RecordingsModel::sizeText(p.bytesPerSecond));
    if (p.secondsLeft >= 0)
        text += QStringLiteral(", %1 left").arg(clockText(p.secondsLeft));
    m_copyStatus->setText(text);
}

void RecordingsTab::copyFinished(bool ok, const QString &text)
{
    if (ok) {
        m_progress->setValue(1000);
        m_copyStatus->setText(QStringLiteral("Copied \"%1\" to %2.").arg(m_copyTitle, text));
    } else {
        m_progress->setValue(0);
        m_progress->setTextVisible(false);
        m_copyStatus->setText(
            text.isEmpty()
                ? QStringLiteral("The copy of \"%1\" was cancelled.").arg(m_copyTitle)
                : QStringLiteral("The copy of \"%1\" failed: %2.").arg(m_copyTitle, text));
    }
    updateButtons();
}

void RecordingsTab::deleteChosen()
{
    const ReceiverRecording *r = chosen();
    if (!r)
        return;
    // Copied, since listFolder below replaces the model rows that r points into.
    const ReceiverRecording recording = *r;
    if (!m_hooks.confirm(QStringLiteral("Delete \"%1\" (%2) on the receiver? It cannot be "
                                        "brought back.")
                             .arg(recording.title, recording.fileName)))
        return;
    QByteArray body;
    QString failure;
    if (!m_hooks.fetch(MovieList::deletePath(recording.serviceReference), &body, &failure)) {
        if (!failure.isEmpty())
            m_status->setText(failure);
        return;
    }
    // The answer is read first and the status set after listFolder, which would otherwise
    // overwrite the status with its count.
    const SimpleResult result = SimpleResult::read(body);
    listFolder();
    m_status->setText(
        result.done ? QStringLiteral("\"%1\" was deleted on the receiver.").arg(recording.title)
                    : QStringLiteral("The receiver did not delete \"%1\": %2")
                          .arg(recording.title,
                               result.understood ? result.text : QStringLiteral("no answer")));
}
