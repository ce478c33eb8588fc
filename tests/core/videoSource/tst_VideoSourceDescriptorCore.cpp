// A call's screen-sharing source: choices made on the UI thread, answered by the library thread, and
// installed on the call.
#include <QSignalSpy>
#include <QTest>

#include "core/call/CallCore.hpp"
#include "core/videoSource/VideoSourceDescriptorCore.hpp"
#include "core/videoSource/VideoSourceDescriptorGui.hpp"
#include "model/call/CallModel.hpp"
#include "model/videoSource/VideoSourceDescriptorModel.hpp"
#include "support/TestRunner.hpp"
#include "support/core/CreatedCallCores.hpp"
#include "support/model/CallPeers.hpp"
#include <vorlane/Call.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/VideoSourceDescriptor.hpp>

namespace {

constexpr const char *kDomain = "screens.test";

// "none", "display N" or "window N".
std::shared_ptr<vorlane::VideoSourceDescriptor> descriptorOf(const QString &source) {
    // A display or window needs a number after the space, since parts.at(1) is read without a
    // check; "none" stands alone and gives a null descriptor.
    const QStringList parts = source.split(QLatin1Char(' '));
    if (parts.first() == QLatin1String("none"))
        return nullptr;
    auto descriptor = vorlane::Factory::get()->createVideoSourceDescriptor();
    if (parts.first() == QLatin1String("display"))
        descriptor->setScreenSharingDisplay(parts.at(1).toInt());
    else
        descriptor->setScreenSharingWindow(reinterpret_cast<void *>(quintptr(parts.at(1).toULongLong())));
    return descriptor;
}

// Writes the state as "index windowId". An index of -1 means no screen and an id of 0 no window,
// so "-1 0" is an object with nothing chosen.
QString valuesOf(const VideoSourceDescriptorCore &core) {
    return QStringLiteral("%1 %2").arg(core.getScreenSharingIndex()).arg(core.getWindowId());
}

} // namespace

class TestVideoSourceDescriptorCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void choices_data();
    void choices();
    void callWithoutSourceCreatesOneOnTheFirstChoice();
    void callSharingADisplayStartsWithIt();
    void choiceIsInstalledOnTheCall_data();
    void choiceIsInstalledOnTheCall();

private:
    QSharedPointer<VideoSourceDescriptorCore> descriptorCore(const std::shared_ptr<vorlane::VideoSourceDescriptor> &d);
    QSharedPointer<CallCore> incomingCall();
    // The call's library video source, as "display N", "window N" or "none".
    QString librarySourceOf(const CallCore &call);

    // Members are destroyed in reverse order, so the calls and the peer go before the CallPeers
    // object they were made from. Keep m_peers first.
    std::unique_ptr<CallPeers> m_peers;
    std::unique_ptr<CallPeers::Peer> m_alice;
    std::unique_ptr<CreatedCallCores> m_calls;
};

void TestVideoSourceDescriptorCore::initTestCase() {
    m_peers = std::make_unique<CallPeers>(kDomain);
    QVERIFY(m_peers->isReady());
    m_alice = m_peers->peer("alice");
    QVERIFY(m_alice);
    m_calls = std::make_unique<CreatedCallCores>(*m_peers);
}

// Runs after each data row as well, so a row does not begin with the calls of the one before.
void TestVideoSourceDescriptorCore::cleanup() {
    QVERIFY(m_peers->endAllCalls());
    m_calls->reset();
}

QSharedPointer<VideoSourceDescriptorCore>
TestVideoSourceDescriptorCore::descriptorCore(const std::shared_ptr<vorlane::VideoSourceDescriptor> &d) {
    QSharedPointer<VideoSourceDescriptorCore> core;
    // The object is created on the library thread. The lambda writes a local by reference, so this
    // relies on run() returning only when the lambda has finished.
    m_peers->library().run([&] { core = VideoSourceDescriptorCore::create(d); });
    return core;
}

// Places one call from alice and takes the next call object collected for it. The result can be
// null, which is why the callers verify it before use.
QSharedPointer<CallCore> TestVideoSourceDescriptorCore::incomingCall() {
    m_peers->callApplication(*m_alice);
    return m_calls->next();
}

QString TestVideoSourceDescriptorCore::librarySourceOf(const CallCore &call) {
    QString source;
    m_peers->library().run([&] {
        // The library's objects are touched only inside run(); what leaves the lambda is plain
        // text. A source that is not of the Window type is reported as a display.
        const auto video = call.getModel()->getLibraryObject()->getVideoSource();
        if (!video)
            source = QStringLiteral("none");
        else if (video->getScreenSharingType() == vorlane::VideoSourceScreenSharingType::Window)
            source = QStringLiteral("window %1").arg(quintptr(video->getScreenSharingWindow()));
        else
            source = QStringLiteral("display %1").arg(video->getScreenSharingDisplay());
    });
    return source;
}

