/*
 * Drives one live application object through its start, windows, tray, restart and helpers, with
 * main building that object once and handing it to the test class. The slots share its engine,
 * main window, tray and settings and run in the order declared, so the core start in initTestCase
 * comes first and the badge slots need the tray icon that trayMenuEntries makes. Work for the
 * library side is posted to its thread with blocking calls, while effects that come back to the
 * interface are awaited by spinning the event loop. Several slots put back what they change, such
 * as the locale, the close setting and the badge count, because the next slot meets the same
 * application.
 */
#include <QAction>
#include <QColor>
#include <QGlyphRun>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRawFont>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTextLayout>
#include <QThread>
#include <QTimer>

#include "app/App.hpp"
#include "app/event/EventCountNotifier.hpp"
#include "app/window/KeyboardShortcuts.hpp"
#include "core/call/CallGui.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/setting/SettingsCore.hpp"
#include "desktop/StatusNotifierItem.hpp"
#include "framework/qml/Constants.hpp"
#include "framework/qml/DesktopTools.hpp"
#include "framework/qml/FocusNavigator.hpp"
#include "framework/qml/UiContext.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendsManager.hpp"
#include "support/ResidentMemory.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/TestRunner.hpp"
#include "support/quick/SwappedFrames.hpp"

// The application object in process: QML interface, windows, tray, restart.
class TestAppObject : public QObject {
    Q_OBJECT
public:
    // The shared pointer gets a deleter that does nothing, since main owns the application and
    // deletes it itself. With the default deleter the application would be destroyed a second time
    // when this test object ends.
    explicit TestAppObject(App *app)
        : m_app(app)
        , m_self(app, [](App *) {}) {}

private slots:
    void initTestCase();
    void coreStartsAndWindowShows();
    void keyboardShortcutsAndFocusNavigator();
    void fullScreenKeepsTheScreenAwake();
    void popupFromLibraryThreadReachesMainWindow();
    void linkActionAsksInMainWindow();
    void forwardedTextFetchesNothing();
    void trayMenuEntries();
    void badgeText_data();
    void badgeText();
    void badgeOnTray();
    void badgesOfManyCountsKeepNothing();
    void restartKeepsEngineWindowAndOneTimer();
    void restartRequestedByTheCoreModel();
    void updateCheckResults_data();
    void updateCheckResults();
    void helpersReachTheApplication();
    void styleHandsItsScreenRatioToTheApplication();
    void handleTypesResolveForQml_data();
    void handleTypesResolveForQml();
    void localeIsTheDefaultLocale();
    void emojiTakeTheColourFont_data();
    void emojiTakeTheColourFont();

private:
    [[nodiscard]] int runningTimers();
    App *m_app;
    QSharedPointer<App> m_self; // The links watch the application through it, as main's pointer.
};

// Qt Test calls this once before the other slots and skips them if it fails. The core only begins
// to start here; the slots that need it wait for it themselves.
void TestAppObject::initTestCase() {
    m_app->initCore();
    m_app->prepareConnections(m_self);
}

