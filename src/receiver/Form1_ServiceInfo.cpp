// What the receiver is showing: the Enigma2 service reference and the Enigma1 stream PIDs.
#include "app/Form1.h"

#include "receiver/HttpTransfer.h"
#include "receiver/PageText.h"
#include "receiver/ServiceInfo.h"

#include <QLabel>
#include <QPlainTextEdit>

void Form1::Get_Pid_E2()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Get Current Program Ref. E2 Image:"));
    Inet2->Cancel();
    Inet2->setRequestTimeout(15);
    Debug_log(QStringLiteral("HTTP RequestTimout set to 15 sec"));
    Debug_log(authenticationSelected() ? QStringLiteral("HTTP Authentication selected..")
                                       : QStringLiteral("HTTP NOT Authentication selected.."));
    QByteArray page;
    QString failure;
    const bool answered =
        requestPage(Inet2, receiverUrl(QStringLiteral("/web/subservices")), &page, &failure);
    Inet2->Cancel();
    // Without an answer the reference stays as it was; an older page is not read in its place.
    if (answered) {
        decodeIntoHttpResponse(page, false, {}, {});
        if (const std::optional<QString> reference =
                ServiceInfo::currentServiceReference(Http_Response)) {
            Current_Service_Ref = *reference;
            Debug_log(QStringLiteral("Current Channel Ref. found: ") + Current_Service_Ref);
        }
    }
    Debug_log(QStringLiteral("End of Get Current Program Ref. E2 Image..!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Get_PID()
{
    Inet2->Cancel();
    Inet2->setRequestTimeout(15);
    QByteArray page;
    QString failure;
    const bool answered =
        requestPage(Inet2, receiverUrl(QStringLiteral("/cgi-bin/streaminfo")), &page, &failure);
    Inet2->Cancel();
    if (!answered)
        return; // the labels keep the PIDs read last
    // The page is kept as received, a character per byte, and read from there.
    const QString text = PageText::asBytes(page);
    Text1->setPlainText(text);
    const ServiceInfo::StreamPids pids = ServiceInfo::streamPids(text);
    Label1 = pids.video;
    Label2 = pids.audio;
    Label23->setText(pids.pcr);
    Label3 = pids.pmt;
}