void TestVideoSourceDescriptorCore::choices_data() {
    // Each step ("screen N" or "window N") is written as QML writes it; after the library thread answered the
    // object holds "index windowId" and has announced the listed changes, in order.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("startValues");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("after");
    // The value being given up is cleared and announced first. From "0 0", window 4242 sets the
    // index to -1 and announces it, then announces the window; going back, the window falls to 0
    // before the index becomes 0. A listener thus never sees a screen and a window together.
    QTest::newRow("window while screen 0 is chosen, then screen 0")
        << "display 0"
        << "0 0" << QStringList{"window 4242", "screen 0"} << QStringList{"-1 4242: index window", "0 0: window index"};
    QTest::newRow("the current screen again announces nothing")
        << "display 1"
        << "1 0" << QStringList{"screen 1", "screen 2", "screen 2"} << QStringList{"1 0:", "2 0: index", "2 0:"};
    QTest::newRow("the current window again announces nothing")
        << "window 77"
        << "-1 77" << QStringList{"window 77", "window 78", "window 78"}
        << QStringList{"-1 77:", "-1 78: window", "-1 78:"};
    // The index is already -1 without a source, so only the window is announced.
    QTest::newRow("first choice without a source") << "none"
                                                   << "-1 0" << QStringList{"window 9"} << QStringList{"-1 9: window"};
    QTest::newRow("screen after window after screen")
        << "none"
        << "-1 0" << QStringList{"screen 0", "window 5", "screen 3"}
        << QStringList{"0 0: index", "-1 5: index window", "3 0: window index"};
    // Neither 99 nor -7 is checked against real screens. The last step chooses window 0: the index
    // goes from -7 to -1, while the id was 0 before, so only the index is announced.
    QTest::newRow("invalid index and handle are taken unchanged")
        << "display 2"
        << "2 0" << QStringList{"screen 99", "screen -7", "window 0"}
        << QStringList{"99 0: index", "-7 0: index", "-1 0: index"};
    // The id is 2^64 - 1, the largest a 64-bit handle can hold. A signed or narrower type on the
    // way would change it, for example to -1.
    QTest::newRow("a 64-bit window id") << "display 0"
                                        << "0 0" << QStringList{"window 18446744073709551615"}
                                        << QStringList{"-1 18446744073709551615: index window"};
}

void TestVideoSourceDescriptorCore::choices() {
    QFETCH(QString, start);
    QFETCH(QString, startValues);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    auto core = descriptorCore(descriptorOf(start));
    QVERIFY(core);
    // Although created on the library thread, the object must belong to this one, where its
    // properties are written and its signals received.
    QCOMPARE(core->thread(), QThread::currentThread());
    QCOMPARE(valuesOf(*core), startValues);

    // The connections are tied to this object and end with it, so the lambdas cannot run later
    // with references to locals that are gone.
    QObject context;
    QStringList announced;
    bool mixed = false;
    const auto record = [&](const char *what) {
        announced << QLatin1String(what);
        // Looks at the values at the moment of each announcement, because a screen and a window
        // held together for a moment would not show in the values after the step. The flag is
        // verified at the end, since a QVERIFY in here would leave only the lambda.
        mixed = mixed || (core->getScreenSharingIndex() >= 0 && core->getWindowId() != 0);
    };
    connect(core.get(), &VideoSourceDescriptorCore::screenIndexChanged, &context, [&] { record("index"); });
    connect(core.get(), &VideoSourceDescriptorCore::windowIdChanged, &context, [&] { record("window"); });

    for (int i = 0; i < steps.size(); ++i) {
        const QStringList step = steps.at(i).split(QLatin1Char(' '));
        const QString before = valuesOf(*core);
        // Cleared for each step, so the list holds only the changes of that one step.
        announced.clear();
        // setProperty() returns false for an unknown property or a value that cannot be converted,
        // so a renamed property fails here.
        if (step.first() == QLatin1String("screen"))
            QVERIFY(core->setProperty("screenSharingIndex", step.at(1).toInt()));
        else
            QVERIFY(core->setProperty("windowId", QVariant::fromValue<qulonglong>(step.at(1).toULongLong())));
        // The value changes only when the library thread answers.
        QCOMPARE(valuesOf(*core), before);
        // The values are compared straight afterwards, so flush() has to bring the answer back to
        // this thread as well as let the library thread finish.
        m_peers->library().flush();
        // With nothing announced the text ends in a space, "1 0: ", and trimming makes it equal to
        // "1 0:".
        QCOMPARE(QStringLiteral("%1: %2").arg(valuesOf(*core), announced.join(QLatin1Char(' '))).trimmed(),
                 after.at(i).trimmed());
    }
    QVERIFY2(!mixed, "a screen and a window announced together");
}

