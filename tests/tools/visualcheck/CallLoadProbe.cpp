/*
 * Measures what share of one processor core the process spends while a call window is open, and
 * which threads spend it. It reads the tick counters of the threads from /proc/self/task twice,
 * with a quiet period between, and attributes the differences to media, drawing, GUI or other by
 * thread name. Frames are counted over the same period through the windows' frameSwapped signals,
 * so drawing can also be given per frame. The probe's timers and connections are put back before
 * the figures are printed.
 */
#include "CallLoadProbe.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace {

enum class Share { Media, Drawing, Gui, Other };

// The main thread is tested first, since its name is that of the process and tells nothing about
// its work. The drawing names are compared by prefix, because worker threads carry a number after
// it.
Share shareOf(const QString &thread, bool main) {
    if (main)
        return Share::Gui;
    if (thread == QLatin1String("sip-transport") || thread == QLatin1String("sound-server") ||
        thread == QLatin1String("vsm-ticker"))
        return Share::Media;
    if (thread.startsWith(QLatin1String("QSGRenderThread")) || thread.startsWith(QLatin1String("llvmpipe")))
        return Share::Drawing;
    return Share::Other;
}

// The zero defaults matter: a thread absent from the first reading is looked up as a default
// Thread, so its whole count falls into the measured period.
struct Thread {
    QString name;
    Share share = Share::Other;
    long long ticks = 0;
    long long switches = 0; // voluntary context switches: the thread's wakes
};

long long voluntarySwitches(const QString &taskDir) {
    QFile status(taskDir + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The match is at the start of the line, so "nonvoluntary_ctxt_switches:" does not pass. A
    // line with 150 after the colon gives 150; the trim removes the tab between them.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return 0;
}

// Processor ticks (user and system) of each thread of this process, by thread id.
QMap<QString, Thread> threadTicks() {
    QMap<QString, Thread> ticks;
    // On Linux the main thread's id equals the process id, which is how it is recognised below.
    const QString self = QString::number(::getpid());
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/stat"));
        // A thread can end between the listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name stands in parentheses and may itself contain some, so it runs from the first
        // opening to the last closing one.
        const auto open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QString name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
        // Behind ") " the list begins with the state, the third field of the line. User and system
        // time are fields 14 and 15, hence indexes 11 and 12.
        const auto fields = line.mid(close + 2).split(' ');
        if (fields.size() > 12)
            ticks[task] = {name, shareOf(name, task == self), fields.at(11).toLongLong() + fields.at(12).toLongLong(),
                           voluntarySwitches(tasks.filePath(task))};
    }
    return ticks;
}

