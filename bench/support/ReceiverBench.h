#pragma once

// What the window benchmarks share: the simulated receiver in a process of its own (as a
// receiver is its own machine) with a generated bouquet, the window with that receiver's
// bouquets filled, the figures' statistics and the process's memory.

#include "TestPlatform.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>
#include <QPoint>
#include <QProcess>
#include <QString>

#include <memory>

namespace bench {

void out(const QString &line);
double median(QList<double> values);
// The value below which `fraction` of the values lie (nearest rank).
double percentile(QList<double> values, double fraction);
// "median M ms (p10 A, p90 B, min C, max D)"
QString spread(const QList<double> &ms);

// A plain GET with Qt's client in this process, waited for; the body (empty on failure).
QByteArray fetch(QNetworkAccessManager &manager, const QUrl &url);

// The simulated receiver (Enigma2, the newer web interface, programme data for some days)
// with a bouquet of `channels` generated channels, listening on a free port of 127.0.0.1;
// `more` are further arguments of receiver-sim (more bouquets, say).
class ReceiverProcess
{
public:
    explicit ReceiverProcess(int channels, const QStringList &more = {});
    ~ReceiverProcess();
    QString address() const { return m_address; } // host:port
    QString bouquetReference() const { return m_bouquet; }

private:
    QProcess m_process;
    QString m_address;
    QString m_bouquet;
};

// The window on the offscreen screen, its log off, the minute's timer stopped, with the
// receiver's bouquets filled.
struct WindowOnReceiver
{
    WindowOnReceiver(const ReceiverProcess &receiver, QSize size = {1000, 700});
    // Clicks the generated bouquet; returns when its list is filled and, when `titles` is set,
    // when the titles beside the channels have come as well.
    void clickBouquet(bool titles);

    TestDesktop desktop;
    std::unique_ptr<Form1> window;
    QPoint bouquetPoint; // where the generated bouquet is in the bouquet list
};

// The process's memory as the kernel and the C library see it, in kB.
struct MemoryFigures
{
    long resident = 0;     // pages in memory (VmRSS)
    long anonymous = 0;    // of those, not backed by a file (smaps_rollup)
    long heapInUse = 0;    // allocated and not freed, in all malloc arenas and mmapped blocks
    long heapFree = 0;     // freed but kept by malloc in its arenas
    long heapMapped = 0;   // of the heap, blocks mmapped on their own
};
MemoryFigures memoryFigures();
// The lines of a table row: the figures, and each after - before per channel in bytes.
void reportMemory(const QString &what, const MemoryFigures &before, const MemoryFigures &after,
                  int channels);

} // namespace bench