void TestAppObject::coreStartsAndWindowShows() {
    // The start finishes while events are processed, so the state is polled with a limit of five
    // seconds instead of being read once.
    QTRY_VERIFY_WITH_TIMEOUT(m_app->getCoreStarted(), 5000);
    QCOMPARE(m_app->getCoreGlobalState(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(m_app->getMainWindow(), 5000);
    QVERIFY(m_app->getMainWindow()->isVisible());
    // These two are read by property name, so a renamed or missing property yields an empty string
    // and fails the comparison.
    QCOMPARE(m_app->property("shortApplicationVersion").toString(), QStringLiteral("1.5.8"));
    QCOMPARE(m_app->property("qtVersion").toString(), QLatin1String(qVersion()));
}

void TestAppObject::keyboardShortcutsAndFocusNavigator() {
    QTRY_VERIFY_WITH_TIMEOUT(KeyboardShortcuts::getInstance(), 5000);
    const QSharedPointer<KeyboardShortcuts> shortcuts = KeyboardShortcuts::getInstance();
    QCOMPARE(shortcuts->getWindow(), m_app->getMainWindow());
    const QList<std::pair<const char *, QKeySequence>> expected{
        {"acceptCallShortcut", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        {"declineCallShortcut", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)}};
    for (const auto &[name, sequence] : expected) {
        // The lookup goes by object name among the window's descendants, so the shortcuts have to
        // be parented below the main window and keep these names.
        auto *shortcut = m_app->getMainWindow()->findChild<QObject *>(QLatin1String(name));
        QVERIFY2(shortcut, name);
        QCOMPARE(shortcut->property("context").toInt(), int(Qt::ApplicationShortcut));
        QCOMPARE(shortcut->property("sequence").value<QKeySequence>(), sequence);
    }
    // A later request gets the same instance and adds no shortcut.
    QWindow other;
    // The call passes a different window, yet the existing instance must come back, still bound to
    // the main window.
    QCOMPARE(KeyboardShortcuts::create(&other), shortcuts);
    QVERIFY(other.children().isEmpty());

    auto *navigator = qvariant_cast<QObject *>(m_app->getEngine()->rootContext()->contextProperty("FocusNavigator"));
    QVERIFY(qobject_cast<FocusNavigator *>(navigator));
    // Being the engine's child ties the navigator's lifetime to the engine, which deletes its
    // children with itself.
    QCOMPARE(navigator->parent(), m_app->getEngine());
}

void TestAppObject::fullScreenKeepsTheScreenAwake() {
    QQuickWindow *window = m_app->getMainWindow();
    QVERIFY(window);
    const int typeId = qmlTypeId("DesktopToolsCpp", 1, 0, "DesktopToolsCpp");
    // The instance is taken from the application's own engine because a QML singleton exists once
    // per engine; a separately built object would not see what the interface does. An unregistered
    // type gives null here, which the next check catches.
    auto *tools = m_app->getEngine()->singletonInstance<DesktopTools *>(typeId);
    QVERIFY(tools);
    // True means that the screen saver is allowed. Checking it before going full screen makes the
    // later change to false meaningful.
    QVERIFY(tools->getScreenSaverStatus());
    window->showFullScreen();
    QTRY_VERIFY(!tools->getScreenSaverStatus());
    window->showNormal();
    QTRY_VERIFY(tools->getScreenSaverStatus());
}

void TestAppObject::popupFromLibraryThreadReachesMainWindow() {
    // The signal is named by string because QQuickWindow itself declares none of this name; it is
    // resolved on the actual window object at run time.
    QSignalSpy shown(m_app->getMainWindow(), SIGNAL(informationShown(QString, QString, bool)));
    QObject *context = m_app->getLibraryThread()->getThreadContext();
    QThread *uiThread = QThread::currentThread();
    // The blocking call runs the lambda on the context's thread and waits for it, so that context
    // must live on another thread or the call would deadlock. A failed check inside the lambda
    // leaves only the lambda, not the slot.
    QMetaObject::invokeMethod(
        context,
        [uiThread] {
            QVERIFY(QThread::currentThread() != uiThread);
            Utils::showInformationPopup(QStringLiteral("Done"), QStringLiteral("From the library thread"), true);
        },
        Qt::BlockingQueuedConnection);
    // The wait processes events on this thread, which gives the request made on the library thread
    // the chance to reach the window.
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toString(), QStringLiteral("Done"));
    auto *notice = m_app->getMainWindow()->findChild<QObject *>(QStringLiteral("informationPopup"));
    QVERIFY(notice);
    QCOMPARE(notice->property("title").toString(), QStringLiteral("Done"));
}

void TestAppObject::forwardedTextFetchesNothing() {
    QTRY_VERIFY_WITH_TIMEOUT(m_app->getMainWindow(), 5000);
    QQuickWindow *window = m_app->getMainWindow();
    window->show();
    // Whatever the notice would load from the text's markup would come here.
    QTcpServer trap;
    // No port is given, so the system picks a free one. The address below can therefore be built
    // only after listening has begun.
    QVERIFY(trap.listen(QHostAddress::LocalHost));
    const QByteArray address = "http://127.0.0.1:" + QByteArray::number(trap.serverPort());
    QSignalSpy shown(window, SIGNAL(informationShown(QString, QString, bool)));
    // A second instance hands over text of an unknown scheme, with markup, a line break and a terminal escape.
    emit m_app->receivedMessage(0, "bogus:<img src=\"" + address + "/x.png\"><a href=\"" + address +
                                       "/y\">y</a>\r\nforged line \x1b[31m");
    // One notice is expected although the text holds a line break: the whole message counts as
    // one.
    QTRY_COMPARE(shown.size(), 1);
    const QString description = shown.first().at(1).toString();
    // The markup must arrive escaped, so that the notice shows the characters of the tag instead
    // of interpreting it.
    QVERIFY2(description.contains(QStringLiteral("&lt;img src=")), qPrintable(description));
    QVERIFY(!description.contains(QStringLiteral("<img")));
    // The notice was drawn, twice, and nothing asked for its picture or followed its link.
    SwappedFrames frames(window);
    window->update();
    // The second update is requested only after the first frame has been swapped, since requests
    // made before a frame is drawn can merge into one.
    QTRY_VERIFY(frames.count() >= 1);
    window->update();
    QTRY_VERIFY(frames.count() >= 2);
    // QTcpServer queues a connection only when its socket notification is processed, so events are
    // run once more before the queue is checked.
    QCoreApplication::processEvents();
    QVERIFY(!trap.hasPendingConnections());
}

void TestAppObject::linkActionAsksInMainWindow() {
    QTRY_VERIFY_WITH_TIMEOUT(m_app->getMainWindow(), 5000);
    // A second instance hands over a link that would end a call.
    emit m_app->receivedMessage(0, QByteArrayLiteral("sip-tolvar:nobody@app.test?tolvar-action=bye"));
    QPointer<QObject> popup;
    // The lookup is repeated inside the condition because the popup may not exist yet at the first
    // try; it must be both found and open.
    QTRY_VERIFY((popup = m_app->getMainWindow()->findChild<QObject *>(QStringLiteral("confirmationPopup"))) &&
                popup->property("opened").toBool());
    // A QPointer turns null when its object is destroyed, which is how the last check of this slot
    // sees that the request was released.
    QPointer<QObject> request = popup->property("requestDialog").value<QObject *>();
    QVERIFY(request);
    QCOMPARE(request->property("details").toString(), QStringLiteral("sip:nobody@app.test"));
    QVERIFY(!request->property("message").toString().isEmpty());
    // The answer goes back to the command model, which releases the request.
    QTest::ignoreMessage(QtWarningMsg, "[CliModel]: Cannot find a call to bye.");
    // The expected warning has to be announced before the answer is given. Qt Test fails the slot
    // if that message never comes, so with no call to end, the warning itself proves that the
    // accepted answer was carried out.
    QMetaObject::invokeMethod(popup, "accepted");
    QTRY_VERIFY(!request);
}

void TestAppObject::trayMenuEntries() {
    m_app->setSysTrayIcon();
    QVERIFY(m_app->getSystemTrayIcon());
    // The entries are read afresh on each call, as a rebuild replaces the actions and old pointers
    // may not be kept. A separator is written as "|" so that its position is compared too.
    const auto texts = [this] {
        QStringList found;
        for (QAction *action : m_app->getTrayActions())
            found << (action->isSeparator() ? QStringLiteral("|") : action->text());
        return found;
    };
    QCOMPARE(texts(), (QStringList{"Hide", "|", "Mark all as read", "Quit"}));
    // The show/hide entry follows the window's visibility.
    m_app->getMainWindow()->hide();
    // There is no wait here: the label has to change within the hide call itself, and likewise
    // with show below.
    QCOMPARE(m_app->getTrayActions().first()->text(), QStringLiteral("Show"));
    m_app->getMainWindow()->show();
    QCOMPARE(m_app->getTrayActions().first()->text(), QStringLiteral("Hide"));
    // A rebuild replaces the entries instead of adding to them.
    m_app->setSysTrayIcon();
    QCOMPARE(m_app->getTrayActions().size(), 4);
    // Quitting on close (the setting comes back from the model and rebuilds the menu): no show/hide entry.
    emit m_app->getSettings()->setExitOnClose(true);
    // The setting travels through the model before the menu is rebuilt, hence the wait. The count
    // falls from four to two as the show/hide entry and the separator after it go.
    QTRY_COMPARE(m_app->getTrayActions().size(), 2);
    QCOMPARE(m_app->getTrayActions().first()->text(), QStringLiteral("Mark all as read"));
    QVERIFY(m_app->quitOnLastWindowClosed());
    // Setting this back matters beyond the slot: otherwise closing the last window in a later slot
    // could end the event loop.
    emit m_app->getSettings()->setExitOnClose(false);
    QTRY_COMPARE(m_app->getTrayActions().size(), 4);
    // Kept running on close only where a tray can show the window again.
    QCOMPARE(m_app->quitOnLastWindowClosed(), !m_app->isTrayShown());
}

void TestAppObject::badgeText_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1 << "1";
    QTest::newRow("ninety-nine") << 99 << "99";
    QTest::newRow("hundred caps") << 100 << "99";
    QTest::newRow("far above caps") << 250 << "99";
}

