// Starts a window, waits until it is on screen, and quits: either the real window with its
// whole start-up ("kestrova"), or a bare Qt window holding the same kinds and numbers of
// widgets and nothing else ("bare"). Timed from outside with hyperfine.
#include "app/Form1.h"
#include "platform/DesktopPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace {
QMainWindow *bareWindow()
{
    auto *window = new QMainWindow;
    auto *central = new QWidget;
    auto *grid = new QGridLayout(central);
    grid->addWidget(new QListWidget, 0, 0);
    grid->addWidget(new QListWidget, 0, 1);
    grid->addWidget(new QPlainTextEdit, 1, 0);
    auto *tabs = new QTabWidget;
    QWidget *pages[4];
    QGridLayout *pageGrids[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget;
        pageGrids[i] = new QGridLayout(pages[i]);
        tabs->addTab(pages[i], QStringLiteral("Tab %1").arg(i));
    }
    int row = 0;
    auto add = [&](QWidget *w) { pageGrids[row % 4]->addWidget(w, row / 4, 0); ++row; };
    for (int i = 0; i < 15; ++i)
        add(new QPushButton(QStringLiteral("Button")));
    for (int i = 0; i < 14; ++i) {
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        add(combo);
    }
    for (int i = 0; i < 9; ++i)
        add(new QLineEdit);
    for (int i = 0; i < 5; ++i)
        add(new QCheckBox(QStringLiteral("Check")));
    for (int i = 0; i < 34; ++i)
        add(new QLabel(QStringLiteral("Label")));
    grid->addWidget(tabs, 0, 2, 2, 1);
    window->setCentralWidget(central);
    for (int i = 0; i < 8; ++i)
        window->statusBar()->addWidget(new QLabel(QStringLiteral("Panel")));
    return window;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool bare = QApplication::arguments().contains(QStringLiteral("bare"));
    QMainWindow *window = nullptr;
    if (bare) {
        window = bareWindow();
    } else {
        auto *form = new Form1(makeDesktopPlatform(), {});
        form->Form_Load();
        window = form;
    }
    window->show();
    // Quit once the first frame has been handled.
    QTimer::singleShot(0, window, [] { QCoreApplication::quit(); });
    const int rc = app.exec();
    delete window;
    return rc;
}
