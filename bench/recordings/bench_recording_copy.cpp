// Copies one recording as the "Receiver recordings" tab does (a benchmark, not a test).
//
//   bench_recording_copy URL FOLDER SIZE
//       Copies the file address URL into FOLDER with the program's own copy (streamed to the
//       disk, checked against SIZE bytes) and prints "SECONDS BYTES" of the copy. Exit status 0
//       when the copy is complete. Run it under /usr/bin/time -v for its peak memory.
#include "recordings/CopyTarget.h"
#include "recordings/RecordingCopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bench_recording_copy URL FOLDER SIZE\n");
        return 2;
    }
    const QUrl url(args.at(1), QUrl::TolerantMode);
    const qint64 size = args.at(3).toLongLong();
    const QString target = CopyTarget::freePath(args.at(2), QStringLiteral("copy.ts"));

    RecordingCopy copy;
    QElapsedTimer clock;
    int status = 1;
    QObject::connect(&copy, &RecordingCopy::finished, &app, [&](bool ok, const QString &text) {
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (ok) {
            std::printf("%.3f %lld\n", seconds, static_cast<long long>(QFileInfo(text).size()));
            status = 0;
        } else {
            std::fprintf(stderr, "copy failed: %s\n", qPrintable(text));
        }
        app.quit();
    });
    QString error;
    clock.start();
    if (!copy.start(url, target, size, &error)) {
        std::fprintf(stderr, "copy not started: %s\n", qPrintable(error));
        return 1;
    }
    app.exec();
    return status;
}