// Events are still handled during the rest, so the windows go on drawing as in normal use.
void rest(int milliseconds) {
    // An event loop that sleeps until its timer: QTest::qWait would wake every 10 ms itself.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// `seconds` must be above zero, as the figures are divided by it. The call blocks its caller for
// that time plus the settling.
void CallLoadProbe::run(QQuickWindow *callsWindow, int seconds) {
    const auto driver = QCoreApplication::instance()->findChildren<QTimer *>(QStringLiteral("visualCheckDriver"));
    for (QTimer *timer : driver)
        timer->stop();
    // Frames of every window: the main window draws on the same threads.
    std::atomic<int> callFrames{0}, otherFrames{0};
    // The connected functions hold references to the local counters, so the connections are kept
    // here and must be cut before the function returns.
    QList<QMetaObject::Connection> counting;
    // Windows opened after this point are not counted. The connection is direct because the signal
    // can come from a render thread; the counters are atomic for the same reason.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            counting << QObject::connect(
                quick, &QQuickWindow::frameSwapped, quick,
                [&, quick] { ++(quick == callsWindow ? callFrames : otherFrames); }, Qt::DirectConnection);
    // TOLVAR_PROBE_CONTINUOUS: the call window draws frame after frame, to read what one frame costs.
    const bool continuous = qEnvironmentVariableIsSet("TOLVAR_PROBE_CONTINUOUS");
    if (continuous) {
        // Queued, so that update() runs on the window's own thread and not on the one that swapped
        // the frame.
        counting << QObject::connect(
            callsWindow, &QQuickWindow::frameSwapped, callsWindow, [callsWindow] { callsWindow->update(); },
            Qt::QueuedConnection);
        // Starts the chain: each swapped frame then asks for the next.
        callsWindow->update();
    }
    rest(10000);
    const auto before = threadTicks();
    // Drops the frames of the settling time, so that frames and ticks cover the same period.
    callFrames = otherFrames = 0;
    rest(seconds * 1000);
    const auto after = threadTicks();
    const int drawn = callFrames, drawnElsewhere = otherFrames;
    for (const auto &connection : counting)
        QObject::disconnect(connection);
    for (QTimer *timer : driver)
        timer->start();

    QMap<Share, long long> spent;
    QMap<QString, long long> byName, wakesByName;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const long long ticks = it.value().ticks - before.value(it.key()).ticks;
        spent[it.value().share] += ticks;
        byName[it.value().name] += ticks;
        if (it.value().share == Share::Media)
            wakesByName[it.value().name] += it.value().switches - before.value(it.key()).switches;
    }
    // Percent of one core per tick. With 100 ticks a second over 60 seconds a tick is 1/60 %, so
    // 300 ticks make 5 %. Threads on several cores can add up to more than 100 %.
    const double perTick = 100.0 / double(sysconf(_SC_CLK_TCK)) / seconds;
    long long total = 0;
    for (const long long ticks : spent)
        total += ticks;
    std::printf("call over %d s: %.2f %% of one core; media %.2f %%, drawing %.2f %%, GUI thread %.2f %%, other "
                "%.2f %%; frames a second: the call window %.1f, other windows %.1f\n",
                seconds, double(total) * perTick, double(spent.value(Share::Media)) * perTick,
                double(spent.value(Share::Drawing)) * perTick, double(spent.value(Share::Gui)) * perTick,
                double(spent.value(Share::Other)) * perTick, double(drawn) / seconds, double(drawnElsewhere) / seconds);
    const double whole = double(total) * perTick;
    const double media = double(spent.value(Share::Media)) * perTick;
    std::printf("bench call: one audio call with its window shown = %.2f %% of a core (target <= 5): %s\n", whole,
                whole <= 5 ? "pass" : "over");
    std::printf("bench call: its media threads = %.2f %% of a core (target <= 3): %s\n", media,
                media <= 3 ? "pass" : "over");
    std::printf("bench call: its drawing = %.2f %% of a core (no target): info\n",
                double(spent.value(Share::Drawing)) * perTick);
    // Without a frame there is nothing to divide by. At 100 ticks a second, 60 drawing ticks are
    // 600 ms; over 30 frames that prints 20 ms.
    if (drawn + drawnElsewhere > 0)
        std::printf("call drawing per frame: %.2f ms of processor over %d frames\n",
                    double(spent.value(Share::Drawing)) * 1000.0 / double(sysconf(_SC_CLK_TCK)) /
                        double(drawn + drawnElsewhere),
                    drawn + drawnElsewhere);
    QStringList busiest;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.value() > 0)
            busiest << QStringLiteral("%1 %2 %").arg(it.key()).arg(double(it.value()) * perTick, 0, 'f', 2);
    std::printf("call threads: %s\n", qPrintable(busiest.join(QStringLiteral(", "))));
    QStringList wakes;
    // Media threads are listed even at zero wakes, unlike the list above, which drops threads
    // without ticks.
    for (auto it = wakesByName.cbegin(); it != wakesByName.cend(); ++it)
        wakes << QStringLiteral("%1 %2").arg(it.key()).arg(double(it.value()) / seconds, 0, 'f', 1);
    std::printf("call wakes a second: %s\n", qPrintable(wakes.join(QStringLiteral(", "))));
    std::fflush(stdout);
}
