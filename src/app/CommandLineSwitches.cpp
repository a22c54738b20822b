/*
 * Recognises the help and version switches and supplies the texts printed for them instead of
 * opening the window. The arguments are joined with single blanks, split again and lower-cased, so
 * "--HELP" matches and each piece is compared whole.
 */
#include "app/CommandLineSwitches.h"

#include "KestrovaVersion.h"

QStringList switchPieces(const QStringList &arguments)
{
    // Joining then splitting means an argument holding a blank, such as "a --version", yields two
    // pieces and still matches.
    QStringList pieces = arguments.join(QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString &piece : pieces)
        piece = piece.toLower();
    return pieces;
}

InfoRequest infoRequest(const QStringList &arguments)
{
    // Returns at the first piece that asks, so "--version --help" gives Version.
    for (const QString &piece : switchPieces(arguments)) {
        if (piece == QLatin1String("--help") || piece == QLatin1String("-h"))
            return InfoRequest::Help;
        if (piece == QLatin1String("--version"))
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

QString helpText()
{
    return QStringLiteral(
        "Usage: kestrova [-debug] [-nopcrpid] [-killstream]\n"
        "\n"
        "Watch and record the TV channels of an Enigma1 or Enigma2 satellite receiver in VLC.\n"
        "\n"
        "Switches (in any letter case, separated by single blanks; other words are ignored):\n"
        "  -debug        write the debug log, $XDG_STATE_HOME/Kestrova/Kestrova_debug.log\n"
        "  -nopcrpid     leave the PCR PID out of the Enigma1 stream address\n"
        "  -killstream   kill the receiver's stream process over telnet before a restart\n"
        "                after a channel change\n"
        "  -h, --help    show this help and exit\n"
        "  --version     show the version and exit\n"
        "\n"
        "Settings, passwords, cache and log files are described in kestrova(1).\n");
}

QString versionText()
{
    // KESTROVA_VERSION must be a string literal, since it is spliced in by literal concatenation.
    return QStringLiteral("kestrova " KESTROVA_VERSION "\n");
}
