#pragma once

#include "search/AllChannels.h"

#include <QList>
#include <QWidget>

#include <functional>

class ListBox;
class QLabel;

// The channels of every bouquet as one list, shown in the channel list's place while the search
// covers all bouquets: a line saying what the list holds (or why it is missing), and the list,
// whose entries read "channel - bouquet".
class AllChannelsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AllChannelsPanel(QWidget *parent = nullptr);

    ListBox *list() const { return m_list; }
    const AllChannels &channels() const { return m_channels; }
    // The firmware type the list belongs to; empty while none was read or loaded.
    QString firmware() const { return m_firmware; }

    void setChannels(AllChannels channels, const QString &firmware);
    void setStatus(const QString &text);
    QString status() const;

    // Runs `work` once the list has been drawn as it now stands, so that work behind the list
    // (writing it to its file) does not take the processor from drawing it. At once while the
    // list is not on screen, and as soon as it leaves the screen (the window closes) undrawn.
    void afterListDrawn(std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The user chose a channel of the list (a click, or Enter).
    void channelChosen(const QString &reference, const QString &name);

private:
    void runWorkAfterDrawing();

    QLabel *m_status;
    ListBox *m_list;
    AllChannels m_channels;
    QString m_firmware;
    QList<std::function<void()>> m_afterDrawn; // in the order asked
};
