/*
 * A window for finding programmes on the receiver, by title search or by one channel's schedule,
 * shown in a GuideModel table. search and showSchedule both go through load, which fetches a page
 * with the given fetcher and fills the model. Choosing a row asks to watch a running programme, or
 * says when it runs. The record button hands on a copy of the current programme. setAvailable
 * switches all of this off for receivers other than Enigma2.
 */
#include "guide/ProgrammeGuide.h"

#include "app/RowTable.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

ProgrammeGuide::ProgrammeGuide(PageFetcher fetch, QWidget *parent)
    : QWidget(parent, Qt::Window), m_fetch(std::move(fetch)), m_searchField(new QLineEdit),
      m_searchButton(new QPushButton(QStringLiteral("Search"))),
      m_recordButton(new QPushButton(QStringLiteral("Record on Receiver"))),
      m_table(new QTableView), m_status(new QLabel)
{
    setWindowTitle(QStringLiteral("Programme Guide"));
    m_searchField->setPlaceholderText(QStringLiteral("Programme title"));
    m_searchField->setAccessibleName(QStringLiteral("Search programmes"));
    m_searchField->setClearButtonEnabled(true);
    m_searchButton->setDefault(true);

    setUpRowTable(m_table, &m_model, QStringLiteral("Programmes"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchField, 1);
    searchRow->addWidget(m_searchButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_table, 1);
    auto *actionRow = new QHBoxLayout;
    actionRow->addWidget(m_status, 1);
    actionRow->addWidget(m_recordButton, 0, Qt::AlignTop);
    layout->addLayout(actionRow);
    resize(720, 480);

    connect(m_searchButton, &QPushButton::clicked, this, [this] { search(m_searchField->text()); });
    connect(m_searchField, &QLineEdit::returnPressed, this,
            [this] { search(m_searchField->text()); });
    connect(m_table, &QAbstractItemView::activated, this, &ProgrammeGuide::choose);
    m_recordButton->setEnabled(false);
    // recordable depends on both the current row and the list, so the button is worked out again
    // when either changes.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { m_recordButton->setEnabled(recordable()); });
    connect(&m_model, &QAbstractItemModel::modelReset, this,
            [this] { m_recordButton->setEnabled(recordable()); });
    connect(m_recordButton, &QPushButton::clicked, this, [this] {
        // A copy: the list may be replaced while the receiver is asked.
        if (const ProgrammeEvent *e = recordable())
            emit recordRequested(ProgrammeEvent(*e));
    });
}

const ProgrammeEvent *ProgrammeGuide::recordable() const
{
    const QModelIndex index = m_table->currentIndex();
    // A disabled search field means the guide is unavailable, so nothing can be recorded then.
    if (!index.isValid() || !m_searchField->isEnabled())
        return nullptr;
    const ProgrammeEvent &e = m_model.event(index.row());
    const bool notEnded = e.end() > QDateTime::currentSecsSinceEpoch();
    // A programme needs the receiver's event id and must not have ended; one already running still
    // qualifies, for example end 1000 at now 999.
    return e.hasProgramme && e.id >= 0 && notEnded ? &e : nullptr;
}

void ProgrammeGuide::showOutcome(const QString &text)
{
    m_status->setText(text);
}

QString ProgrammeGuide::statusText() const
{
    return m_status->text();
}

void ProgrammeGuide::setAvailable(bool available)
{
    m_searchField->setEnabled(available);
    m_searchButton->setEnabled(available);
    // Clearing the model below fires modelReset, which asks recordable again; the search field is
    // disabled by then, so the button stays off.
    m_recordButton->setEnabled(available && recordable());
    if (!available) {
        m_model.setEvents({});
        m_status->setText(QStringLiteral("The programme guide needs an Enigma2 receiver."));
    } else if (m_model.rowCount() == 0) {
        m_status->clear();
    }
}

void ProgrammeGuide::search(const QString &words)
{
    const QString wanted = words.trimmed();
    // Blank input sends no request and leaves table and status as they are.
    if (wanted.isEmpty())
        return;
    // The field shows the words as given, spaces included; only the trimmed words are sent and
    // quoted.
    m_searchField->setText(words);
    load(QStringLiteral("/web/epgsearch?search=") +
             QString::fromLatin1(QUrl::toPercentEncoding(wanted)),
         QStringLiteral("No programme found for \"%1\".").arg(wanted));
}

void ProgrammeGuide::showSchedule(const QString &reference, const QString &channelName)
{
    setWindowTitle(QStringLiteral("Programme Guide - %1").arg(channelName));
    // The reference goes as the channel list keeps it ("%3A" for ":"), as the zap sends it.
    load(QStringLiteral("/web/epgservice?sRef=") + reference,
         QStringLiteral("No programme information for %1.").arg(channelName));
}

void ProgrammeGuide::load(const QString &pathAndQuery, const QString &emptyText)
{
    m_status->setText(QStringLiteral("Asking the receiver..."));
    QByteArray body;
    QString failure;
    if (!m_fetch(pathAndQuery, &body, &failure)) {
        // A failure without text leaves the table and status as the newer request set them.
        if (!failure.isEmpty()) { // otherwise a newer request took over
            m_model.setEvents({});
            m_status->setText(failure);
        }
        return;
    }
    // All fields are read, since the tool tip needs the descriptions and recording needs the id.
    QList<ProgrammeEvent> events = EventList::read(body);
    // Entries of the page without programme (markers, channels without data) are left out.
    events.removeIf([](const ProgrammeEvent &e) { return !e.hasProgramme; });
    m_model.setEvents(std::move(events));
    m_table->resizeColumnToContents(GuideModel::When);
    m_table->resizeColumnToContents(GuideModel::Channel);
    m_status->setText(m_model.rowCount() == 0
                          ? emptyText
                          : QStringLiteral("%1 programmes. Double-click one that runs now to "
                                           "watch it.")
                                .arg(m_model.rowCount()));
    // Making the first row current also updates the record button through currentRowChanged.
    if (m_model.rowCount() > 0)
        m_table->setCurrentIndex(m_model.index(0, 0));
}

void ProgrammeGuide::choose(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const ProgrammeEvent &e = m_model.event(index.row());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Example: start 1000, duration 600. At now 1300 the programme is running and is watched; at
    // now 900 its start is shown; at now 1600 it has ended, since the end itself is excluded.
    if (e.isRunningAt(now)) {
        emit watchRequested(e.reference, e.channelName);
    } else if (e.start > now) {
        m_status->setText(QStringLiteral("\"%1\" starts at %2 on %3.")
                              .arg(e.title, GuideModel::timeText(e), e.channelName));
    } else {
        m_status->setText(QStringLiteral("\"%1\" has ended.").arg(e.title));
    }
}
