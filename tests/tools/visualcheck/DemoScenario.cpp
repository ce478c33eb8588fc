#include "DemoScenario.hpp"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

#include "CallLoadProbe.hpp"
#include "MainWindowScenarios.hpp"
#include "SceneWait.hpp"
#include "VisualCheck.hpp"
#include "app/App.hpp"
#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/call/CallList.hpp"
#include "core/utils/LibraryUtils.hpp"
#include "model/core/CoreModel.hpp"
#include "service/TolvarService.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestEnvironment.hpp"
#include "support/business/BusinessFakeAccount.hpp"
#include "support/business/MessagingProbe.hpp"
#include "tools/demo/DemoEnvironment.hpp"
#include "tools/demo/DemoEnvironmentPaths.hpp"

#include "support/TestWait.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/PayloadType.hpp>

namespace {

// Limits a single wait, not a whole scenario: placeCall has three in a row, so one call can take
// up to 90 seconds before it is given up.
constexpr int kWaitMs = 30000;

// The result is always false, so a caller can report and give up in one expression, as in "logged
// || fail(...)". Callers that return a pointer or an exit code ignore it.
bool fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

void progress(const QString &step) {
    std::fprintf(stderr, "Demo: %s\n", qPrintable(step));
}

// Queues the work to the thread CoreModel lives in and returns once it has run, so the work may
// capture locals by reference. It must not be nested: called from the library's own thread, a
// blocking queued call deadlocks, so callTo and stateOf can't be used inside the work.
void onLibraryThread(const std::function<void()> &work) {
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), work, Qt::BlockingQueuedConnection);
}

// The environment's program, stopped with the application object.
class RunningEnvironment : public QObject {
public:
    using QObject::QObject;
    ~RunningEnvironment() override {
        // A program that has already ended, or never started, needs no signal.
        if (process.state() == QProcess::NotRunning)
            return;
        // The program is first asked to end and gets 15 seconds for its own cleanup; only then is
        // it killed.
        process.terminate();
        if (!process.waitForFinished(15000))
            process.kill();
    }
    // Declared before the process so that it is destroyed after it: the folder is removed only
    // once the program using it is gone.
    QTemporaryDir folder;
    QProcess process;
};

// The registrar the registered default account uses; empty while it is not registered.
QString registeredAt() {
    QString server;
    onLibraryThread([&server] {
        const auto account = CoreModel::getInstance()->getCore()->getDefaultAccount();
        // A missing account and a state other than Ok both leave the string empty, so callers can
        // poll for a non-empty result.
        if (account && account->getState() == vorlane::RegistrationState::Ok)
            server = QString::fromStdString(account->getParams()->getServerAddress()->asStringUriOnly());
    });
    return server;
}

// Matches by user name alone, whatever the domain. Null if no call matches; with several matches,
// the last in the core's list wins.
std::shared_ptr<vorlane::Call> callTo(const std::string &user) {
    std::shared_ptr<vorlane::Call> found;
    onLibraryThread([&] {
        for (const auto &call : CoreModel::getInstance()->getCore()->getCalls())
            if (call->getRemoteAddress()->getUsername() == user)
                found = call;
    });
    return found;
}

// Reads the state afresh on each use, which is what lets the waits poll it. The call must not be
// null.
vorlane::Call::State stateOf(const std::shared_ptr<vorlane::Call> &call) {
    vorlane::Call::State state{};
    onLibraryThread([&] { state = call->getState(); });
    return state;
}

