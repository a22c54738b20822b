// "Open WebIF" and "Telnet DB": the receiver in the desktop's browser and in a terminal.
#include "app/Form1.h"
#include "connection/ConnectionSettings.h"

#include <QLineEdit>

void Form1::Command8_Click()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Button pressed: Open WEBIF"));
    // The browser gets the credentials (percent-encoded); the log never gets the password.
    // When no browser starts, the window says so.
    if (authenticationSelected()) {
        Debug_log(QStringLiteral("WEBIF Authentication: On"));
        OpenInBrowser(receiverUrl(QString()), 3);
        Debug_log(QStringLiteral("WEBIF link: ") +
                  receiverUrlForLog(QString(), QStringLiteral("Password_removed")));
    } else {
        Debug_log(QStringLiteral("WEBIF Authentication: Off"));
        OpenInBrowser(receiverUrl(QString()), 3);
        Debug_log(QStringLiteral("WEBIF link: ") + receiverUrlForLog(QString(), QString()));
    }
    Debug_log(QStringLiteral("End of Open WEBIF button..!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Command9_Click()
{
    // Telnet has its own port: a web port typed with the address is not part of it.
    const QString address = hostOnly(Text2->text());
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Button pressed: Telnet to ") + address);
    // The address is the terminal's telnet argument of its own, never part of a shell line.
    if (!m_platform.desktop->startTelnet(address))
        showNotice(QStringLiteral("No terminal with telnet could be started for ") + address +
                   QStringLiteral("."));
    Debug_log(QStringLiteral("****"));
}
