/*
 * Implements the helpers the window benchmarks share: printing and order statistics over timings,
 * a blocking HTTP GET, a receiver-sim child process, the window loaded against it, and memory
 * figures read from /proc and glibc's mallinfo2. ReceiverProcess picks a free local port, starts
 * the simulator on it and polls until it accepts connections. WindowOnReceiver then reads that
 * process's address and bouquet reference, fills the bouquet lists and finds where the generated
 * bouquet sits. The ReceiverProcess must outlive the window, since its destructor terminates the
 * simulator.
 */
#include "ReceiverBench.h"

#include <QNetworkReply>

#include <QEventLoop>

#include "receiversim/Scenario.h"

#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

void out(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    // Flushed at once so each line shows up even when stdout is a pipe and would otherwise be
    // block-buffered.
    std::fflush(stdout);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // Sorts a copy, then takes the middle value or the mean of the two middle ones: {1,3,5} gives
    // 3, {1,3,5,7} gives (3+5)/2 = 4, and an empty list gives 0.
    return n == 0 ? 0 : (n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2);
}

double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, turned into an index and clamped. Fraction 0.5 of 5 values gives rank
    // ceil(2.5) = 3, which is index 2. Fraction 0 gives rank 0, clamped to index 0 (the minimum),
    // and fraction 1 gives the last index (the maximum).
    const auto rank = qsizetype(std::ceil(fraction * double(values.size())));
    return values.at(std::clamp<qsizetype>(rank - 1, 0, values.size() - 1));
}

QString spread(const QList<double> &ms)
{
    // Min and max come from percentile 0 and 1, which the clamp maps to the first and last sorted
    // values.
    return QStringLiteral("median %1 ms (p10 %2, p90 %3, min %4, max %5)")
        .arg(median(ms), 0, 'f', 2)
        .arg(percentile(ms, 0.1), 0, 'f', 2)
        .arg(percentile(ms, 0.9), 0, 'f', 2)
        .arg(percentile(ms, 0), 0, 'f', 2)
        .arg(percentile(ms, 1), 0, 'f', 2);
}

QByteArray fetch(QNetworkAccessManager &manager, const QUrl &url)
{
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Enters the loop only while the reply is unfinished, since a finished signal sent before the
    // connect would never quit it.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

namespace {

quint16 freePort()
{
    QTcpServer probe;
    // The system picks the port. The probe server closes when it leaves scope, so receiver-sim can
    // then bind that port.
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// A "Name: 1234 kB" line of a /proc file.
long kilobytesOf(const QString &file, QByteArrayView name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Takes the first line starting with the name. For "VmRSS:   12345 kB", the rest trims to
    // "12345 kB", whose first word gives 12345. It returns -1 when the file cannot be opened or no
    // line matches.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

ReceiverProcess::ReceiverProcess(int channels, const QStringList &more)
{
    const quint16 port = freePort();
    // The simulator's stderr goes straight to this process's stderr.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList arguments{
        QStringLiteral("--example"),     QStringLiteral("enigma2"),
        QStringLiteral("--address"),     QStringLiteral("127.0.0.1"),
        QStringLiteral("--web-port"),    QString::number(port),
        QStringLiteral("--telnet-port"), QStringLiteral("0"),
        QStringLiteral("--stream-port"), QStringLiteral("0"),
        QStringLiteral("--generate-channels"), QString::number(channels),
        QStringLiteral("--quiet")};
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/receiver-sim"),
                    arguments + more);
    if (!m_process.waitForStarted())
        qFatal("receiver-sim did not start");
    // Polls the web port: each try waits up to 200 ms to connect, then 100 ms handling events. The
    // run aborts when attempt 51, the 52nd try, fails.
    for (int attempt = 0;; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200))
            break;
        if (attempt > 50)
            qFatal("receiver-sim does not listen");
        QTest::qWait(100);
    }
    m_address = QStringLiteral("127.0.0.1:%1").arg(port);
    // This reference must match an entry of List1 once the window has loaded, or WindowOnReceiver
    // aborts.
    m_bouquet = receiversim::Scenario::enigma2BouquetReference(
        QStringLiteral("generated_%1").arg(channels));
}

ReceiverProcess::~ReceiverProcess()
{
    m_process.terminate();
    m_process.waitForFinished();
}

// The desktop member is declared before the window, so it exists before makeWindow is called on
// it.
WindowOnReceiver::WindowOnReceiver(const ReceiverProcess &receiver, QSize size)
    : window(desktop.makeWindow()) // no "-debug": the log stays off
{
    window->Form_Load();
    window->Timer5->stop();
    window->Combo1->setEditText(QStringLiteral("Enigma2"));
    window->Text2->setText(receiver.address());
    window->resize(size);
    window->show();
    // Item rectangles are only meaningful once the window is exposed and laid out.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the window did not appear");
    window->Command2->click();
    // The row found in List1 is used as a row of List2, so the code relies on the two lists being
    // in the same order.
    const int row = int(window->List1.indexOf(receiver.bouquetReference()));
    if (row < 0)
        qFatal("the generated bouquet is not listed");
    QListWidgetItem *item = window->List2->item(row);
    window->List2->scrollToItem(item);
    // The point is in viewport coordinates after scrolling, and stays right only while the list is
    // neither scrolled nor resized.
    bouquetPoint = window->List2->visualItemRect(item).center();
}

void WindowOnReceiver::clickBouquet(bool titles)
{
    QTest::mouseClick(window->List2->viewport(), Qt::LeftButton, {}, bouquetPoint);
    // When titles are wanted, waits up to 5000 ms for List4's detailText(1) to become non-empty.
    QCoreApplication::processEvents();
    if (titles &&
        !QTest::qWaitFor([&] { return !window->List4->detailText(1).isEmpty(); }, 5000))
        qFatal("the titles beside the channels did not come");
}

MemoryFigures memoryFigures()
{
    const struct mallinfo2 heap = mallinfo2();
    MemoryFigures m;
    m.resident = kilobytesOf(QStringLiteral("/proc/self/status"), "VmRSS:");
    m.anonymous = kilobytesOf(QStringLiteral("/proc/self/smaps_rollup"), "Anonymous:");
    // mallinfo2 gives bytes: uordblks is in use in the arenas, hblkhd is in separately mmapped
    // blocks, and fordblks is free in the arenas. Each is divided down to kB.
    m.heapInUse = long((heap.uordblks + heap.hblkhd) / 1024);
    m.heapFree = long(heap.fordblks / 1024);
    m.heapMapped = long(heap.hblkhd / 1024);
    return m;
}

void reportMemory(const QString &what, const MemoryFigures &before, const MemoryFigures &after,
                  int channels)
{
    // Per channel in bytes: for example, 2000 kB of growth over 500 channels gives 2000 × 1024 /
    // 500 = 4096.
    auto row = [&](const char *name, long MemoryFigures::*figure) {
        const long b = before.*figure, a = after.*figure;
        out(QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                .arg(what, QString::fromLatin1(name))
                .arg(b)
                .arg(a)
                .arg(double(a - b) * 1024 / channels, 0, 'f', 0));
    };
    // A pointer to member lets the one lambda print each figure in turn.
    row("resident", &MemoryFigures::resident);
    row("anonymous", &MemoryFigures::anonymous);
    row("heap in use", &MemoryFigures::heapInUse);
    row("heap free, kept by malloc", &MemoryFigures::heapFree);
    row("heap mmapped blocks", &MemoryFigures::heapMapped);
}

} // namespace bench
