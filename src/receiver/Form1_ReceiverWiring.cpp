// The receiver's controls: the three transfer controls, the telnet connection, and the buttons
// and the bouquet list that start the receiver routines.
#include "app/Form1.h"

#include "receiver/HttpTransfer.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTcpSocket>
#include <QTimer>

void Form1::createReceiverControls()
{
    // Separate clients, so that cancelling the list requests never ends a PID or programme
    // request. Each carries its 15-second deadline from the start.
    Inet1 = new HttpTransfer(this);
    Inet1->setObjectName(QStringLiteral("Inet1"));
    Inet2 = new HttpTransfer(this);
    Inet2->setObjectName(QStringLiteral("Inet2"));
    Inet3 = new HttpTransfer(this);
    Inet3->setObjectName(QStringLiteral("Inet3"));
    for (HttpTransfer *control : {Inet1, Inet2, Inet3})
        control->setRequestTimeout(15);

    Winsock1 = new QTcpSocket(this);
    Winsock1->setObjectName(QStringLiteral("Winsock1"));
    connect(Winsock1, &QTcpSocket::readyRead, this,
            [this] { Winsock1_DataArrival(Winsock1->bytesAvailable()); });

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // A bouquet is loaded when the user clicks it, or when the arrow keys rest on it for half
    // a second: a held key does not ask the receiver for every bouquet it passes, and the last
    // one chosen is the one loaded.
    m_bouquetKeyPause = new QTimer(this);
    m_bouquetKeyPause->setSingleShot(true);
    m_bouquetKeyPause->setInterval(500);
    connect(m_bouquetKeyPause, &QTimer::timeout, this, [this] {
        // A list filled anew meanwhile has no bouquet chosen.
        if (List2->currentItem() && List2->currentItem()->isSelected())
            List2_Click();
    });
    connect(List2, &QListWidget::currentRowChanged, this, [this](int row) {
        // The keys select the row they move to before it becomes current; a mouse press selects
        // it only afterwards (its click follows), and filling the list selects nothing.
        if (row >= 0 && List2->item(row)->isSelected())
            m_bouquetKeyPause->start();
    });
    connect(List2, &QListWidget::itemClicked, this, [this] {
        m_bouquetKeyPause->stop();
        List2_Click();
    });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });

    // Bouquet lists of hundreds of entries stay quick to fill and to scroll (the channel list
    // is a ListBox, which is made for that).
    List2->setUniformItemSizes(true);

    // Names and programme titles come from the receiver: shown as text, never as markup.
    for (int panel : {2, 4, 6})
        StatusBar1Panel(panel)->setTextFormat(Qt::PlainText);
    Label23->setTextFormat(Qt::PlainText);
}
