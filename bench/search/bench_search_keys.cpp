// Typing in the search box over a large channel list (a benchmark, not a test).
//
//   bench_search_keys CHANNELS ROUNDS
//       The window on a bouquet of CHANNELS generated channels of the simulated receiver (its
//       own process), side by side with a plain Qt list of the same names: a QListView over a
//       QSortFilterProxyModel that filters by case-insensitive QString contains, or by a
//       case-insensitive QRegularExpression, as a plain Qt program does. In each of ROUNDS
//       rounds the bouquet is clicked anew (so that the search box's first key meets a new
//       list) and the same words are typed into each with real key events, one key at a time,
//       then taken back with Backspace. Each key is timed from the key press until the list is
//       laid out and drawn again.
#include "ReceiverBench.h"

#include "app/ListBox.h"
#include "platform/MemoryRelease.h"
#include "search/ChannelSearchField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace bench;

namespace {

// Names of the generated bouquet with letters beyond ASCII, the ampersand, Cyrillic, a word
// typed without its accents (which only the search box finds), then one that finds a few.
const QStringList Typed = {
    QStringLiteral("sport & doku 0012"), QStringLiteral("fernsehen süd 04"),
    QStringLiteral("канал 03"), QStringLiteral("tele oster"), QStringLiteral("sender 099"),
};

// Counts the paints of a list's viewport.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *viewport) { viewport->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// One key as a keyboard sends it: letters beyond ASCII come with their text, as from a layout
// that has them.
void pressKey(QWidget *field, QChar c)
{
    if (c.unicode() < 0x80)
        QTest::keyClick(field, char(c.unicode()));
    else
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A list and its box under test: what is typed, and how the list shows the result.
struct Side
{
    QString name;
    QLineEdit *field;
    QListView *list;
    QList<double> keyMs;     // every key
    QList<double> firstKeyMs; // the first key typed over a new list
    int keysWithoutPaint = 0;
};

// The time of one key: the key event, then the event loop until the list's delayed layout and
// the paint it asked for are done (three passes: each runs what the one before posted; waiting
// longer for a paint found none later).
double timeKey(Side &side, const std::function<void()> &press, PaintCounter &painted)
{
    const int before = painted.paints;
    QElapsedTimer clock;
    clock.start();
    press();
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    // Qt's list repaints only when what it shows changes: a key that narrows the list only
    // below what is in view is laid out, not drawn.
    if (painted.paints == before)
        ++side.keysWithoutPaint;
    return ms;
}

void typeAndTakeBack(Side &side, PaintCounter &painted, bool newList)
{
    side.field->setFocus();
    bool first = newList;
    for (const QString &words : Typed) {
        for (const QChar c : words) {
            const double ms = timeKey(side, [&] { pressKey(side.field, c); }, painted);
            side.keyMs << ms;
            if (std::exchange(first, false))
                side.firstKeyMs << ms;
        }
        for (qsizetype i = 0; i < words.size(); ++i)
            side.keyMs << timeKey(
                side, [&] { QTest::keyClick(side.field, Qt::Key_Backspace); }, painted);
        if (side.list->model()->rowCount() != side.list->property("whole").toInt())
            qFatal("%s: the whole list did not come back", qPrintable(side.name));
    }
}

// A plain Qt window: a line edit that sets the filter of a proxy model over the names.
struct PlainList
{
    enum class Filter { Contains, Expression };
    PlainList(const QStringList &names, Filter filter, QSize size)
    {
        model.setStringList(names);
        proxy.setSourceModel(&model);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(list);
        list->setModel(&proxy);
        list->setProperty("whole", int(names.size()));
        QObject::connect(field, &QLineEdit::textChanged, &proxy, [this, filter](const QString &t) {
            if (filter == Filter::Contains)
                proxy.setFilterFixedString(t);
            else
                proxy.setFilterRegularExpression(QRegularExpression(
                    QRegularExpression::escape(t), QRegularExpression::CaseInsensitiveOption));
        });
        window.resize(size);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the plain window did not appear");
    }
    QStringListModel model;
    QSortFilterProxyModel proxy;
    QWidget window;
    QLineEdit *field = new QLineEdit;
    QListView *list = new QListView;
};

int run(int channels, int rounds)
{
    ReceiverProcess receiver(channels);
    WindowOnReceiver kestrova(receiver);
    Form1 &w = *kestrova.window;
    kestrova.clickBouquet(true);
    if (w.List4->count() != channels)
        qFatal("the channel list holds %d entries", int(w.List4->count()));
    const QStringList names = w.List4->texts().toStringList();
    // The plain lists as large as the window's channel list.
    const QSize listSize = w.List4->size() + QSize(0, w.ChannelSearch->height());
    PlainList contains(names, PlainList::Filter::Contains, listSize);
    PlainList expression(names, PlainList::Filter::Expression, listSize);

    const MemoryFigures beforeSearch = memoryFigures();
    Side sides[] = {
        {QStringLiteral("search box, channel names and titles"), w.ChannelSearch, w.List4, {}, {}},
        {QStringLiteral("plain Qt, QString contains"), contains.field, contains.list, {}, {}},
        {QStringLiteral("plain Qt, QRegularExpression"), expression.field, expression.list, {}, {}},
    };
    w.List4->setProperty("whole", channels);
    PaintCounter paints[] = {PaintCounter(w.List4->viewport()),
                             PaintCounter(contains.list->viewport()),
                             PaintCounter(expression.list->viewport())};
    for (int round = 0; round < rounds + 1; ++round) { // the first round warms up
        kestrova.clickBouquet(true);
        for (int i = 0; i < 3; ++i) {
            Side scratch = sides[i];
            Side &side = round == 0 ? scratch : sides[i];
            side.field->window()->activateWindow();
            typeAndTakeBack(side, paints[i], true);
        }
    }
    const MemoryFigures afterSearch = memoryFigures();

    out(QStringLiteral("channels: %1, rounds: %2, keys per round and list: %3")
            .arg(channels)
            .arg(rounds)
            .arg(sides[0].keyMs.size() / rounds));
    out(QStringLiteral("| list | every key | the first key over a new list | keys without a "
                       "paint |"));
    out(QStringLiteral("|---|---|---|---:|"));
    for (const Side &side : sides)
        out(QStringLiteral("| %1 | %2 | %3 | %4 |")
                .arg(side.name, spread(side.keyMs), spread(side.firstKeyMs))
                .arg(side.keysWithoutPaint));
    out(QString());
    out(QStringLiteral("| memory while searching | | kB before | kB after | bytes per channel |"));
    out(QStringLiteral("|---|---|---:|---:|---:|"));
    reportMemory(QStringLiteral("all three lists"), beforeSearch, afterSearch, channels);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    MemoryRelease::useOneHeap(); // as the program's main does
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    return run(arguments.value(0, QStringLiteral("10000")).toInt(),
               arguments.value(1, QStringLiteral("5")).toInt());
}
