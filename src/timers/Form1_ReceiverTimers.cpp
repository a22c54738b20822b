// The "Timers" tab in the window, and the programme guide's way to it: the tab asks the
// receiver for its timers when it is opened, Enigma2 only.
#include "app/Form1.h"
#include "app/ListBox.h"
#include "guide/ProgrammeGuide.h"
#include "receiver/HttpTransfer.h"
#include "timers/TimersTab.h"

#include <QComboBox>
#include <QTabWidget>

namespace {

// The channel list keeps references with ":" written "%3A"; timer requests encode them whole.
QString receiverReference(QString listed)
{
    return listed.replace(QStringLiteral("%3A"), QStringLiteral(":"));
}

} // namespace

void Form1::createTimerControls()
{
    m_timerRequests = new HttpTransfer(this);
    m_timerRequests->setTlsTrust(&m_tlsTrust);
    auto fetch = [this](const QString &pathAndQuery, QByteArray *body, QString *failure) {
        return fetchWebPage(m_timerRequests, QStringLiteral("Timers"), pathAndQuery, body, failure);
    };
    auto confirm = [this](const QString &question) {
        return m_platform.messageBoxes->ask(this, QStringLiteral("Kestrova"), question);
    };
    // The channels of the bouquet listed now, markers left out.
    auto channels = [this] {
        QList<TimerDialog::Channel> listed;
        if (List3.size() != List4->count())
            return listed;
        for (int row = 0; row < List4->count(); ++row)
            if (!List4->isHeading(row))
                listed.append({List4->text(row), receiverReference(List3.value(row))});
        return listed;
    };
    Timers = new TimersTab(fetch, confirm, channels);
    SSTab1->addTab(Timers, QStringLiteral("Timers"));
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (SSTab1->widget(index) != Timers)
            return;
        Timers->setAvailable(Combo1->currentText() == QLatin1String("Enigma2"));
        Timers->refresh();
    });
}

void Form1::connectGuideToTimers(ProgrammeGuide *guide)
{
    connect(guide, &ProgrammeGuide::recordRequested, this, [this, guide](const ProgrammeEvent &e) {
        Timers->setAvailable(Combo1->currentText() == QLatin1String("Enigma2"));
        guide->showOutcome(Timers->addForEvent(e.reference, e.id, e.title));
    });
}