// The count is capped without a plus sign, so 99, 100 and 250 all give "99". The rows lie on both
// sides of that limit.
void TestAppObject::badgeText() {
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(EventCountNotifier::badgeText(count), text);
}

void TestAppObject::badgeOnTray() {
    EventCountNotifier *notifier = m_app->getEventCountNotifier();
    // The icon exists only because trayMenuEntries ran earlier; this slot does not create one.
    QVERIFY(m_app->getSystemTrayIcon());
    notifier->notifyEventCount(3);
    QVERIFY(!notifier->getBadgeIcon().isNull());
    QVERIFY(notifier->isBlinking());
    // The sizes the hosts pick from, each square and filled in.
    const QList<desktop::StatusIconPixmap> sizes = m_app->getSystemTrayIcon()->iconPixmap();
    QCOMPARE(sizes.size(), 6);
    for (const auto &pixmap : sizes) {
        QCOMPARE(pixmap.width, pixmap.height);
        // Each pixel takes four bytes with no padding between rows: the 16 by 16 picture holds
        // 1024 bytes, the 64 by 64 one 16384.
        QCOMPARE(pixmap.bytes.size(), qsizetype(pixmap.width) * pixmap.height * 4);
    }
    QCOMPARE(sizes.constFirst().width, 16);
    QCOMPARE(sizes.constLast().width, 64);
    notifier->notifyEventCount(0);
    QVERIFY(!notifier->isBlinking());
}

