// "Wakeup", "Standby" and "Reboot": power commands sent to the receiver's web interface.
#include "app/Form1.h"

#include "receiver/HttpTransfer.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
struct PowerRequest
{
    const char *name; // "Button pressed: " + name, "End of " + name + " call..!"
    const char *enigma1Path;
    const char *enigma2Path;
    // The line before a request without credentials (with credentials it is always
    // "Execute of command..").
    const char *enigma1Execute;
    const char *enigma2Execute;
    bool logsEnigma2Choice;
};

const PowerRequest &requestFor(int command)
{
    static const PowerRequest requests[] = {
        {"Wakeup", "/cgi-bin/admin?command=wakeup", "/web/remotecontrol?command=116",
         "Execute command..", "Execute command..", true},
        {"Standby", "/cgi-bin/admin?command=standby", "/web/powerstate?newstate=0",
         "Execute command..", "Execute of command..", true},
        {"Reboot", "/cgi-bin/admin?command=reboot", "/web/powerstate?newstate=2",
         "Execute of command..", "Execute of command..", false},
    };
    return requests[command];
}
} // namespace

void Form1::Command5_Click()
{
    sendPowerCommand(PowerCommand::Wakeup);
}

void Form1::Command6_Click()
{
    sendPowerCommand(PowerCommand::Standby);
}

void Form1::Command7_Click()
{
    sendPowerCommand(PowerCommand::Reboot);
}

void Form1::sendPowerCommand(PowerCommand command)
{
    const PowerRequest &request = requestFor(int(command));
    const QString name = QString::fromLatin1(request.name);
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Button pressed: ") + name);
    Inet1->Cancel();
    Inet1->setRequestTimeout(15);

    // The answer is not read; a request that fails is said in the window, and then there is
    // no "sent" line in the log.
    auto send = [&](const char *path, const char *executeLine) {
        const QString address = Text2->text();
        QByteArray answer;
        QString failure;
        if (authenticationSelected()) {
            Debug_log(QStringLiteral("WEBIF Authentication selected!"));
            Debug_log(QStringLiteral("Execute of command.."));
            if (requestPage(Inet1, receiverUrl(QString::fromLatin1(path)), &answer, &failure))
                Debug_log(QStringLiteral("Command sendt to IP: ") + address +
                          QStringLiteral("with Username: ") + Text4->text());
            else
                showReceiverSilent(name, failure);
        } else {
            Debug_log(QStringLiteral("WEBIF Authentication NOT selected!"));
            Debug_log(QString::fromLatin1(executeLine));
            if (requestPage(Inet1, receiverUrl(QString::fromLatin1(path)), &answer, &failure))
                Debug_log(QStringLiteral("Command sendt to IP: ") + address);
            else
                showReceiverSilent(name, failure);
        }
        Inet1->Cancel();
    };

    if (Combo1->currentText() == QLatin1String("Enigma1")) {
        Debug_log(QStringLiteral("Enigma1 selected!"));
        send(request.enigma1Path, request.enigma1Execute);
    }
    if (Combo1->currentText() == QLatin1String("Enigma2")) {
        if (request.logsEnigma2Choice)
            Debug_log(QStringLiteral("Enigma2 selected!"));
        send(request.enigma2Path, request.enigma2Execute);
    }
    Debug_log(QStringLiteral("End of ") + name + QStringLiteral(" call..!"));
    Debug_log(QStringLiteral("****"));
}
