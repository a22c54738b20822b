// The player's buttons, the channel click, the record folder and the timers.
#include "app/Form1.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

void Form1::createPlayerControls()
{
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
}
