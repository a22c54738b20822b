// "Kill Stream Pro.": log in to the receiver's telnet and end its streaming process.
#include "app/Form1.h"
#include "connection/ConnectionSettings.h"

#include "receiver/PageText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpSocket>

void Form1::Command11_Click()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Button pressed: Kill Streamts process"));
    Debug_log(QStringLiteral("Disabling the button!"));
    Command11->setEnabled(false);
    Kill_Streamts();
    Command11->setEnabled(true);
    Debug_log(QStringLiteral("Enabling the button again!"));
    Debug_log(QStringLiteral("End of Kill Streamts process call..!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Kill_Streamts()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Kill Streaming prosess on Dreambox"));
    // One run at a time: a run that starts while another still pauses (the channel-change
    // watch during a button run) would send its lines into the other's login.
    if (m_telnetKillRunning) {
        Debug_log(QStringLiteral("End of Kill Streaming prosess on Dreambox"));
        Debug_log(QStringLiteral("****"));
        return;
    }
    m_telnetKillRunning = true;
    const auto done = qScopeGuard([this] { m_telnetKillRunning = false; });

    Text1->clear();
    Debug_log(QStringLiteral("Checking if other socket are in use.."));
    if (Winsock1->state() != QAbstractSocket::ConnectedState) {
        Debug_log(QStringLiteral("Other socket not in use, connecting to DB.."));
        Winsock1->abort();
        m_telnetUndecoded.clear();
        Wait(100);
        // Telnet has its own port: a web port typed with the address is not part of it.
        const QString host = hostOnly(Text2->text());
        Debug_log(QStringLiteral("Telnet to IP: ") + host);
        Debug_log(QStringLiteral("On Port: 23"));
        if (!m_closing)
            Winsock1->connectToHost(host, 23);
        Debug_log(QStringLiteral("Connected to Dreambox!"));
    }
    Wait(1000);
    Debug_log(QStringLiteral("Waiting for 1 sec"));

    // A blind script: fixed lines after fixed pauses; the replies only go to the text box.
    if (Winsock1->state() == QAbstractSocket::ConnectedState) {
        auto sendLine = [this](const QString &line) { Winsock1->write(line.toUtf8() + '\n'); };
        Debug_log(QStringLiteral("Still connected to the Dreambox!"));
        Debug_log(QStringLiteral("Sending Username: ") + Text4->text());
        sendLine(Text4->text());
        Wait(1000);
        Debug_log(QStringLiteral("Waiting for 1 sec"));
        Debug_log(QStringLiteral("Sending password!"));
        sendLine(Text5->text());
        Wait(2000);
        Debug_log(QStringLiteral("Waiting for 2 sec"));
        Debug_log(QStringLiteral("Sending kill command!"));
        sendLine(QStringLiteral("killall streamts"));
        Wait(1000);
        Debug_log(QStringLiteral("Waiting for 1 sec"));
        Winsock1->close();
        Debug_log(QStringLiteral("Disconnecting from Dreambox!"));
    }
    Debug_log(QStringLiteral("End of Kill Streaming prosess on Dreambox"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Winsock1_DataArrival(qint64 /*bytesTotal*/)
{
    QString text = PageText::decodeUtf8Chunk(m_telnetUndecoded, Winsock1->readAll());
    // Each of the receiver's lines on a line of its own; a line already ended by CR LF is not
    // given a second break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    Text1->moveCursor(QTextCursor::End);
    Text1->insertPlainText(text);
    Text1->moveCursor(QTextCursor::End);
}