// Each count draws a badge of its own (a missed call each); the tray keeps the sizes of the one it shows, nothing of
// those it showed before.
void TestAppObject::badgesOfManyCountsKeepNothing() {
    EventCountNotifier *notifier = m_app->getEventCountNotifier();
    QVERIFY(m_app->getSystemTrayIcon());
    // The first badge is drawn before the starting measurement, so what one shown badge occupies
    // is in both readings and does not count as growth.
    notifier->notifyEventCount(1);
    const double beforeMiB = heapInUseMiB();
    for (int count = 2; count <= 200; ++count)
        notifier->notifyEventCount(count);
    // The reading is taken before the count goes back to zero; clearing the badge first could hide
    // memory held for the last one.
    const double grownMiB = heapInUseMiB() - beforeMiB;
    notifier->notifyEventCount(0);
    // Each badge's six sizes are about 35 KB: 200 of them kept would be 7 MiB.
    QVERIFY2(grownMiB < 1, qPrintable(QStringLiteral("%1 MiB").arg(grownMiB)));
}

// Counts the active timers named "iterateTimer" below the core model. The children are read on the
// model's own thread, because they may change there at any time, and the blocking call keeps the
// captured counter alive until the lambda is done. Calling this from the model's thread would
// deadlock. A result of two after a restart would mean that the old timer still runs beside the
// new one.
int TestAppObject::runningTimers() {
    int running = 0;
    QMetaObject::invokeMethod(
        CoreModel::getInstance().get(),
        [&running] {
            for (QTimer *timer : CoreModel::getInstance()->findChildren<QTimer *>())
                running += timer->isActive() && timer->objectName() == QLatin1String("iterateTimer") ? 1 : 0;
        },
        Qt::BlockingQueuedConnection);
    return running;
}

