#include "search/AllChannelsPanel.h"

#include "app/ListBox.h"

#include <QLabel>
#include <QVBoxLayout>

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
