// The channel and the now/next programmes in the status bar.
#include "app/Form1.h"

#include "receiver/HttpTransfer.h"
#include "receiver/ProgrammeInfo.h"

#include <QLabel>

namespace {
void showInPanel(QLabel *panel, const std::optional<ProgrammeInfo::Panel> &value)
{
    if (!value)
        return; // nothing found: the panel keeps its text
    panel->setText(value->text);
    panel->setToolTip(value->toolTip);
}
} // namespace

void Form1::Update_EPGInfo_E1()
{
    Inet3->Cancel();
    Inet3->setRequestTimeout(15);
    QByteArray page;
    QString failure;
    const bool answered = requestPage(Inet3, receiverUrl(QStringLiteral("/pda")), &page, &failure);
    Inet3->Cancel();
    if (!answered)
        return; // the panels keep what they show
    decodeIntoHttpResponse(page, true, {}, {});
    const ProgrammeInfo::NowNext info = ProgrammeInfo::enigma1(Http_Response);
    showInPanel(StatusBar1Panel(2), info.channel);
    showInPanel(StatusBar1Panel(4), info.now);
    showInPanel(StatusBar1Panel(6), info.next);
}

void Form1::Update_EPGInfo_E2()
{
    Inet3->Cancel();
    Inet3->setRequestTimeout(15);
    QByteArray page;
    QString failure;
    const bool answered =
        requestPage(Inet3, receiverUrl(QStringLiteral("/web/getcurrent")), &page, &failure);
    Inet3->Cancel();
    if (!answered)
        return; // the panels keep what they show
    decodeIntoHttpResponse(page, true, {}, {});
    const ProgrammeInfo::NowNext info = ProgrammeInfo::enigma2(Http_Response);
    showInPanel(StatusBar1Panel(2), info.channel);
    showInPanel(StatusBar1Panel(4), info.now);
    showInPanel(StatusBar1Panel(6), info.next);
}
