/*
 * Shows a status line above a ListBox whose one column is filled from AllChannels::listTexts, so a
 * list row is a row of m_channels and a chosen row maps back to its reference and name. Work given
 * to afterListDrawn is queued and held back until the list's viewport is about to paint, then run
 * from a zero timer once that paint is done; it runs at once when the list is hidden or becomes
 * hidden.
 */
#include "search/AllChannelsPanel.h"

#include "app/ListBox.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

AllChannelsPanel::AllChannelsPanel(QWidget *parent)
    : QWidget(parent), m_status(new QLabel), m_list(new ListBox)
{
    m_status->setObjectName(QStringLiteral("AllChannelsStatus"));
    m_status->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("AllChannelsList"));
    m_list->setAccessibleName(QStringLiteral("Channels of all bouquets"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_status);
    layout->addWidget(m_list, 1);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    // A row outside the channels gives an empty reference and name, since name() and reference()
    // use value().
    connect(m_list, &ListBox::rowChosen, this, [this](int row) {
        emit channelChosen(m_channels.reference(row), m_channels.name(row));
    });
}

void AllChannelsPanel::setChannels(AllChannels channels, const QString &firmware)
{
    m_channels = std::move(channels);
    m_firmware = firmware;
    m_list->clear();
    m_list->addColumn(m_channels.listTexts());
}

void AllChannelsPanel::setStatus(const QString &text)
{
    m_status->setText(text);
}

QString AllChannelsPanel::status() const
{
    return m_status->text();
}

void AllChannelsPanel::afterListDrawn(std::function<void()> work)
{
    m_afterDrawn.append(std::move(work));
    // A hidden list gets no paint event, so nothing would ever run the queue: it runs now,
    // together with any work still waiting.
    if (!m_list->isVisible())
        runWorkAfterDrawing();
}

bool AllChannelsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_afterDrawn.isEmpty()) {
        // Seen before the list draws itself: the work runs once that is done.
        if (watched == m_list->viewport() && event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &AllChannelsPanel::runWorkAfterDrawing);
        else if (watched == m_list && event->type() == QEvent::Hide)
            runWorkAfterDrawing();
    }
    return QWidget::eventFilter(watched, event);
}

void AllChannelsPanel::runWorkAfterDrawing()
{
    // The queue is emptied before any step runs, so work that a step queues again waits for the
    // next drawing and is not run by this loop.
    const QList<std::function<void()>> work = std::exchange(m_afterDrawn, {});
    for (const std::function<void()> &step : work)
        step();
}
