// A click on a channel: zap the receiver, refresh what it shows, and watch the channel.
#include "app/Form1.h"
#include "app/ListBox.h"

#include "receiver/HttpTransfer.h"
#include "receiver/ReceiverUrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

void Form1::List4_Click()
{
    const int row = List4->currentRow();
    playChannel(List3.value(row), List4->text(row));
}

void Form1::playChannel(const QString &reference, const QString &channelName)
{
    // Every step that fails is passed over; the click goes on with the next one.
    const quint64 action = beginPlayerAction();
    Inet1->Cancel();
    Inet1->setRequestTimeout(15);

    if (Stream_Running == 1)
        KillPlayerProcess();
    Stream_Running = 0;
    Wait(2000);
    if (playerActionOutdated(action))
        return;

    const ReceiverAccess access = webAccess();
    const QString firmware = Combo1->currentText();
    if (firmware == QLatin1String("Enigma1")) {
        // The reference is the whole zap path with its query; no port, no separator.
        Inet1->OpenURL(ReceiverUrl::build(access, reference));
        Inet1->Cancel();
        if (playerActionOutdated(action))
            return;
        Get_PID();
        if (playerActionOutdated(action))
            return;
        Current_APID = Label2;
        Update_EPGInfo_E1();
        if (playerActionOutdated(action))
            return;
        Wait(3000);
        if (playerActionOutdated(action))
            return;
        startVlcStream(action);
        if (playerActionOutdated(action))
            return;
        if (!Timer1->isActive())
            Timer1->start();
        Channel_Name = channelName;
    } else if (firmware == QLatin1String("Enigma2")) {
        if (!Check5->isChecked()) {
            Inet1->OpenURL(
                ReceiverUrl::build(access, QStringLiteral("/web/zap?sRef=") +
                                               ReceiverUrl::encodeServiceReference(reference)));
            if (playerActionOutdated(action))
                return;
        }
        Inet1->Cancel();
        Current_Service_Ref = reference;
        Update_EPGInfo_E2();
        if (playerActionOutdated(action))
            return;
        Wait(3000);
        if (playerActionOutdated(action))
            return;
        startVlcStream(action);
        if (playerActionOutdated(action))
            return;
        Channel_Name = channelName;
    }
}
