// The search over the channels of all bouquets: its scope choice, the list in the channel
// list's place, and reading that list from the receiver (after "Fill Bouquets", where it is in
// use) or from the file it was saved in.
#include "app/Form1.h"
#include "app/ListBox.h"
#include "search/AllChannelsLoader.h"
#include "search/AllChannelsPanel.h"
#include "search/AllChannelsSaver.h"
#include "search/ChannelSearchField.h"

#include "receiver/HttpTransfer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>

namespace {

// Builds the status line, choosing singular or plural for each count: 1 channel in 3 bouquets
// gives "1 channel in 3 bouquets.".
QString summary(const AllChannels &channels)
{
    return QStringLiteral("%1 %2 in %3 %4.")
        .arg(channels.size())
        .arg(channels.size() == 1 ? QStringLiteral("channel") : QStringLiteral("channels"))
        .arg(channels.bouquetCount())
        .arg(channels.bouquetCount() == 1 ? QStringLiteral("bouquet")
                                          : QStringLiteral("bouquets"));
}

// Only these two exact texts count as a firmware whose lists can be read; "Choose" or an empty box
// does not.
bool isFirmware(const QString &firmware)
{
    return firmware == QLatin1String("Enigma1") || firmware == QLatin1String("Enigma2");
}

} // namespace

void Form1::createAllChannelsControls()
{
    m_allChannelsRequests = new HttpTransfer(this);
    m_allChannelsRequests->setTlsTrust(&m_tlsTrust);
    m_allChannelsSaver = new AllChannelsSaver(this);
    // A save reports back with the reading number it was started with. Successes, and failures of
    // saves from an older reading, leave the status alone; a failure of the latest one is appended
    // to the status.
    connect(m_allChannelsSaver, &AllChannelsSaver::finished, this,
            [this](quint64 reading, const QString &failure) {
                if (failure.isEmpty() || reading != m_allChannelsRead)
                    return;
                AllChannelsList->setStatus(AllChannelsList->status() +
                                           QStringLiteral(" The list could not be saved (") +
                                           failure + QStringLiteral(")."));
            });
    connect(SearchScope, &QComboBox::currentIndexChanged, this, &Form1::showSearchScope);
    connect(AllChannelsList, &AllChannelsPanel::channelChosen, this, &Form1::playChannel);
    // Another firmware type has a list of its own.
    connect(Combo1, &QComboBox::currentTextChanged, this, [this] {
        // Only while index 1, the all-bouquets scope, is shown does a new firmware text load that
        // firmware's list.
        if (SearchScope->currentIndex() == 1)
            ensureAllChannels();
    });
}

QString Form1::allChannelsFile(const QString &firmware) const
{
    // One file per firmware type in the cache folder, named by AllChannelsFile.
    return m_files.cacheFolder + QLatin1Char('/') + AllChannelsFile::fileName(firmware);
}

void Form1::showSearchScope(int scope)
{
    const bool all = scope == 1;
    // The widget shown and the list the search field narrows switch together, so typed words apply
    // to the list on screen.
    ChannelLists->setCurrentWidget(all ? static_cast<QWidget *>(AllChannelsList) : List4);
    ChannelSearch->setList(all ? AllChannelsList->list() : List4);
    if (all)
        ensureAllChannels();
}

void Form1::ensureAllChannels()
{
    const QString firmware = Combo1->currentText();
    // Nothing to do when the panel already holds this firmware's list.
    if (AllChannelsList->firmware() == firmware)
        return;
    AllChannels saved = AllChannelsFile::load(allChannelsFile(firmware));
    if (saved.isEmpty()) {
        // The panel is emptied with no firmware set, so a later call for the same firmware tries
        // again if this reading gets nothing.
        AllChannelsList->setChannels({}, QString());
        readAllChannels();
        return;
    }
    AllChannelsList->setStatus(summary(saved) +
                               QStringLiteral(" \"Fill Bouquets\" reads them anew."));
    AllChannelsList->setChannels(std::move(saved), firmware);
}