void TestAppObject::restartKeepsEngineWindowAndOneTimer() {
    QQmlApplicationEngine *engine = m_app->getEngine();
    QQuickWindow *window = m_app->getMainWindow();
    // Both spies are set up before the restart is asked for, so that the first change of each is
    // recorded.
    QSignalSpy restarting(m_app, &App::isRestartingChanged);
    QSignalSpy started(m_app, &App::coreStartedChanged);
    // The address cache of the contact lookups lives on the library thread and empties before the core stops.
    const auto onLibraryThread = [this](auto &&work) {
        QMetaObject::invokeMethod(m_app->getLibraryThread()->getThreadContext(), work, Qt::BlockingQueuedConnection);
    };
    const QString cached = QStringLiteral("sip:cached@example.org");
    bool isCached = false;
    onLibraryThread([&] {
        FriendsManager::getInstance()->appendOtherAddress(cached);
        isCached = FriendsManager::getInstance()->isInOtherAddresses(cached);
    });
    // Without this check the later "not cached" result would prove nothing, as the address might
    // never have been stored.
    QVERIFY(isCached);
    m_app->restartCore();
    QTRY_VERIFY_WITH_TIMEOUT(started.size() >= 2, 5000); // false, then true again
    QCOMPARE(started.first().first().toBool(), false);
    QTRY_VERIFY(m_app->getCoreStarted());
    onLibraryThread([&] { isCached = FriendsManager::getInstance()->isInOtherAddresses(cached); });
    QVERIFY(!isCached);
    QCOMPARE(restarting.first().first().toBool(), true);
    // The core can report itself started before the restarting flag drops, so the second change is
    // awaited separately.
    QTRY_COMPARE(restarting.size(), 2); // ended by the next configuring status
    // A restart replaces the core below the interface only: engine and window must be the same
    // objects as before, which also keeps pointers held elsewhere valid.
    QCOMPARE(m_app->getEngine(), engine);
    QCOMPARE(m_app->getMainWindow(), window);
    QCOMPARE(runningTimers(), 1);
}

void TestAppObject::restartRequestedByTheCoreModel() {
    QSignalSpy restartRequested(m_app, &App::restartCoreRequested);
    // The model lives on another thread, so this call is queued and returns at once; the signal is
    // then emitted on the model's thread and reaches the application as a request.
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), [] { emit CoreModel::getInstance()->requestRestart(); });
    QTRY_COMPARE_WITH_TIMEOUT(restartRequested.size(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_app->getCoreStarted(), 5000);
    QCOMPARE(runningTimers(), 1);
}

void TestAppObject::updateCheckResults_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("requestedByUser");
    QTest::addColumn<QString>("title");
    QTest::newRow("up to date, asked") << 0 << true << "Up to date";
    QTest::newRow("new version") << 1 << false << "Update available";
    QTest::newRow("error") << 2 << false << "Error";
}

void TestAppObject::updateCheckResults() {
    QFETCH(int, result);
    QFETCH(bool, requestedByUser);
    QFETCH(QString, title);
    QSignalSpy shown(m_app->getMainWindow(), SIGNAL(informationShown(QString, QString, bool)));
    m_app->onVersionUpdateCheckResult(result, QStringLiteral("9.9.9"), QStringLiteral("https://example.org/get"),
                                      requestedByUser);
    // No wait is needed because the handler is called directly and shows the notice before it
    // returns. The rows for a new version and an error show theirs even though the user did not
    // ask.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toString(), title);
    // Up to date without the user asking stays silent.
    m_app->onVersionUpdateCheckResult(0, QString(), QString(), false);
    QCOMPARE(shown.size(), 1);
}

void TestAppObject::styleHandsItsScreenRatioToTheApplication() {
    // The colour lookup creates a style of its own in the application's engine, which reports its ratio.
    QCOMPARE(Utils::getDefaultStyleColor(QStringLiteral("main1_500_main")), QColor("#4053C8"));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The screen's aspect ratio is divided by that of a 1512 by 1007 design and capped at 0.98. A
    // 1920 by 1080 screen gives about 1.18 and so 0.98, while 1280 by 1024 gives about 0.83 and
    // stays. The cast to double avoids integer division.
    const double ratio = std::min((double(screen.width()) / screen.height()) / (1512.0 / 1007.0), 0.98);
    QCOMPARE(m_app->getScreenRatio(), float(ratio));
}

void TestAppObject::helpersReachTheApplication() {
    QCOMPARE(Thread::getLibraryThread(), m_app->getLibraryThread());
    QCOMPARE(Thread::getLibraryContext(), m_app->getLibraryThread()->getThreadContext());
    QVERIFY(UiContext::get());
    QCOMPARE(UiContext::get()->getEngine(), m_app->getEngine());
    QCOMPARE(Utils::getMainWindow(), m_app->getMainWindow());
    Utils::setLastActiveWindow(m_app->getMainWindow());
    QCOMPARE(m_app->getLastActiveWindow(), m_app->getMainWindow());
    // Null must be accepted and clear the remembered window.
    Utils::setLastActiveWindow(nullptr);
    QCOMPARE(m_app->getLastActiveWindow(), nullptr);

    CallGui call{QSharedPointer<CallCore>()};
    QQuickWindow *window = Utils::getOrCreateCallsWindow(&call);
    QVERIFY(window);
    // An empty variant asks for the window without a call and must return the existing one, not
    // open a second.
    QCOMPARE(window, m_app->getOrCreateCallsWindow(QVariant()));
    // The window keeps a handle of its own of the given call.
    const auto *shown = window->property("call").value<CallGui *>();
    QVERIFY(shown);
    QCOMPARE(shown->getSharedCore(), call.getSharedCore());
    ConferenceInfoGui meeting;
    Utils::setupConference(&meeting);
    QCOMPARE(window->property("conferenceInfo").value<ConferenceInfoGui *>(), &meeting);
    window->setProperty("call", QVariant());
    window->close();
}

