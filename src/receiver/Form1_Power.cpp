// "Wakeup", "Standby" and "Reboot": power commands sent to the receiver's web interface.
#include "app/Form1.h"

#include "receiver/HttpTransfer.h"
#include "receiver/NoticeKinds.h"
#include "receiver/PageText.h"
#include "receiver/PowerState.h"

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
    // Enigma2's "Wakeup" and "Standby" requests toggle: the power key and "newstate=0" each
    // put a running receiver into standby and wake a sleeping one. They are sent only when the
    // receiver is not in this state already.
    enum class Toward { Either, Awake, Standby } enigma2Toward;
};

const PowerRequest &requestFor(int command)
{
    static const PowerRequest requests[] = {
        {"Wakeup", "/cgi-bin/admin?command=wakeup", "/web/remotecontrol?command=116",
         "Execute command..", "Execute command..", true, PowerRequest::Toward::Awake},
        {"Standby", "/cgi-bin/admin?command=standby", "/web/powerstate?newstate=0",
         "Execute command..", "Execute of command..", true, PowerRequest::Toward::Standby},
        {"Reboot", "/cgi-bin/admin?command=reboot", "/web/powerstate?newstate=2",
         "Execute of command..", "Execute of command..", false, PowerRequest::Toward::Either},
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

    // Whether the receiver is in standby, from its power-state page; nothing when that page
    // cannot be had or read.
    auto receiverInStandby = [this]() -> std::optional<bool> {
        QByteArray page;
        QString failure;
        if (!requestPage(Inet1, receiverUrl(QStringLiteral("/web/powerstate")), &page, &failure))
            return std::nullopt;
        return PowerState::inStandby(PageText::decodeUtf8(page));
    };

    // The answer is not read; a request that fails is said in the window, and then there is
    // no "sent" line in the log. Neither is there when the receiver is in the button's state
    // already and nothing is sent.
    auto send = [&](const char *path, const char *executeLine, PowerRequest::Toward toward) {
        const QString address = Text2->text();
        const bool withCredentials = authenticationSelected();
        Debug_log(withCredentials ? QStringLiteral("WEBIF Authentication selected!")
                                  : QStringLiteral("WEBIF Authentication NOT selected!"));
        Debug_log(withCredentials ? QStringLiteral("Execute of command..")
                                  : QString::fromLatin1(executeLine));
        if (toward != PowerRequest::Toward::Either) {
            const bool wantStandby = toward == PowerRequest::Toward::Standby;
            if (receiverInStandby() == wantStandby) {
                Inet1->Cancel();
                showNotice(name + QStringLiteral(": the receiver at ") + address +
                               (wantStandby ? QStringLiteral(" is in standby already")
                                            : QStringLiteral(" is awake already")) +
                               QStringLiteral("; nothing was sent."),
                           NoticeKind::Power);
                return;
            }
        }
        QByteArray answer;
        QString failure;
        if (requestPage(Inet1, receiverUrl(QString::fromLatin1(path)), &answer, &failure)) {
            Debug_log(
                QStringLiteral("Command sendt to IP: ") + address +
                (withCredentials ? QStringLiteral("with Username: ") + Text4->text() : QString()));
            clearNotice(NoticeKind::Power);
        } else {
            showReceiverSilent(NoticeKind::Power, name, failure);
        }
        Inet1->Cancel();
    };

    if (Combo1->currentText() == QLatin1String("Enigma1")) {
        Debug_log(QStringLiteral("Enigma1 selected!"));
        send(request.enigma1Path, request.enigma1Execute, PowerRequest::Toward::Either);
    }
    if (Combo1->currentText() == QLatin1String("Enigma2")) {
        if (request.logsEnigma2Choice)
            Debug_log(QStringLiteral("Enigma2 selected!"));
        send(request.enigma2Path, request.enigma2Execute, request.enigma2Toward);
    }
    Debug_log(QStringLiteral("End of ") + name + QStringLiteral(" call..!"));
    Debug_log(QStringLiteral("****"));
}
