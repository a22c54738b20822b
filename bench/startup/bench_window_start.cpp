// Starts a window, waits until it is on screen, and quits: either the real window with its
// whole start-up ("kestrova"), or a bare Qt window holding the same kinds and numbers of
// widgets and nothing else ("bare"). Timed from outside with hyperfine.
//
// "steps" does the real start-up once and prints where its time goes inside the process, in
// milliseconds: making the window, its start-up without the secret store it waits for, the
// secret store, the player's look-up (on a thread of its own, beside the making of the window),
// and showing the first frame; "bare-steps" the same for the bare window (making it, showing
// it).
#include "app/Form1.h"
#include "platform/DesktopPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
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
// Forwards to the real service and adds up the time spent in it.
class TimedSecretStore : public SecretStore
{
public:
    TimedSecretStore(std::unique_ptr<SecretStore> real, qint64 *nanoseconds)
        : m_real(std::move(real)), m_ns(nanoseconds)
    {
    }
    Result read(const QString &key) override
    {
        QElapsedTimer clock;
        clock.start();
        const Result result = m_real->read(key);
        *m_ns += clock.nsecsElapsed();
        return result;
    }
    Status write(const QString &key, const QString &value) override
    {
        QElapsedTimer clock;
        clock.start();
        const Status status = m_real->write(key, value);
        *m_ns += clock.nsecsElapsed();
        return status;
    }
    void prefetch(const QStringList &keys) override
    {
        QElapsedTimer clock;
        clock.start();
        m_real->prefetch(keys);
        *m_ns += clock.nsecsElapsed();
    }

private:
    std::unique_ptr<SecretStore> m_real;
    qint64 *m_ns;
};

class TimedPlayerLocator : public PlayerLocator
{
public:
    TimedPlayerLocator(std::unique_ptr<PlayerLocator> real, qint64 *nanoseconds)
        : m_real(std::move(real)), m_ns(nanoseconds)
    {
    }
    VlcInstallation locate() override
    {
        QElapsedTimer clock;
        clock.start();
        const VlcInstallation found = m_real->locate();
        *m_ns += clock.nsecsElapsed();
        return found;
    }

private:
    std::unique_ptr<PlayerLocator> m_real;
    qint64 *m_ns;
};

double ms(qint64 nanoseconds)
{
    return nanoseconds / 1e6;
}

// The steps of one start, each timed on its own; printed as one line of numbers.
int timeSteps(QApplication &app, bool bare)
{
    QElapsedTimer clock;
    clock.start();
    qint64 secretsNs = 0, locatorNs = 0;
    SecretStore *store = nullptr;
    QMainWindow *window = nullptr;
    qint64 made = 0, loaded = 0;
    if (bare) {
        window = bareWindow();
        made = loaded = clock.nsecsElapsed();
    } else {
        Platform platform = makeDesktopPlatform();
        auto secrets = std::make_unique<TimedSecretStore>(std::move(platform.secrets), &secretsNs);
        store = secrets.get();
        platform.secrets = std::move(secrets);
        platform.playerLocator =
            std::make_unique<TimedPlayerLocator>(std::move(platform.playerLocator), &locatorNs);
        auto *form = new Form1(std::move(platform), {});
        made = clock.nsecsElapsed();
        form->Form_Load();
        loaded = clock.nsecsElapsed();
        window = form;
    }
    window->show();
    QTimer::singleShot(0, window, [] { QCoreApplication::quit(); });
    const int rc = app.exec();
    const qint64 shown = clock.nsecsElapsed();
    const qint64 startupSecretsNs = secretsNs;
    // What one more lookup costs once the store is set up: the rest of the first one was setup.
    if (store)
        store->read(QStringLiteral("DB Password"));
    const qint64 againNs = secretsNs - startupSecretsNs;
    if (bare)
        std::printf("make %.2f show %.2f\n", ms(made), ms(shown - loaded));
    else
        std::printf("make %.2f load %.2f secrets %.2f player-beside %.2f show %.2f "
                    "another-lookup %.2f\n",
                    ms(made), ms(loaded - made - startupSecretsNs), ms(startupSecretsNs),
                    ms(locatorNs), ms(shown - loaded), ms(againNs));
    delete window;
    return rc;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (QApplication::arguments().contains(QStringLiteral("steps")))
        return timeSteps(app, false);
    if (QApplication::arguments().contains(QStringLiteral("bare-steps")))
        return timeSteps(app, true);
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