void TestVideoSourceDescriptorCore::callWithoutSourceCreatesOneOnTheFirstChoice() {
    auto call = incomingCall();
    QVERIFY(call);
    // The caller owns the handle, so each one read here is kept in a unique_ptr.
    std::unique_ptr<VideoSourceDescriptorGui> gui(call->getVideoSourceDescriptorGui());
    QVERIFY(gui);
    // Each read gives a new handle over the same object.
    std::unique_ptr<VideoSourceDescriptorGui> again(call->getVideoSourceDescriptorGui());
    QVERIFY(again.get() != gui.get());
    QCOMPARE(again->getCore(), gui->getCore());

    VideoSourceDescriptorCore *core = gui->getCore();
    QCOMPARE(valuesOf(*core), QStringLiteral("-1 0"));
    const auto model = core->getModel();
    // Starts as true, the opposite of what is expected, so the check fails if the lambda did not
    // run.
    bool hasDescriptor = true;
    m_peers->library().run([&] { hasDescriptor = model->getVideoSourceDescriptor() != nullptr; });
    QVERIFY(!hasDescriptor);

    QVERIFY(core->setProperty("screenSharingIndex", 1));
    // The write only starts the choice; the macro runs the event loop until the library thread's
    // answer has changed the index.
    QTRY_COMPARE(core->getScreenSharingIndex(), 1);
    int display = -1;
    m_peers->library().run([&] {
        // The first choice has to create the descriptor in the model. It is asked for again before
        // its display is read, because it was null until now.
        hasDescriptor = model->getVideoSourceDescriptor() != nullptr;
        display = hasDescriptor ? model->getVideoSourceDescriptor()->getScreenSharingDisplay() : -1;
    });
    QVERIFY(hasDescriptor);
    QCOMPARE(display, 1);
    // Chosen, not yet installed.
    QCOMPARE(librarySourceOf(*call), QStringLiteral("none"));
}

void TestVideoSourceDescriptorCore::callSharingADisplayStartsWithIt() {
    auto call = incomingCall();
    QVERIFY(call);
    QSignalSpy replaced(call.get(), &CallCore::videoSourceDescriptorChanged);
    m_peers->library().run([&] { call->getModel()->setVideoSourceDescriptor(descriptorOf("display 2")); });
    // wait() sees only a signal emitted while it runs, so the notice must reach this thread
    // through its event loop and not before.
    QVERIFY(replaced.wait());
    // Read after the signal, because a handle taken earlier would be over the object that was
    // replaced.
    std::unique_ptr<VideoSourceDescriptorGui> gui(call->getVideoSourceDescriptorGui());
    QCOMPARE(valuesOf(*gui->getCore()), QStringLiteral("2 0"));
}

void TestVideoSourceDescriptorCore::choiceIsInstalledOnTheCall_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("values");
    // Screen 0 is a real choice, unlike -1, and must not be taken for an empty value.
    QTest::newRow("screen") << "screenSharingIndex" << QVariant(0) << "display 0"
                            << "0 0";
    // 0x3a00007 is 60817415 in decimal, so the library's handle and the object's id must both show
    // that number.
    QTest::newRow("window") << "windowId" << QVariant::fromValue<qulonglong>(0x3a00007) << "window 60817415"
                            << "-1 60817415";
}

void TestVideoSourceDescriptorCore::choiceIsInstalledOnTheCall() {
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, installed);
    QFETCH(QString, values);
    auto call = incomingCall();
    QVERIFY(call);
    std::unique_ptr<VideoSourceDescriptorGui> gui(call->getVideoSourceDescriptorGui());
    QVERIFY(gui->getCore()->setProperty(qPrintable(property), value));
    // The choice must have arrived in the object before it is given to the call; otherwise the
    // call could still take the state without a source.
    QTRY_COMPARE(valuesOf(*gui->getCore()), values);

    QSignalSpy replaced(call.get(), &CallCore::videoSourceDescriptorChanged);
    // The variant holds only the raw pointer. The handle stays owned by gui, which outlives the
    // wait for the signal.
    QVERIFY(call->setProperty("videoSourceDescriptor", QVariant::fromValue(gui.get())));
    QVERIFY(replaced.wait());
    QCOMPARE(librarySourceOf(*call), installed);
    // The call's new object is made from a copy of what it shares.
    std::unique_ptr<VideoSourceDescriptorGui> current(call->getVideoSourceDescriptorGui());
    QVERIFY(current->getCore() != gui->getCore());
    // A different object with equal values shows that the choice came back from what the call
    // shares.
    QCOMPARE(valuesOf(*current->getCore()), values);
}

TOLVAR_TEST_MAIN(TestVideoSourceDescriptorCore)
#include "tst_VideoSourceDescriptorCore.moc"