// Calls the user of the demo domain as the README writes it ("sip:echo"), through the path the dial field's Enter
// takes; the call once its streams run and the peer's audio arrives (the echo of what the application sends, or the
// recording), else null.
std::shared_ptr<vorlane::Call> placeCall(const char *user) {
    LibraryUtils::createCall(QStringLiteral("sip:%1").arg(QLatin1String(user)));
    std::shared_ptr<vorlane::Call> call;
    // The call is recognised by its user name, so an earlier call to the same user has to be gone
    // by now, or it would be taken for the new one. hangUp waits for exactly that.
    if (!TestWait::until([&] { return (call = callTo(user)) != nullptr; }, kWaitMs)) {
        fail(QStringLiteral("No call to %1 was made").arg(QLatin1String(user)));
        return nullptr;
    }
    // A call that fails early isn't noticed as such: the wait runs to its limit, and the message
    // then gives the state the call ended in.
    if (!TestWait::until([&] { return stateOf(call) == vorlane::Call::State::StreamsRunning; }, kWaitMs)) {
        fail(QStringLiteral("The call to %1 did not reach its streams (state %2)")
                 .arg(QLatin1String(user))
                 .arg(int(stateOf(call))));
        return nullptr;
    }
    const auto receivedPackets = [&call] {
        std::uint64_t packets = 0;
        onLibraryThread([&] {
            // Without audio statistics the count stays 0, which reads as "nothing received yet".
            if (const auto stats = call->getAudioStats())
                packets = stats->getReceivedPackets();
        });
        return packets;
    };
    // Running streams alone don't show that media flows; a packet counted as received does.
    if (!TestWait::until([&] { return receivedPackets() > 0; }, kWaitMs)) {
        fail(QStringLiteral("No audio arrived from %1").arg(QLatin1String(user)));
        return nullptr;
    }
    progress(QStringLiteral("the call to %1 reached its streams and receives audio").arg(QLatin1String(user)));
    return call;
}

// Hangs up and waits until the call is gone and logged as answered.
bool hangUp(const std::shared_ptr<vorlane::Call> &call, const char *user) {
    onLibraryThread([&] { call->terminate(); });
    // Both conditions are needed: the call object has reached its last state, and the core no
    // longer lists a call to this user. The caller's shared pointer keeps the object readable
    // after the core has dropped it.
    if (!TestWait::until([&] { return stateOf(call) == vorlane::Call::State::Released && !callTo(user); }, kWaitMs))
        return fail(QStringLiteral("The call to %1 did not end").arg(QLatin1String(user)));
    bool logged = false;
    onLibraryThread([&] {
        const auto account = CoreModel::getInstance()->getCore()->getDefaultAccount();
        // One matching entry is enough, and the flag keeps a match found earlier in the loop. The
        // history is read once, without a further wait, because the call has already been
        // released.
        for (const auto &log : account->getCallLogs())
            logged = logged || (log->getRemoteAddress()->getUsername() == user &&
                                log->getStatus() == vorlane::CallStatus::Success);
    });
    return logged || fail(QStringLiteral("The call to %1 is not in the call history").arg(QLatin1String(user)));
}

bool hasText(const QVariantList &messages, const QString &text) {
    return MessagingProbe::column(messages, "msg").contains(text);
}

// A photo sent to the open room comes back through its link, by the network the views load their images with.
bool teamPhoto(App &app, TolvarService &service) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Pier.png"));
    // A fixture's copy: an image encoder loads every image format plugin (each may claim the format), which the idle
    // probe would count as the application's.
    if (!folder.isValid() ||
        !QFile::copy(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/picture.png"), file))
        return fail(QStringLiteral("The photo could not be written"));
    QSignalSpy sent(&service, &TolvarService::messageSent);
    service.sendMessage(QString(), QString(), QVariantList{QUrl::fromLocalFile(file)});
    QString link;
    const auto photoListed = [&] {
        for (const QVariant &message : service.property("messages").toList())
            for (const QVariant &entry : message.toMap().value(QStringLiteral("files")).toList())
                if (entry.toString().contains(QLatin1String("Pier")))
                    link = entry.toString();
        return !sent.isEmpty() && !link.isEmpty();
    };
    if (!TestWait::until(photoListed, kWaitMs))
        return fail(QStringLiteral("The photo was not sent: ") + service.property("error").toString());
    QNetworkAccessManager *network = app.getEngine()->networkAccessManager();
    std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(QUrl(link))));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !done.wait(kWaitMs))
        return fail(QStringLiteral("The photo's link did not answer"));
    QFile original(file);
    if (reply->error() != QNetworkReply::NoError || !original.open(QIODevice::ReadOnly) ||
        reply->readAll() != original.readAll())
        return fail(QStringLiteral("The photo's link did not serve it: ") + reply->errorString());
    progress(QStringLiteral("a photo sent to the team room is served from its link"));
    return true;
}