void Form1::refreshAllChannelsAfterFill()
{
    const QString firmware = Combo1->currentText();
    // Runs only after bouquets were filled for a known firmware.
    if (List1.isEmpty() || !isFirmware(firmware))
        return;
    // Only a list that is in use costs the receiver these requests.
    if (SearchScope->currentIndex() == 1 || AllChannelsList->firmware() == firmware ||
        QFileInfo::exists(allChannelsFile(firmware)))
        readAllChannels();
}

void Form1::readAllChannels()
{
    // The number is raised before any early return, so a reading still under way sees it changed
    // and drops its result, even when this call reads nothing.
    const quint64 reading = ++m_allChannelsRead;
    const QString firmware = Combo1->currentText();
    if (!isFirmware(firmware))
        return;
    QList<ListEntry> bouquets;
    for (int i = 0; i < List2->count(); ++i)
        bouquets.append({List2->item(i)->text(), List1.value(i)});
    if (bouquets.isEmpty()) {
        AllChannelsList->setStatus(
            QStringLiteral("Press \"Fill Bouquets\" to read the channels of all bouquets."));
        return;
    }

    Debug_log(QStringLiteral("All bouquets: reading the channels of every bouquet"));
    AllChannelsList->setStatus(QStringLiteral("Reading the channels of all bouquets..."));
    m_allChannelsRequests->setRequestTimeout(15);
    auto fetch = [this](const QString &pathAndQuery, const HttpTransfer::Arriving &arriving) {
        // Once the window is closing, no request is sent and the loader gets a result marked
        // cancelled.
        if (m_closing) {
            HttpResult none;
            none.cancelled = true;
            return none;
        }
        Debug_log(QStringLiteral("All bouquets: calling ") +
                  receiverUrlForLog(pathAndQuery, QStringLiteral("Password_removed")));
        return m_allChannelsRequests->OpenURL(receiverUrl(pathAndQuery), arriving);
    };
    auto progress = [this, reading](int done, int total) {
        // Only the current reading reports. done counts the bouquets finished, so done 2 of 5
        // shows "Reading bouquet 3 of 5..." and done 5 of 5 shows nothing.
        if (reading == m_allChannelsRead && done < total)
            AllChannelsList->setStatus(
                QStringLiteral("Reading bouquet %1 of %2...").arg(done + 1).arg(total));
    };
    AllChannelsLoader::Result result =
        firmware == QLatin1String("Enigma1")
            ? AllChannelsLoader::loadEnigma1(bouquets, fetch, progress)
            : AllChannelsLoader::loadEnigma2(bouquets, fetch, progress);
    if (reading != m_allChannelsRead || m_closing)
        return; // a newer reading took over
    if (!result.ok) {
        // A cancelled reading leaves the status as it was.
        if (result.cancelled)
            return;
        Debug_log(QStringLiteral("All bouquets: not read: ") + result.failure);
        // Other failures name the address in Text2 and the loader's reason; a list read before
        // stays on show.
        AllChannelsList->setStatus(
            QStringLiteral("The channels of all bouquets could not be read: the receiver at ") +
            Text2->text() + QStringLiteral(" did not answer (") + result.failure +
            QStringLiteral(").") +
            (AllChannelsList->channels().isEmpty()
                 ? QString()
                 : QStringLiteral(" The list shown was read before.")));
        return;
    }

    Debug_log(QStringLiteral("All bouquets: ") + summary(result.channels));
    AllChannelsList->setStatus(summary(result.channels));
    // setChannels takes the result by move, so the copy to save is taken from the panel
    // afterwards.
    AllChannelsList->setChannels(std::move(result.channels), firmware);
    // Shown first, then written to its file behind it.
    AllChannelsList->afterListDrawn([saver = QPointer(m_allChannelsSaver),
                                     path = allChannelsFile(firmware),
                                     channels = AllChannelsList->channels(), reading] {
        // The saver may be gone by the time the list is drawn; the QPointer is then null and
        // nothing is saved.
        if (saver)
            saver->save(path, channels, reading);
    });
}
