// The programme guide: opened from its button or, for one channel, from the channel list's
// context menu; a running programme chosen there is watched as a channel click would.
#include "app/Form1.h"
#include "app/ListBox.h"
#include "guide/NowColumn.h"
#include "guide/ProgrammeGuide.h"
#include "platform/MemoryRelease.h"

#include "receiver/E2Lists.h"
#include "receiver/HttpTransfer.h"
#include "receiver/ReceiverUrl.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

void Form1::createGuideControls()
{
    m_guideRequests = new HttpTransfer(this);
    m_guideRequests->setTlsTrust(&m_tlsTrust);
    connect(GuideButton, &QPushButton::clicked, this, [this] { openGuide(); });

    auto *coming = new QAction(QStringLiteral("Coming Programmes..."), List4);
    connect(coming, &QAction::triggered, this, [this] {
        const int row = List4->currentRow();
        if (row < 0 || List4->isHeading(row))
            return;
        ProgrammeGuide *guide = openGuide();
        if (Combo1->currentText() == QLatin1String("Enigma2"))
            guide->showSchedule(ReceiverUrl::encodeServiceReference(List3.value(row)),
                                List4->text(row));
    });
    List4->addAction(coming);
    List4->setContextMenuPolicy(Qt::ActionsContextMenu);

    // A fill clears and adds in several steps: the column is asked for once they are done and
    // the list is drawn, so that the receiver's work on the titles (a bouquet of thousands is
    // a page of megabytes) does not slow the list down.
    m_nowColumn = new NowColumn(List4, this);
    m_nowColumn->setTlsTrust(&m_tlsTrust);
    m_nowRefresh = new QTimer(this);
    m_nowRefresh->setSingleShot(true);
    m_nowRefresh->setInterval(200);
    connect(List4, &ListBox::entriesChanged, m_nowRefresh, qOverload<>(&QTimer::start));
    connect(m_nowRefresh, &QTimer::timeout, this, [this] { refreshNowColumn(); });
    connect(Timer5, &QTimer::timeout, this, [this] { refreshNowColumn(); });

    // A channel list's page and the titles beside it are megabytes read into thousands of small
    // strings, most of them dropped again. Once the window has been at rest a moment, the memory
    // between what stays is given back rather than held for as long as it runs; a user going
    // through bouquets one after another keeps it meanwhile, for the next list.
    m_releaseAtRest = new QTimer(this);
    m_releaseAtRest->setSingleShot(true);
    m_releaseAtRest->setInterval(2000);
    connect(m_releaseAtRest, &QTimer::timeout, this, &MemoryRelease::releaseFreedMemory);
    connect(List4, &ListBox::entriesChanged, m_releaseAtRest, qOverload<>(&QTimer::start));
    connect(m_nowColumn, &NowColumn::refreshed, m_releaseAtRest, qOverload<>(&QTimer::start));
}

void Form1::refreshNowColumn()
{
    const QString bouquet = List1.value(List2->currentRow());
    if (Combo1->currentText() != QLatin1String("Enigma2") || List4->count() == 0 ||
        List3.size() != List4->count() || bouquet.isEmpty())
        return;
    const QString query = ReceiverUrl::encodeServiceReference(bouquet);
    m_nowColumn->refresh(
        QUrl(receiverUrl(QStringLiteral("/web/epgnow?bRef=") + query), QUrl::TolerantMode),
        QUrl(receiverUrl(QStringLiteral("/web/epgnext?bRef=") + query), QUrl::TolerantMode), List3);
}

ProgrammeGuide *Form1::openGuide()
{
    if (!m_guide) {
        auto fetch = [this](const QString &pathAndQuery, QByteArray *body, QString *failure) {
            return fetchWebPage(m_guideRequests, QStringLiteral("Programme guide"), pathAndQuery,
                                body, failure);
        };
        m_guide = new ProgrammeGuide(fetch, this);
        connect(m_guide, &ProgrammeGuide::watchRequested, this,
                [this](const QString &reference, const QString &channelName) {
                    playChannel(E2Lists::listReference(reference), channelName);
                });
        connectGuideToTimers(m_guide);
    }
    m_guide->setAvailable(Combo1->currentText() == QLatin1String("Enigma2"));
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
    return m_guide;
}