void TestAppObject::handleTypesResolveForQml_data() {
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QMetaType>("type");
    QTest::newRow("calls window") << QByteArray("getOrCreateCallsWindow(CallGui*)") << QMetaType::fromType<CallGui *>();
    QTest::newRow("open calls window") << QByteArray("openCallsWindow(CallGui*)") << QMetaType::fromType<CallGui *>();
    QTest::newRow("meeting") << QByteArray("setupConference(ConferenceInfoGui*)")
                             << QMetaType::fromType<ConferenceInfoGui *>();
}

void TestAppObject::handleTypesResolveForQml() {
    // Utils only declares the handles: QML finds their types through the application's registration.
    QFETCH(QByteArray, signature);
    QFETCH(QMetaType, type);
    // The signature must match the normalized form in the meta-object, without spaces; otherwise
    // the index is -1.
    const int index = Utils::staticMetaObject.indexOfMethod(signature.constData());
    QVERIFY(index >= 0);
    // A parameter type that was only forward declared needs its registration to be resolved by
    // name; without it the meta type here would be invalid and differ from the expected one.
    QCOMPARE(Utils::staticMetaObject.method(index).parameterMetaType(0), type);
}

void TestAppObject::localeIsTheDefaultLocale() {
    const QString previous = m_app->getLocale();
    m_app->setLocale(QStringLiteral("fr_FR"));
    // A default-constructed QLocale takes the process-wide default, so this shows that the setter
    // changed more than the application's own property.
    QCOMPARE(QLocale().name(), QStringLiteral("fr_FR"));
    QCOMPARE(Utils::toDateMonthString(QDateTime(QDate(2024, 1, 15), QTime(12, 0))), QStringLiteral("janvier"));
    // The default locale is shared by the whole process, so the former one is restored for the
    // slots that follow.
    m_app->setLocale(previous);
    QCOMPARE(QLocale().name(), previous);
}

void TestAppObject::emojiTakeTheColourFont_data() {
    QTest::addColumn<QString>("text");
    // These code points lie beyond 16 bits and take two QChars each, so they are built from
    // UTF-32.
    QTest::newRow("thumbs up") << QString::fromUcs4(U"\U0001F44D");
    QTest::newRow("grinning face") << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("tears of joy") << QString::fromUcs4(U"\U0001F602");
}

// Plain text in the interface's font draws emoji with the colour emoji font, not with a fallback's outlines.
void TestAppObject::emojiTakeTheColourFont() {
    QFETCH(QString, text);
    QFont font(Constants::getDefaultFont());
    font.setPixelSize(15);
    QTextLayout layout(text, font);
    // Lines may be created only between beginLayout and endLayout. The layout picks fonts without
    // drawing anything, and glyphRuns then tells which font each run really got.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun &run : runs)
        QCOMPARE(run.rawFont().familyName(), Constants::getEmojiFont());
}

int main(int argc, char *argv[]) {
    // The home is isolated before anything else is built, so that neither the environment nor the
    // application touches the user's own files. An empty result means failure and ends the
    // program.
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    // The variable must be set before the application is constructed, as it may be read from then
    // on.
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    // The application sees only the program name, while the test runner gets the real arguments.
    // Qt keeps references to this count and array, so both have to outlive the application.
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    auto *app = new App(appArgc, appArgv);
    int result = 0;
    {
        // The inner scope destroys the test object, and with it the shared pointer to the
        // application, before the application is shut down and deleted.
        TestAppObject test(app);
        result = TestRunner::exec(&test, argc, argv);
    }
    app->shutdownApplication();
    delete app;
    return result;
}

#include "tst_AppObject.moc"
