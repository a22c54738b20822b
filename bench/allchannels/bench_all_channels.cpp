// Speed of the search over all bouquets (a benchmark, not a test).
//
//   bench_all_channels RUNS
//       A receiver of its own process with 20 generated bouquets of 641 to 660 entries (13,010
//       entries, every hundredth a marker), once giving them all in one page and once, as older
//       receivers, bouquet by bouquet. Side by side, RUNS times each, alternating: the plain HTTP
//       fetches of the pages the window asks for (Qt's client in this process, one after the
//       other), and the window from choosing "All bouquets" (nothing saved yet) to the filled,
//       drawn list.
#include "ReceiverBench.h"

#include "app/ListBox.h"
#include "platform/MemoryRelease.h"
#include "search/AllChannelsPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>

using bench::median;
using bench::out;

namespace {

void measure(bool onePage, int runs)
{
    QStringList more;
    for (int size = 642; size <= 660; ++size)
        more << QStringLiteral("--generate-channels") << QString::number(size);
    if (!onePage)
        more << QStringLiteral("--no-all-services");
    const bench::ReceiverProcess receiver(641, more);
    bench::WindowOnReceiver onReceiver(receiver);
    const std::unique_ptr<Form1> &window = onReceiver.window;

    // The pages the window asks for, in its order.
    QList<QUrl> pages;
    const QString base = QStringLiteral("http://") + receiver.address();
    if (onePage) {
        pages << QUrl(base + QStringLiteral("/web/getallservices"));
    } else {
        for (const QString &bouquet : std::as_const(window->List1))
            pages << QUrl(base + QStringLiteral("/web/getservices?sRef=") +
                              QString::fromLatin1(QUrl::toPercentEncoding(bouquet)),
                          QUrl::TolerantMode);
    }
    const QString savedList =
        onReceiver.desktop.files().cacheFolder + QStringLiteral("/all_ch_e2.lst");

    QNetworkAccessManager plain;
    QList<double> fetchMs, windowMs, ratios;
    qsizetype bytes = 0;
    qsizetype channels = 0;
    for (int run = 0; run < runs + 1; ++run) { // the first round warms up both
        QTest::qWait(50);
        QElapsedTimer clock;
        clock.start();
        bytes = 0;
        for (const QUrl &page : std::as_const(pages))
            bytes += bench::fetch(plain, page).size();
        const double fetched = clock.nsecsElapsed() / 1e6;

        // Nothing read or saved yet, as the first time the user chooses the scope.
        window->SearchScope->setCurrentIndex(0);
        window->AllChannelsList->setChannels({}, QString());
        QFile::remove(savedList);
        QCoreApplication::processEvents();
        QTest::qWait(50);
        clock.restart();
        window->SearchScope->setCurrentIndex(1);
        window->AllChannelsList->list()->scrollToBottom();
        QCoreApplication::processEvents(); // lay out and paint the list where it now stands
        const double shown = clock.nsecsElapsed() / 1e6;
        channels = window->AllChannelsList->list()->count();
        if (channels < 12000)
            qFatal("the list holds %d channels", int(channels));
        // The list is written to its file behind the shown list; the next round removes it.
        if (!QTest::qWaitFor([&] { return QFile::exists(savedList); }, 5000))
            qFatal("the list was not saved");
        if (run > 0) {
            fetchMs << fetched;
            windowMs << shown;
            ratios << shown / fetched;
        }
    }

    out(QStringLiteral("%1: %2 pages, %3 bytes, %4 channels listed, %5 rounds")
            .arg(onePage ? QStringLiteral("one page") : QStringLiteral("bouquet by bouquet"))
            .arg(pages.size())
            .arg(bytes)
            .arg(channels)
            .arg(runs));
    auto line = [](const QString &what, const QList<double> &ms) {
        out(QStringLiteral("  %1 %2").arg(what, -40).arg(bench::spread(ms)));
    };
    line(QStringLiteral("plain fetches, Qt's client in-process:"), fetchMs);
    line(QStringLiteral("\"All bouquets\" to filled list:"), windowMs);
    out(QStringLiteral("  ratio: %1 (medians), %2 (round by round)")
            .arg(median(windowMs) / median(fetchMs), 0, 'f', 2)
            .arg(median(ratios), 0, 'f', 2));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    MemoryRelease::useOneHeap(); // as the program's main does
    QApplication app(argc, argv);
    const int runs = app.arguments().value(1, QStringLiteral("21")).toInt();
    measure(true, runs);
    measure(false, runs);
    return 0;
}