bool teamRoom(App &app) {
    auto *service = qobject_cast<TolvarService *>(MainWindowScenarios::service(app));
    if (!service)
        return fail(QStringLiteral("The business singleton is missing"));
    // Reads the rooms property anew on each poll, since the list may arrive after sign-in.
    const auto roomListed = [service] {
        return MessagingProbe::column(service->property("rooms").toList(), "id").contains(QStringLiteral("301"));
    };
    if (!TestWait::until(roomListed, kWaitMs))
        return fail(QStringLiteral("The team room is not listed"));
    service->setConversationVisible(true);
    if (!MessagingProbe::openLoaded(*service, QStringLiteral("301"), false) ||
        !hasText(service->property("messages").toList(), QStringLiteral("See you at ten")))
        return fail(QStringLiteral("The team room's history did not load"));
    // Starts empty and exists before the message is sent, so its first entry can't stem from
    // anything earlier.
    QSignalSpy sent(service, &TolvarService::messageSent);
    const QString text = QStringLiteral("Hello from the demo");
    service->sendMessage(text);
    if (!TestWait::until([&sent] { return !sent.isEmpty(); }, kWaitMs))
        return fail(QStringLiteral("The server did not confirm the message: ") + service->property("error").toString());
    progress(QStringLiteral("the server confirmed a message to the team room"));
    // The confirmation and the updated message list are separate events, so the list gets its own
    // wait.
    if (!TestWait::until([&] { return hasText(service->property("messages").toList(), text); }, kWaitMs))
        return fail(QStringLiteral("The sent message is not in the room"));
    // Every message of the room takes reactions.
    for (const QVariant &message : service->property("messages").toList())
        if (!service->canReact(message.toMap()))
            return fail(QStringLiteral("Message %1 takes no reaction").arg(message.toMap().value("id").toString()));
    // Comes last and uses a spy of its own, so the text message's confirmation above isn't counted
    // for the photo.
    return teamPhoto(app, *service);
}

// Processor time of this process so far, in clock ticks (user and system).
long long processorTicks() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name, which ends with the last ')': utime and stime are the 12th and 13th.
    const QByteArray line = stat.readAll();
    // The command name may itself hold spaces or brackets, so the split starts after the last ')'
    // and the space behind it: "12 (my app) S 1 ..." becomes "S 1 ...". The state is then at index
    // 0, utime at 11 and stime at 12.
    const auto fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

// A field of /proc/self/status in kilobytes ("VmRSS", "RssAnon", "RssFile", "RssShmem"), or -1.
long long statusKilobytes(const QByteArray &field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon keeps a longer field name with the same beginning from matching. For "VmRSS:
    // 123456 kB" the rest is trimmed to "123456 kB", and its first word gives 123456.
    const QByteArray prefix = field + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resident memory, in kilobytes, of the driver's own code: the visual check's program and the libraries that only it
// links (Qt's test libraries, the fake servers' HTTP server), which the application never maps.
long long driverCodeKilobytes() {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const auto isDriver = [&program](const QByteArray &path) {
        return path == program || path.contains("/libQt6Test.so") || path.contains("/libQt6QuickTest.so") ||
               path.contains("/libQt6HttpServer.so");
    };
    long long kilobytes = 0;
    bool driver = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping's line: "start-end perms offset device inode [path]"; its fields follow, "Name: value kB".
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.at(0).contains('-') && !fields.at(0).endsWith(':'))
            driver = fields.size() >= 6 && isDriver(fields.at(5));
        else if (driver && line.startsWith("Rss:"))
            kilobytes += fields.value(1).toLongLong();
    }
    return kilobytes;
}

