// The player's buttons, the channel click, the record folder and the timers.
#include "app/Form1.h"
#include "app/ListBox.h"

#include <QPushButton>
#include <QTimer>

void Form1::createPlayerControls()
{
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    // A click on an entry, as the user makes it; filling the list selects nothing.
    connect(List4, &ListBox::rowChosen, this, [this] { List4_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });
    connect(Timer4, &QTimer::timeout, this, [this] { Timer4_Timer(); });
    connect(Timer5, &QTimer::timeout, this, [this] { Timer5_Timer(); });
}
