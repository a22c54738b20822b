#include "platform/VlcLocator.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

QString vlcVersionFromBanner(const QString &firstLine)
{
    // Debian's builds say "VLC version 3.0.24 Vetinari (...)", many others "VLC media player
    // 3.0.20 Vetinari (revision ...)".
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*VLC (?:media player )?(?:version )?(\\d\\S*)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(firstLine);
    return match.hasMatch() ? match.captured(1) : QString();
}

VlcInstallation locateVlcOnPath()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("vlc"));
    if (program.isEmpty())
        return {};
    VlcInstallation found;
    found.directory = QFileInfo(program).absolutePath();

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("--version")});
    if (process.waitForFinished(5000)) {
        const QString output = QString::fromLocal8Bit(process.readAll());
        // The banner is the first line; a warning printed before it is passed over.
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            found.version = vlcVersionFromBanner(line);
            if (!found.version.isEmpty())
                break;
        }
    } else {
        process.kill();
        process.waitForFinished(1000);
    }
    return found;
}