// With TOLVAR_DEMO_IDLE_SECONDS set (scripts/bench-idle.sh --signed-in), the signed-in application is left alone
// that long, after ten seconds to settle, and its processor share and resident memory are printed.
bool idleProbe() {
    const int seconds = qEnvironmentVariableIntValue("TOLVAR_DEMO_IDLE_SECONDS");
    if (seconds <= 0)
        return true;
    // An event loop that sleeps until its timer: QTest::qWait would wake every 10 ms itself.
    const auto idle = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // The visual check's peer and seed, iterated in this process, are not the application's: they rest meanwhile.
    const auto driver = QCoreApplication::instance()->findChildren<QTimer *>(QStringLiteral("visualCheckDriver"));
    for (QTimer *timer : driver)
        timer->stop();
    idle(10000);
    const long long start = processorTicks();
    idle(seconds * 1000);
    const long long end = processorTicks();
    for (QTimer *timer : driver)
        timer->start();
    const double share = double(end - start) / double(sysconf(_SC_CLK_TCK)) / seconds * 100.0;
    // Resident memory, then its anonymous part (with the shared memory of the JavaScript heap), its file pages and,
    // of them, the driver's own code.
    std::printf("idle over %d s: %.2f %% of one core, %.0f MB resident, %.0f MB anonymous, %.0f MB file pages, "
                "%.1f MB the driver's code\n",
                seconds, share, double(statusKilobytes("VmRSS")) / 1024.0,
                double(statusKilobytes("RssAnon") + statusKilobytes("RssShmem")) / 1024.0,
                double(statusKilobytes("RssFile")) / 1024.0, double(driverCodeKilobytes()) / 1024.0);
    std::fflush(stdout);
    // TOLVAR_DEMO_SMAPS names a file that takes the process's mappings at that moment, for a study per library.
    if (const QString copy = qEnvironmentVariable("TOLVAR_DEMO_SMAPS"); !copy.isEmpty()) {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        QFile out(copy);
        if (smaps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(smaps.readAll());
    }
    return true;
}

// The calls window once shown; null after the wait.
QQuickWindow *shownCallsWindow() {
    QQuickWindow *callsWindow = nullptr;
    // The result is the window found, or null.
    (void)TestWait::until(
        [&callsWindow] {
            // Goes through the windows anew on each poll, because the calls window may be created
            // only after the call starts. One that exists but is hidden doesn't count.
            for (QWindow *window : QGuiApplication::topLevelWindows())
                if (window->objectName() == QLatin1String("calls") && window->isVisible())
                    callsWindow = qobject_cast<QQuickWindow *>(window);
            return callsWindow != nullptr;
        },
        kWaitMs);
    return callsWindow;
}

// With TOLVAR_DEMO_CALL_SECONDS set (scripts/bench-call.sh), the call to the echoing peer runs that long with its
// window shown, and the processor share it costs is printed, split into media and drawing.
bool callProbe() {
    // As in idleProbe, 0 stands for unset and skips the probe. The call to the echo user must be
    // up at this point, so run places this between placeCall and hangUp.
    const int seconds = qEnvironmentVariableIntValue("TOLVAR_DEMO_CALL_SECONDS");
    if (seconds <= 0)
        return true;
    auto *callsWindow = shownCallsWindow();
    if (!callsWindow)
        return fail(QStringLiteral("The call window did not show"));
    // Stays empty if the call, its parameters or its payload type is missing; the comparison below
    // then fails as it does for a wrong codec.
    QString codec;
    if (const auto call = callTo(DemoEnvironment::kEchoUser))
        onLibraryThread([&] {
            if (const auto params = call->getCurrentParams())
                if (const auto payload = params->getUsedAudioPayloadType())
                    codec = QString::fromStdString(payload->getMimeType());
        });
    std::printf("call codec: %s\n", qPrintable(codec));
    // Checked before the measurement, so load figures are produced only for a call that runs Opus.
    if (codec.compare(QLatin1String("opus"), Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("The probed call runs %1, not Opus").arg(codec));
    CallLoadProbe::run(callsWindow, seconds);
    return true;
}

} // namespace

int DemoScenario::prepare(App &app) {
    // The application object is the parent, so the early returns below need no cleanup and the
    // program lives on after a successful return.
    auto *environment = new RunningEnvironment(&app);
    const QString folder = environment->folder.path();
    const QString developmentFile = DemoEnvironment::developmentFile(folder);
    // The program's error output appears directly in this process's stderr, next to the progress
    // lines.
    environment->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    environment->process.start(QStringLiteral(TOLVAR_DEMO_ENVIRONMENT), {QStringLiteral("--folder"), folder});
    // The development file is the sign that the environment is ready. The wait also ends when the
    // program stops, so a failed start doesn't cost the full 60 seconds.
    const bool ready = TestWait::until(
        [&] { return QFile::exists(developmentFile) || environment->process.state() == QProcess::NotRunning; }, 60000);
    // Looked at before the ready flag: a program that wrote its file and then stopped is a failure
    // too. Its exit code 77 is passed on as a skip instead of an error.
    if (environment->process.state() == QProcess::NotRunning) {
        if (environment->process.exitCode() == kSkipped) {
            std::fprintf(stderr, "Skipped: the demo environment cannot run here.\n");
            return kSkipped;
        }
        fail(QStringLiteral("The demo environment stopped"));
        return 1;
    }
    // Reached only while the program still runs: it didn't write its file within the minute.
    if (!ready) {
        fail(QStringLiteral("The demo environment did not get ready"));
        return 1;
    }
    // The application as the run script starts it: the development file, and real SIP on 127.0.0.1 (the line over
    // TLS, trusting the SIP server's authority).
    qputenv("TOLVAR_BUSINESS_ENV", QFile::encodeName(developmentFile));
    // TOLVAR_DATA_DIR has to be set by now, as the configuration is written below it.
    const QString config = qEnvironmentVariable("TOLVAR_DATA_DIR") + QStringLiteral("/config");
    QFile rc(config + QStringLiteral("/vorlanerc"));
    // The conditions run in order: the folder must exist before the file can be opened, and the
    // file must be open before it is written. Leaving the function closes the file and flushes its
    // content, before the core starts.
    if (!QDir().mkpath(config) || !rc.open(QIODevice::WriteOnly) ||
        rc.write("[sip]\nnetwork=udp\nbind_address=127.0.0.1\nroot_ca=" +
                 DemoEnvironment::sipAuthorityFile(folder).toUtf8() + "\n") < 0) {
        fail(QStringLiteral("Cannot write the application's configuration"));
        return 1;
    }
    return 0;
}

bool DemoScenario::run(App &app) {
    if (!MainWindowScenarios::signInDemo(app))
        return false;
    QString server;
    if (!TestWait::until([&server] { return !(server = registeredAt()).isEmpty(); }, kWaitMs))
        return fail(QStringLiteral("The provisioned line did not register"));
    progress(QStringLiteral("the line registered at ") + server);
    // With TOLVAR_DEMO_SKIP_CALL=1 (scripts/bench-idle.sh --before-call), the scenario makes no call: the idle
    // figures are then those of a signed-in session before its first call.
    if (qEnvironmentVariableIntValue("TOLVAR_DEMO_SKIP_CALL") > 0)
        return teamRoom(app) && idleProbe();
    // With TOLVAR_DEMO_CALLS set, that many calls to the echoing peer are made one after the other: what the later
    // calls leave tells what every call leaves from what the first one does.
    const int calls = std::max(1, qEnvironmentVariableIntValue("TOLVAR_DEMO_CALLS"));
    for (int i = 0; i < calls; ++i) {
        const auto echo = placeCall(DemoEnvironment::kEchoUser);
        if (!echo || (i == 0 && !callProbe()) || !hangUp(echo, DemoEnvironment::kEchoUser))
            return false;
    }
    return teamRoom(app) && idleProbe();
}

bool DemoScenario::merge(App &app) {
    if (!MainWindowScenarios::signInDemo(app))
        return false;
    if (!TestWait::until([] { return !registeredAt().isEmpty(); }, kWaitMs))
        return fail(QStringLiteral("The provisioned line did not register"));
    const auto echo = placeCall(DemoEnvironment::kEchoUser);
    if (!echo)
        return false;
    // Calling the next peer holds the running call, as the call window's new call does.
    const auto welcome = placeCall(DemoEnvironment::kAnswerUser);
    if (!welcome)
        return false;
    if (!TestWait::until([&] { return stateOf(echo) == vorlane::Call::State::Paused; }, kWaitMs))
        return fail(QStringLiteral("The call to echo was not held (state %1)").arg(int(stateOf(echo))));
    const QSharedPointer<CallList> list = app.getCallList();
    const auto listed = [list] {
        QList<QSharedPointer<CallCore>> calls;
        for (int row = 0; row < list->rowCount(); ++row)
            calls << list->getAt<CallCore>(row);
        return calls;
    };
    const auto states = [&listed] {
        QStringList described;
        for (const auto &call : listed())
            described << QStringLiteral("%1: state %2%3")
                             .arg(call->getRemoteAddress())
                             .arg(int(call->getState()))
                             .arg(call->getIsConference() ? QStringLiteral(", in the conference") : QString());
        onLibraryThread([&described] {
            for (const auto &call : CoreModel::getInstance()->getCore()->getCalls())
                described << QStringLiteral("library: %1 state %2 reason %3")
                                 .arg(QString::fromStdString(call->getRemoteAddress()->getUsername()))
                                 .arg(int(call->getState()))
                                 .arg(int(call->getReason()));
        });
        return described.join(QStringLiteral("; "));
    };
    // The call window's call list, its header menu's "Merge all calls", as the user merges.
    QQuickWindow *callsWindow = shownCallsWindow();
    if (!callsWindow ||
        !QMetaObject::invokeMethod(callsWindow, "showPanel", Q_ARG(QVariant, QStringLiteral("callListPanel"))))
        return fail(QStringLiteral("The call window's call list did not open"));
    QObject *menu = nullptr;
    if (!TestWait::until(
            [&] {
                menu = callsWindow->findChild<QObject *>(QStringLiteral("mergeMenuButton"));
                return menu && menu->property("visible").toBool();
            },
            kWaitMs))
        return fail(QStringLiteral("The call list offers no merge"));
    QMetaObject::invokeMethod(menu, "open");
    auto *popup = menu->property("popup").value<QObject *>();
    QObject *mergeButton = nullptr;
    if (!TestWait::until(
            [&] {
                mergeButton = popup ? popup->findChild<QObject *>(QStringLiteral("mergeAllButton")) : nullptr;
                return mergeButton && mergeButton->property("visible").toBool();
            },
            kWaitMs) ||
        !QMetaObject::invokeMethod(mergeButton, "clicked"))
        return fail(QStringLiteral("The merge menu shows no \"Merge all calls\""));
    const bool merged = TestWait::until(
        [&] {
            const auto calls = listed();
            for (const auto &call : calls)
                if (!call->getIsConference() || call->getState() != VorlaneEnums::CallState::StreamsRunning)
                    return false;
            return calls.size() == 2;
        },
        kWaitMs);
    if (!merged)
        return fail(QStringLiteral("Not every call joined the conference: ") + states());
    progress(QStringLiteral("both calls joined the conference: ") + states());
    if (!TestWait::until(
            [&] {
                const auto *call = callsWindow->property("call").value<CallGui *>();
                return callsWindow->property("isConference").toBool() && call && call->getCore()->getDuration() > 0;
            },
            kWaitMs))
        return fail(QStringLiteral("The call window does not show the conference"));
    SceneWait::still(callsWindow);
    return true;
}

// Doesn't sign in itself, so the application must already be signed in with its line registered.
// The window passed in isn't used; the pictures are of the calls window.
bool DemoScenario::answeringPeerFollowUp(QQuickWindow *, const QString &screenshot) {
    const auto call = placeCall(DemoEnvironment::kAnswerUser);
    if (!call)
        return false;
    // Pictured while the call is still up, so this has to stay before hangUp.
    QQuickWindow *callsWindow = shownCallsWindow();
    if (!callsWindow || !VisualCheck::grabTo(callsWindow, VisualCheck::sibling(screenshot, QStringLiteral("-call"))))
        return fail(QStringLiteral("The call window could not be pictured"));
    // Ends this call before the next one, so that the current call taken below is the one to the
    // transfer peer.
    if (!hangUp(call, DemoEnvironment::kAnswerUser))
        return false;
    // The transfer peer takes a blind transfer to the echo extension: it calls it, and the application's call to it
    // ends as transferred.
    const auto desk = placeCall(DemoEnvironment::kTransferUser);
    const QSharedPointer<CallCore> deskCore = App::getInstance()->getCallList()->getCurrentCallCore();
    // Tested only after the core was fetched; this covers both a failed call and a list without a
    // current call.
    if (!desk || !deskCore)
        return fail(QStringLiteral("No call to the transfer peer"));
    // The target is a full address with the line's domain, unlike the short form placeCall dials.
    emit deskCore->lTransferCall(
        QStringLiteral("sip:%1@%2")
            .arg(QLatin1String(DemoEnvironment::kEchoUser), BusinessFakeAccount::sipLine().domain));
    // This is the progress of the transfer, kept apart from the call's own state; Connected means
    // the echo extension has answered.
    if (!TestWait::until([&] { return deskCore->getTransferState() == VorlaneEnums::CallState::Connected; }, kWaitMs))
        return fail(
            QStringLiteral("The transfer did not connect (transfer state %1)").arg(int(deskCore->getTransferState())));
    // A connected transfer isn't the end: the application's own call to the transfer peer must
    // also leave the core's list.
    if (!TestWait::until([&] { return !callTo(DemoEnvironment::kTransferUser); }, kWaitMs))
        return fail(QStringLiteral("The transferred call stayed"));
    progress(QStringLiteral("the transfer peer took the call on to the echo extension"));
    return true;
}
