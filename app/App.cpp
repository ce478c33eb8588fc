#include "app/App.hpp"
#include "core/account/AccountList.hpp"
#include "core/call/CallList.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatList.hpp"
#include "core/conference/ConferenceInfoList.hpp"
#include "core/history/CallHistoryList.hpp"
#include "framework/qml/Constants.hpp"
#include "framework/text/BundledFonts.hpp"

#include <QCommandLineParser>
#include <QDir>
#include <QFileSelector>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlFileSelector>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSettings>
#include <QThread>

#include "app/cli/CliModel.hpp"
#include "app/cli/CommandLineOptions.hpp"
#include "app/event/EventCountNotifier.hpp"
#include "app/event/FirstFrameProbe.hpp"
#include "app/event/LockEventFilter.hpp"
#include "app/notification/Notifier.hpp"
#include "app/window/KeyboardShortcuts.hpp"
#include "app/window/WindowController.hpp"
#include "core/payloadtype/DownloadablePayloadTypeCore.hpp"
#include "core/setting/SettingsCore.hpp"
#include "core/translator/DefaultTranslatorCore.hpp"
#include "core/utils/LibraryUtils.hpp"
#include "desktop/AutoStart.hpp"
#include "desktop/TerminationSignals.hpp"
#include "desktop/ToastCenter.hpp"
#include "desktop/WindowClass.hpp"
#include "framework/base/BuildInfo.hpp"
#include "framework/log/QtLogger.hpp"
#include "framework/memory/HeapRelease.hpp"
#include "framework/navigation/Navigation.hpp"
#include "framework/provider/AvatarProvider.hpp"
#include "framework/provider/EmojiProvider.hpp"
#include "framework/provider/ImageProvider.hpp"
#include "framework/provider/ScreenProvider.hpp"
#include "framework/provider/ThumbnailProvider.hpp"
#include "framework/provider/WindowIconProvider.hpp"
#include "framework/provider/WindowProvider.hpp"
#include "framework/qml/FocusNavigator.hpp"
#include "framework/qml/RequestDialog.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/core/IncomingNotifier.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/QuickVideoRendererFactory.hpp>

namespace {
// Quiet after the start or the last call for this long: its windows and delegates are gone, their memory is freed.
constexpr int kMemoryReleaseDelayMs = 5000;
// Then once more, for what went on later turns (the library thread's deletions, the script objects freed since).
constexpr int kLateMemoryReleaseDelayMs = 25000;
// Used both to load the window and to recognise it in onWindowCreated, which ignores objects
// created from other URLs.
const QString kMainWindowUrl = QStringLiteral("qrc:/qt/qml/Vorlane/view/Page/Window/Main/MainWindow.qml");
const QString kAppIcon = QStringLiteral(":/data/image/zarnith-app-icon.svg");
} // namespace

// The third argument lets a second process go on running beside the primary, so that
// forwardCommands can hand over its command line; 1000 is the timeout in milliseconds. The order
// of the body matters: names and settings path come before settings are opened, graphics choices
// before the first Quick window, and the library thread object before prepareApplication, which
// starts it.
App::App(int &argc, char *argv[], const LaunchProfile &profile)
    : SingleApplication(argc, argv, true, profile.instanceOptions(), 1000)
    , m_profile(profile) {
    // Qt 6.4 has no colour-scheme hint: the light palette alone sets the look.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor("#F4F6FC"));
    palette.setColor(QPalette::WindowText, QColor("#142B50"));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor("#F0F3F8"));
    palette.setColor(QPalette::Text, QColor("#142B50"));
    palette.setColor(QPalette::Button, QColor("#E8ECF5"));
    palette.setColor(QPalette::ButtonText, QColor("#142B50"));
    palette.setColor(QPalette::Highlight, QColor("#4053C8"));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor("#66738B"));
    // The calls above name no colour group and so set the active, inactive and disabled groups
    // together. The two disabled colours must follow them, or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor("#66738B"));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor("#66738B"));
    setPalette(palette);

    HeapRelease::fixThresholds();
    // Single shot, because releaseMemoryAfterCalls decides by itself whether another pass follows.
    m_memoryReleaseTimer.setSingleShot(true);
    m_memoryReleaseTimer.setInterval(kMemoryReleaseDelayMs);
    connect(&m_memoryReleaseTimer, &QTimer::timeout, this, &App::releaseMemoryAfterCalls);

    // From here on relative paths resolve against the executable's folder, not the folder the
    // program was started from.
    QDir::setCurrent(applicationDirPath());
    QThread::currentThread()->setPriority(QThread::HighPriority);
    qDebug() << "app thread is" << QThread::currentThread();
    qDebug() << "Starting app with Qt version" << qVersion();

    // Qt builds settings and data locations from the application name, so changing it would make
    // an existing installation look elsewhere for its files.
    setApplicationName(QStringLiteral("tolvar"));
    setApplicationDisplayName(QStringLiteral("Zarnith"));
    setOrganizationDomain(QStringLiteral("tolvar"));
    setApplicationVersion(BuildInfo::version());
    // The desktop entry's name: the shell ties the windows to the installed entry and its icon.
    setDesktopFileName(QStringLiteral("example.zarnith.Tolvar"));
    desktop::WindowClass::install(this, desktopFileName());

    // An empty folder keeps Qt's own format and location. Otherwise both calls are needed: the
    // path is registered for the INI format and user scope alone, and the default format makes
    // plain QSettings objects use it.
    if (const QString folder = profile.settingsFolder(); !folder.isEmpty()) {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    }
    if (profile.registersWithDesktop())
        desktop::ToastCenter::instance()->useSessionBusWhenConnected();
    // Framebuffer-object items, which the video renderers are, draw with OpenGL and nothing else.
    // Qt accepts the choice only before the first Quick window sets up its scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // The scene graph's texture atlas is as large as the window rounded up to powers of two (2048 by 1024 pixels,
    // 8 MB, for the usual window), though the views' icons and avatars fill a corner of it; an image that finds
    // no room gets a texture of its own.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        // At four bytes a pixel, 1024 by 512 takes 2 MB instead of 8 MB. If the environment
        // already sets either dimension, both are left alone, so a size given from outside is not
        // mixed with ours.
        qputenv("QSG_ATLAS_WIDTH", "1024");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    // The library's video renderers are Qt Quick framebuffer-object renderers.
    vorlane::Factory::get()->setVideoRendererFactory(std::make_shared<vorlane::QuickVideoRendererFactory>());
    setWindowIcon(QIcon(kAppIcon));
    loadFonts();

    m_windowController = std::make_unique<WindowController>(this);
    UiContext::set(m_windowController.get());
    // Only the object is made here. prepareApplication starts the thread through this pointer, so
    // the pointer has to be set first.
    m_libraryThread = new Thread(this);
    prepareApplication();

    // The text is filled in two rounds. The first replaces %1 to %4, and its fourth value brings
    // in new markers: "Zarnith (bin: tolvar ). Version:%1 Os:%2 Qt:%3". The second round fills
    // those three. Merging the rounds would need the markers renumbered.
    qInfo().noquote() << QStringLiteral("Starting application %1 %2 %3 %4")
                             .arg(QStringLiteral("Zarnith"), QStringLiteral("(bin:"), QStringLiteral("tolvar"),
                                  QStringLiteral("). Version:%1 Os:%2 Qt:%3"))
                             .arg(applicationVersion(), Utils::getOsProduct(), QLatin1String(qVersion()));
    qInfo().noquote() << "at " + QDir().absolutePath();

    m_currentDate = WallClock::today();
    // Polled once a minute instead of timed to midnight: the change is noticed up to 60 seconds
    // late, but a clock set by hand or a wake from sleep is caught by the next tick as well.
    m_dateTimer.setInterval(60000);
    connect(&m_dateTimer, &QTimer::timeout, this, [this] {
        if (WallClock::today() != m_currentDate) {
            m_currentDate = WallClock::today();
            emit currentDateChanged();
        }
    });
    m_eventCountNotifier = new EventCountNotifier(this);
    m_dateTimer.start();
    connect(this, &App::restartCoreRequested, this, &App::onRestartCoreRequested);

    // A termination request (session end, kill) quits the event loop so shutdown runs in order.
    auto *signals_ = new desktop::TerminationSignals(this);
    connect(signals_, &desktop::TerminationSignals::terminationRequested, this, [](int number) {
        qInfo() << "[App] Termination signal" << number << "received, quitting";
        QCoreApplication::quit();
    });
    // When the stop cannot run in order: the library thread, which owns the stores, writes its configuration, for
    // at most a second.
    desktop::TerminationSignals::setEmergencyFlush([] {
        // Without a library context there is no thread to write the configuration, and waiting
        // would only cost the full second.
        QObject *context = Thread::getLibraryContext();
        if (!context)
            return;
        // Shared between both sides: if the wait below gives up after 1000 ms, the posted function
        // may still run later and must find the semaphore alive when it releases it.
        auto done = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(context, [done] {
            if (auto model = CoreModel::getInstance())
                if (auto core = model->getCore())
                    if (auto config = core->getConfig())
                        config->sync();
            // Released whether or not a core and a configuration were found, so the waiting side
            // does not sit out its second for nothing.
            done->release();
        });
        done->tryAcquire(1, 1000);
    });
}

// The flush handler is process-wide and outlives this object unless it is cleared, so it goes
// first. The parser is held by a plain pointer and deleted by hand; a null one is harmless.
App::~App() {
    desktop::TerminationSignals::setEmergencyFlush({});
    m_windowController.reset();
    m_dateTimer.stop();
    m_settings.reset();
    delete m_parser;
}

// Null when no application object exists or when it is of another class. The callbacks that may
// run late test the result before using it.
App *App::getInstance() {
    return qobject_cast<App *>(QCoreApplication::instance());
}
// Null once shutdownApplication has stopped and deleted the thread.
Thread *App::getLibraryThread() const {
    return m_libraryThread;
}
// Null before the first setupUi and again after shutdownApplication deletes the engine.
QQmlApplicationEngine *App::getEngine() const {
    return m_engine;
}
QQuickWindow *App::getMainWindow() const {
    return m_mainWindow;
}
// Empty until setupUi receives the object that initCore created on the library thread, and empty
// again after shutdown.
QSharedPointer<SettingsCore> App::getSettings() const {
    return m_settings;
}
QCommandLineParser *App::getParser() const {
    return m_parser;
}
const LaunchProfile &App::getLaunchProfile() const {
    return m_profile;
}

void App::loadFonts() {
    qInfo() << "Loading Fonts";
    const auto loaded =
        BundledFonts::load(BundledFonts::list({QStringLiteral(":/font/"), QStringLiteral(":/emoji/font/"),
                                               QStringLiteral(":/other/font/")}),
                           BundledFonts::systemFaces());
    qInfo().noquote() << "Font families loaded:\n\t" + loaded.families.join(QStringLiteral("\n\t"));
    if (!loaded.systemFaces.isEmpty())
        qInfo().noquote() << "Bundled faces the system has itself:" << loaded.systemFaces.join(QStringLiteral(", "));
    // Emoji the text font lacks come from the colour emoji font before the system's fallbacks, whose first face draws
    // some of them as outlines.
    QFont::insertSubstitution(Constants::getDefaultFont(), Constants::getEmojiFont());
}

// Replaces an earlier parser completely, because the option descriptions take their language at
// the moment the options are added. Pointers obtained from getParser before this call are no
// longer valid.
void App::buildCommandLineParser() {
    delete m_parser;
    m_parser = new QCommandLineParser();
    CommandLineOptions::addTo(*m_parser);
}

// Handles everything that may end the process before the library thread starts: process() exits by
// itself on an unknown option, and showHelp and showVersion do not return. Past those lines the
// command line is known to be well formed.
void App::prepareApplication() {
    QStringList args = arguments();
    // With a single dash the parser would read the word as a cluster of one-letter options (T, o,
    // a and so on). The anchors limit the rewrite to an argument that is exactly
    // "-ToastActivated"; one that already has two dashes stays as it is.
    static const QRegularExpression toastActivated(QStringLiteral("^-ToastActivated$"));
    args.replaceInStrings(toastActivated, QStringLiteral("--ToastActivated"));
    // The option texts are translated: install the English catalogue before building the parser.
    m_systemTranslator = new DefaultTranslatorCore(this);
    m_defaultTranslator = new DefaultTranslatorCore(this);
    installTranslators();
    buildCommandLineParser();
    m_parser->process(args);
    if (m_parser->isSet(QStringLiteral("help")))
        m_parser->showHelp(0);
    if (m_parser->isSet(QStringLiteral("version")))
        m_parser->showVersion();

    if (!m_libraryThread->isRunning()) {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Starting Thread"));
        // The thread takes the priority of the one that starts it, which the constructor has
        // raised before this call.
        m_libraryThread->start(QThread::InheritPriority);
        // 100 ms at a time, but no longer than the thread takes to be ready.
        while (!m_libraryThread->waitForContext(100)) {
        }
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Display server : %1").arg(platformName()));
}

// The default locale changes only after the catalogue was both loaded and installed, so a failed
// attempt leaves the previous language and its formats in place.
bool App::loadTranslator(DefaultTranslatorCore *translator, const QLocale &locale) {
    if (!translator->load(locale.name(), QStringLiteral(":/data/languages/")) || !installTranslator(translator))
        return false;
    QLocale::setDefault(locale);
    return true;
}

// Qt asks the translator installed last first. English goes in before the system's language, so a
// text missing from the system catalogue falls back to English. Lacking English is fatal; lacking
// the system's language just leaves the program in English.
void App::installTranslators() {
    m_locale = QLocale(QLocale::English);
    if (!loadTranslator(m_defaultTranslator, m_locale))
        qFatal("Unable to install default translator.");
    const QLocale system = SystemLocale::get();
    if (system.language() != QLocale::English && loadTranslator(m_systemTranslator, system)) {
        qDebug() << "installed sys locale" << system.name();
        setLocale(system.name());
    }
}

QQuickWindow *App::getLastActiveWindow() const {
    return m_lastActiveWindow;
}

void App::setLastActiveWindow(QQuickWindow *window) {
    if (m_lastActiveWindow != window)
        m_lastActiveWindow = window;
}

// Returns the one calls window, creating it at first use. The result is null when there is no
// engine, that is before setupUi or after shutdown, or when the created object is not a window. A
// valid call is handed to the window each time; an empty one leaves the call it already shows.
QQuickWindow *App::getOrCreateCallsWindow(const QVariant &call) {
    checkMainThread(logFormat().arg(QStringLiteral("getOrCreateCallsWindow")));
    if (!m_callsWindow && m_engine) {
        const QUrl url(QStringLiteral("qrc:/qt/qml/Vorlane/view/Page/Window/Call/CallsWindow.qml"));
        qInfo().noquote() << logFormat().arg(QStringLiteral("Creating subwindow: `%1`.").arg(url.toString()));
        QQmlComponent component(m_engine, url);
        // A fatal message is written before the process ends; a warning would wait for the logging thread, which
        // the ending process never lets run.
        if (component.isError())
            qFatal("Errors found in the calls window:\n%s", qPrintable(component.errorString()));
        qInfo().noquote() << logFormat().arg(QStringLiteral("Subwindow status: `%1`.").arg(component.status()));
        QObject *object = component.create();
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (!window) {
            // The object may exist and still not be a window, in which case nobody else would
            // delete it; deleting null does nothing.
            delete object;
            qCritical().noquote() << logFormat().arg(QStringLiteral("Calls window could not be created."));
            return nullptr;
        }
        // The engine becomes the owner, so the window cannot outlive it. The cast is needed
        // because QWindow has its own setParent, taking a window, which hides the one from
        // QObject.
        static_cast<QObject *>(window)->setParent(m_engine);
        m_callsWindow = window;
        connect(window, &QQuickWindow::activeChanged, this, &App::handleAppActivity);
    }
    if (m_callsWindow && call.isValid() && !call.isNull())
        m_callsWindow->setProperty("call", call);
    return m_callsWindow;
}

// Closes at once when the list is empty, does nothing while a call is still going on, and defers
// the closing when the list holds only ended calls.
void App::closeCallsWindow() {
    if (!m_callsWindow || !m_callList)
        return;
    if (m_callList->rowCount() > 0) {
        // The last call has ended but is still listed: the list lets it go a moment later.
        if (!m_callList->getHaveCall())
            closeCallsWindowOnceEmpty();
        return;
    }
    // The waiting connections go first, since one left over would act on the next calls window.
    // The pointer is cleared by hand because deleteLater leaves the object alive until a later
    // turn, and getOrCreateCallsWindow would otherwise hand out the closed window.
    forgetDeferredClose();
    m_callsWindow->close();
    m_callsWindow->deleteLater();
    m_callsWindow = nullptr;
}

void App::closeCallsWindowOnceEmpty() {
    // The stored connection doubles as the flag that a close is pending, so repeated requests do
    // not connect twice.
    if (m_deferredClose)
        return;
    CallList *list = m_callList.get();
    // Example: the last call ends with one row left and no call going on, so both connections are
    // made. When the row goes, the count is 0 and closeCallsWindow finishes the work, dropping
    // both connections itself. If the application has moved to another list meanwhile, the pending
    // close is dropped without touching the window.
    m_deferredClose = connect(list, &CallList::countChanged, this, [this, list] {
        if (m_callList.get() != list || list->getHaveCall())
            forgetDeferredClose();
        else if (list->rowCount() == 0)
            closeCallsWindow();
    });
    // A new call keeps the window: its own end closes it in turn.
    m_deferredCloseCancel = connect(list, &CallList::haveCallChanged, this, [this, list] {
        if (list->getHaveCall())
            forgetDeferredClose();
    });
}

void App::onHaveCallChanged() {
    const bool haveCall = m_callList && m_callList->getHaveCall();
    // After the start or the last call, what their windows and delegates leave goes back from the arenas' ends, until
    // the late release.
    HeapRelease::giveBackEnds(!haveCall);
    if (haveCall)
        m_memoryReleaseTimer.stop();
    else
        m_memoryReleaseTimer.start(kMemoryReleaseDelayMs);
}

void App::releaseMemoryAfterCalls() {
    // The script objects of the calls' windows and delegates first, their deletions on the next turn, then the trim.
    if (m_engine)
        m_engine->collectGarbage();
    const bool late = m_memoryReleaseTimer.interval() != kMemoryReleaseDelayMs;
    QTimer::singleShot(0, this, [late] {
        HeapRelease::releaseFreed();
        if (late)
            HeapRelease::giveBackEnds(false);
    });
    if (!late)
        m_memoryReleaseTimer.start(kLateMemoryReleaseDelayMs);
}

// May be called with nothing pending: disconnecting an empty connection has no effect. Resetting
// both members lets closeCallsWindowOnceEmpty arm itself again.
void App::forgetDeferredClose() {
    disconnect(m_deferredClose);
    disconnect(m_deferredCloseCancel);
    m_deferredClose = {};
    m_deferredCloseCancel = {};
}

// False as long as no settings have arrived.
bool App::keepCallsWindowInBackground() const {
    return m_settings && m_settings->getKeepCallViewInBackground();
}

// An empty name means following the system. This sets formats and tells listeners; the installed
// translators stay as installTranslators left them.
void App::setLocale(const QString &locale) {
    m_locale = locale.isEmpty() ? SystemLocale::get() : QLocale(locale);
    // Helpers below the application (day and month names) use the default locale.
    QLocale::setDefault(m_locale);
    emit localeChanged();
}

QString App::getLocale() const {
    return m_locale.name();
}

// Must run on the main thread: the blocking call below waits for the library thread and would
// deadlock if made from it. It serves the first start and restarts alike, so steps that must
// happen once are guarded. When it returns the core has been started, but the interface is still
// to come on a later turn.
void App::initCore() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (CoreModel::getInstance())
        qDebug() << "CoreModel already exists, juste start core";
    else
        CoreModel::create(QString(), m_libraryThread);
    // The logger model exists now and receives these requests on the library thread.
    if (m_parser->isSet(QStringLiteral("verbose")))
        QtLogger::enableVerbose(true);
    if (m_parser->isSet(QStringLiteral("qt-logs-only")))
        QtLogger::enableQtOnly(true);
    qDebug() << "vorlane thread is" << m_libraryThread->getThreadContext();
    // The library thread works on its own copy of the pointer, so m_settings is written on the
    // main thread alone, when setupUi receives the result.
    QSharedPointer<SettingsCore> settings = m_settings;
    QMetaObject::invokeMethod(
        m_libraryThread->getThreadContext(),
        [this, settings]() mutable {
            qInfo().noquote() << logFormat().arg(QStringLiteral("Updating downloaded codec files"));
            ToolModel::updateCodecs();
            qInfo().noquote() << logFormat().arg(QStringLiteral("Starting Core"));
            auto coreModel = CoreModel::getInstance();
            coreModel->start();
            ToolModel::loadDownloadedCodecs();
            // Read before the model is created, because the connection further down needs to know
            // whether this start was the first.
            const bool firstStart = !SettingsModel::getInstance();
            if (firstStart) {
                qDebug().noquote() << logFormat().arg(QStringLiteral("Creating SettingsModel"));
                SettingsModel::create();
            }
            // Created once: a restart of the core keeps the same settings object.
            if (!settings) {
                qDebug().noquote() << logFormat().arg(QStringLiteral("Creating SettingsCore"));
                settings = SettingsCore::create();
            }
            coreModel->setDownloadPath();
            qDebug().noquote() << logFormat().arg(QStringLiteral("Checking downloaded codecs updates"));
            DownloadablePayloadTypeCore::checkDownloadedCodecsUpdates();
            auto core = coreModel->getCore();
            core->setVideoCodecPriorityPolicy(vorlane::CodecPriorityPolicy::Auto);
            // Never an empty folder: files fetched on arrival would have nowhere to go.
            core->setChatMessageFilesDirectories(
                {Utils::toCoreString(SettingsModel::getInstance()->getDownloadFolderOrDefault())});
            core->enableChatMessageFilesDeletion(true);
            // Connected once: a restart keeps the same settings model.
            if (firstStart)
                connect(SettingsModel::getInstance().get(), &SettingsModel::downloadFolderChanged, coreModel.get(),
                        [](const QString &) {
                            const QString folder = SettingsModel::getInstance()->getDownloadFolderOrDefault();
                            qInfo().noquote()
                                << "Download folder has changed, add core chat message file directory" << folder;
                            auto core = CoreModel::getInstance()->getCore();
                            auto dirs = core->getChatMessageFilesDirectories();
                            dirs.push_back(Utils::toCoreString(folder));
                            core->setChatMessageFilesDirectories(dirs);
                        });
            qDebug().noquote() << logFormat().arg(QStringLiteral("Creating Ui"));
            // Queued, because the main thread is still blocked in the outer call. It runs once
            // that thread returns to its event loop; a blocking call here would leave the two
            // threads waiting for each other.
            QMetaObject::invokeMethod(this, [this, settings] { setupUi(settings); });
        },
        Qt::BlockingQueuedConnection);
}

// Runs after each start of the core. Engine, settings connections, image providers and main window
// are guarded so that a restart does not make them twice.
void App::setupUi(const QSharedPointer<SettingsCore> &settings) {
    // shutdownApplication runs the event loop once more after deleting the engine. A call still
    // queued from initCore can arrive then and must not build a new one.
    if (m_shuttingDown)
        return;
    qWarning() << "[Main] The application doesn't support the CrashReporter.";
    if (!m_engine) {
        m_engine = new QQmlApplicationEngine(this);
        // Qt 6.4 does not look for modules under the resource prefix of qt_add_qml_module by default.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    // The same settings object comes back after a restart; connecting to it again would make each
    // handler run twice.
    if (settings && m_settings != settings) {
        m_settings = settings;
        // The settings singleton belongs to the program; the engine never deletes it.
        SettingsCore *settingsObject = settings.get();
        QQmlEngine::setObjectOwnership(settingsObject, QQmlEngine::CppOwnership);
        connect(settingsObject, &SettingsCore::autoStartChanged, this,
                [this] { setAutoStartEnabled(m_settings && m_settings->getAutoStart()); });
        // This one setting decides three things: the tray icon, whether closing the last window
        // quits, and the automatic start. All three are brought up to date together.
        connect(settingsObject, &SettingsCore::exitOnCloseChanged, this, [this] {
            setSysTrayIcon();
            applyQuitOnLastWindowClosed();
            setAutoStartEnabled(m_settings && m_settings->getAutoStart());
        });
        connect(settingsObject, &SettingsCore::configLocaleChanged, this, [this] {
            checkMainThread(logFormat().arg(QStringLiteral("configLocaleChanged")));
            if (m_settings)
                setLocale(m_settings->getConfigLocale());
        });
    }
    if (m_settings) {
        setLocale(m_settings->getConfigLocale());
        setAutoStartEnabled(m_settings->getAutoStart());
    }
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), [] {
        qDebug().noquote() << QStringLiteral("[App]: Starting HID devices detection");
        if (auto core = CoreModel::getInstance()->getCore())
            core->startHidDevicesDetection();
    });
    // With the extra selector, a file in a "+custom" folder takes the place of the file of the
    // same name beside that folder. It has to be in place before the main window loads.
    auto *selector = new QQmlFileSelector(m_engine, m_engine);
    selector->setExtraSelectors({QStringLiteral("custom")});
    qInfo().noquote() << logFormat().arg(QStringLiteral("Activated selectors:"))
                      << selector->selector()->allSelectors();

    // Set before the window loads, so that its bindings find the values when first evaluated.
    QQmlContext *context = m_engine->rootContext();
    context->setContextProperty(QStringLiteral("applicationDirPath"), applicationDirPath());
    context->setContextProperty(QStringLiteral("applicationVendor"), Constants::getApplicationVendor());
    context->setContextProperty(QStringLiteral("applicationLicence"), Constants::getApplicationLicence());
    context->setContextProperty(QStringLiteral("applicationLicenceUrl"), Constants::getLicenceUrl());
    context->setContextProperty(QStringLiteral("copyrightRangeDate"), Constants::getCopyrightRangeDate());
    context->setContextProperty(QStringLiteral("applicationName"), Constants::getApplicationName());
    context->setContextProperty(QStringLiteral("executableName"), QStringLiteral("tolvar"));
    context->setContextProperty(QStringLiteral("FocusNavigator"), new FocusNavigator(m_engine));

    initCppInterfaces();

    // Image providers, owned by the engine, in their registration order; once per engine.
    if (!m_engine->imageProvider(QLatin1String(ImageProvider::ProviderId))) {
        m_engine->addImageProvider(QLatin1String(ImageProvider::ProviderId), new ImageProvider());
        m_engine->addImageProvider(QLatin1String(EmojiProvider::ProviderId), new EmojiProvider());
        m_engine->addImageProvider(QLatin1String(AvatarProvider::ProviderId), new AvatarProvider());
        m_engine->addImageProvider(QLatin1String(ScreenProvider::ProviderId), new ScreenProvider());
        m_engine->addImageProvider(QLatin1String(WindowProvider::ProviderId), new WindowProvider());
        m_engine->addImageProvider(QLatin1String(WindowIconProvider::ProviderId), new WindowIconProvider());
        m_engine->addImageProvider(QLatin1String(ThumbnailProvider::ProviderId), new ThumbnailProvider());
    }
    createNotifications();

    // The application object has no parent, and the QML engine may claim such an object for its
    // garbage collector when a method returns it to script. Stating the ownership rules that out.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    applyQuitOnLastWindowClosed();

    if (!m_mainWindow) {
        // Connected before the load, because a resource URL can finish loading inside that call.
        // The queued connection lets load return before the handler shows the window.
        connect(m_engine, &QQmlApplicationEngine::objectCreated, this, &App::onWindowCreated, Qt::QueuedConnection);
        m_engine->load(QUrl(kMainWindowUrl));
    }
}

// Null and the current window are ignored, so mainWindowChanged stands for a real change to an
// existing window.
void App::setMainWindow(QQuickWindow *window) {
    if (!window || window == m_mainWindow)
        return;
    if (m_mainWindow)
        disconnect(m_mainWindow, &QQuickWindow::activeChanged, this, nullptr);
    m_mainWindow = window;
    connect(window, &QQuickWindow::activeChanged, this, &App::handleAppActivity);
    // The new window may already be active, and then no change signal would come to report it.
    handleAppActivity();
    // Emitted last: showRequestDialog waits for this signal and reads m_mainWindow as soon as it
    // comes.
    emit mainWindowChanged();
}

void App::onWindowCreated(QObject *object, const QUrl &url) {
    // A creation queued before shutdown deleted the engine refers to a deleted object.
    if (url != QUrl(kMainWindowUrl) || !m_engine || (object && !m_engine->rootObjects().contains(object)))
        return;
    if (!object) {
        qCritical().noquote() << logFormat().arg(QStringLiteral("MainWindow.qml couldn't be load. The app will exit"));
        QCoreApplication::exit(-1);
        return;
    }
    auto *window = qobject_cast<QQuickWindow *>(object);
    setMainWindow(window);
    // The tray answers asynchronously: a tray that is slow, or never answers, holds up no window.
    setSysTrayIcon();
    // A window started hidden waits for the tray's answer: without a tray it could never be shown.
    const bool show = !m_firstWindow || !m_parser->isSet(QStringLiteral("minimized"));
    m_waitsForTray = !show && !isTrayShown();
    m_firstWindow = false;
    if (show) {
        qDebug().noquote() << logFormat().arg(QStringLiteral("Openning window"));
        FirstFrameProbe::attach(window);
        window->show();
        window->requestActivate();
        // The start frees as a call does (its pages' first layouts, the library's set-up): released the same way.
        onHaveCallChanged();
    } else {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Stay minimized"));
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Checking remote provisioning"));
    if (m_isRestarting)
        configurationCheck();
    qDebug().noquote() << logFormat().arg(QStringLiteral("Creating KeyboardShortcuts"));
    KeyboardShortcuts::create(window);
}

// Tells the user how remote provisioning went. A failure shows the library's message, or a
// translated general one when that is empty; a success sets the flag for opening the main page on
// the account; other states do nothing.
void App::configurationCheck() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    switch (coreModel->getConfiguringState()) {
    case vorlane::ConfiguringState::Failed: {
        checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
        QString reason = coreModel->getConfiguringMessage();
        if (reason.isEmpty())
            reason = tr("configuration_error_detail");
        qWarning().noquote() << logFormat().arg(QStringLiteral("Configuration failed (reason: %1)").arg(reason));
        Utils::showInformationPopup(tr("info_popup_error_title"),
                                    tr("info_popup_configuration_failed_message").arg(reason), false);
        break;
    }
    case vorlane::ConfiguringState::Successful:
        qInfo().noquote() << logFormat().arg(QStringLiteral("Configuration succeed"));
        m_openMainPageOnAccount = true;
        break;
    default:
        break;
    }
}

// Links the application to the models on the other thread and registers the shared lists. The
// shared pointer to the application is what SafeConnection is built from, and the core model it
// takes is the one initCore creates.
void App::prepareConnections(const QSharedPointer<App> &self) {
    m_coreModelConnection = SafeConnection<App, CoreModel>::create(self, CoreModel::getInstance());
    connectCoreModel();
    connectAccountsPresence();
    // The account proxies share the application's list.
    AccountList::setApplicationListHolder(
        [] {
            App *app = App::getInstance();
            return app ? app->getAccountList() : QSharedPointer<AccountList>();
        },
        [](const QSharedPointer<AccountList> &list) {
            if (App *app = App::getInstance())
                app->setAccountList(list);
        });
    CallList::setApplicationListHolder([] {
        App *app = App::getInstance();
        return app ? app->getCallList() : QSharedPointer<CallList>();
    });
    ChatList::setApplicationListHolder([] {
        App *app = App::getInstance();
        return app ? app->getChatList() : QSharedPointer<ChatList>();
    });
    // The helper singleton answers only once the core has started.
    LibraryUtils::setCoreStartedReader([] {
        App *app = App::getInstance();
        return app && app->getCoreStarted();
    });
    CallHistoryList::setApplicationListHolder(
        [] {
            App *app = App::getInstance();
            return app ? app->getCallHistoryList() : QSharedPointer<CallHistoryList>();
        },
        [](const QSharedPointer<CallHistoryList> &list) {
            if (App *app = App::getInstance())
                app->setCallHistoryList(list);
        });
    ConferenceInfoList::setApplicationListHolder(
        [] {
            App *app = App::getInstance();
            return app ? app->getConferenceInfoList() : QSharedPointer<ConferenceInfoList>();
        },
        [](const QSharedPointer<ConferenceInfoList> &list) {
            if (App *app = App::getInstance())
                app->setConferenceInfoList(list);
        });
    m_cliModelConnection = SafeConnection<App, CliModel>::create(self, CliModel::getInstance());
    auto cli = CliModel::getInstance();
    // The direct connection runs the lambda on the thread that emits the message, whichever thread
    // the receiver belongs to; onReceivedMessage then crosses to the model's side itself. Naming
    // the receiver ends the connection together with it.
    connect(
        this, &SingleApplication::receivedMessage, cli.get(),
        [this](quint32 instanceId, const QByteArray &message) { onReceivedMessage(instanceId, message); },
        Qt::DirectConnection);
    auto cliLink = m_cliModelConnection;
    cliLink->connectModelSignal(&CliModel::showMainWindow,
                                [cliLink] { cliLink->runOnCoreSide([] { App::getInstance()->showMainWindow(); }); });
    // Commands from links that act on calls or the configuration ask through the main window first.
    cliLink->connectModelSignal(&CliModel::confirmationRequested, [cliLink](RequestDialog *request) {
        // The request can be deleted while this step waits in the queue. The guarded pointer is
        // then null, and the dialog is skipped.
        cliLink->runOnCoreSide([request = QPointer<RequestDialog>(request)] {
            if (request)
                App::getInstance()->showRequestDialog(request);
        });
    });
}

// An empty message is the internal sign to run a command that is waiting; other text is a command
// to execute now. Messages that come before prepareConnections has made the link are dropped.
void App::onReceivedMessage(quint32, const QByteArray &message) {
    if (!m_cliModelConnection)
        return;
    if (message.isEmpty()) {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Check with CliModel for commands"));
        m_cliModelConnection->runOnModelSide([] { CliModel::getInstance()->runNextProcess(); });
        return;
    }
    const QString command = QString::fromUtf8(message);
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("Received command from other application: `%1`.").arg(CliModel::textForLog(command)));
    m_cliModelConnection->runOnModelSide([command] { CliModel::getInstance()->executeCommand(command); });
}

void App::showMainWindow() {
    Utils::smartShowWindow(m_mainWindow);
}

void App::showRequestDialog(RequestDialog *request) {
    if (!m_mainWindow) {
        // Without a main window the request waits for one and comes back here once. With the
        // request as the context object, deleting it also cancels the wait.
        connect(
            this, &App::mainWindowChanged, request, [this, request] { showRequestDialog(request); },
            Qt::SingleShotConnection);
        return;
    }
    Utils::smartShowWindow(m_mainWindow);
    Navigation::instance()->showConfirmation(request, m_mainWindow);
}

// With forward false, a primary runs what is waiting, and a secondary does nothing. With forward
// true, a secondary sends its texts to the primary, while a primary executes its own. False is
// returned only when a text could not be delivered.
bool App::forwardCommands(bool forward) {
    QStringList texts = m_parser->positionalArguments();
    // The option is turned into an ordinary command text: a value of "X" becomes "fetch-config=X".
    if (m_parser->isSet(QStringLiteral("fetch-config")))
        texts << QStringLiteral("fetch-config=") + m_parser->value(QStringLiteral("fetch-config"));
    if (!forward) {
        if (isPrimary()) {
            qDebug().noquote() << logFormat().arg(QStringLiteral("Run waiting process"));
            emit receivedMessage(0, QByteArray());
        }
        return true;
    }
    if (isSecondary()) {
        if (texts.isEmpty()) {
            // Starting the program a second time without arguments thus asks the running one to
            // show itself.
            qDebug().noquote() << logFormat().arg(QStringLiteral("No arguments. Sending show command"));
            texts << QStringLiteral("show");
        } else {
            qDebug().noquote() << logFormat().arg(QStringLiteral("Sending")) << texts;
        }
        // Forwarded texts travel as UTF-8 and the primary reads UTF-8.
        bool delivered = true;
        for (const QString &text : texts) {
            if (!sendMessage(text.toUtf8(), -1)) {
                qWarning().noquote() << logFormat().arg(
                    QStringLiteral("Could not deliver `%1` to the running instance").arg(text));
                // The loop goes on after a failure, so one lost text does not hold back the rest.
                delivered = false;
            }
        }
        return delivered;
    }
    if (!texts.isEmpty()) {
        qDebug().noquote() << logFormat().arg(QStringLiteral("Executing ")) << texts;
        // Own arguments go out through the same signal as those of other instances, so both are
        // logged and executed alike.
        for (const QString &text : texts)
            emit receivedMessage(0, text.toUtf8());
    }
    return true;
}

// initCore returns only after the core has started, so commands left waiting are run against the
// new core. During shutdown the request is ignored.
void App::onRestartCoreRequested() {
    if (m_shuttingDown)
        return;
    if (m_engine)
        m_engine->clearComponentCache();
    initCore();
    forwardCommands(false);
}

void App::shutdownApplication() {
    // Set first, because the event loop runs again below, and setupUi and onRestartCoreRequested
    // test this flag.
    m_shuttingDown = true;
    m_dateTimer.stop();
    if (m_lockEventFilter)
        removeNativeEventFilter(m_lockEventFilter);
    // The notifier goes with the engine: the core model stops calling it first.
    IncomingNotifier::install(nullptr);
    if (m_notifier)
        m_notifier->deleteWindows();
    // Windows made from the engine go before it: its heap's last sweep must not wake their bindings.
    delete m_callsWindow.data();
    if (m_engine) {
        m_engine->clearComponentCache();
        delete m_engine;
        m_engine = nullptr;
    }
    // Released after the engine, whose objects may still refer to the settings, and while the
    // library thread is still running.
    m_settings.reset();
    // A second, limited turn of the event loop lets queued deletions and answers from the library
    // thread arrive before that thread stops. The timer has to be armed before exec, which does
    // not return until something asks it to.
    QTimer::singleShot(m_profile.shutdownGraceMs(), [] { QCoreApplication::exit(0); });
    exec();
    if (m_libraryThread) {
        // Asking the loop to end does not stop the thread at once, and deleting a QThread that
        // still runs aborts the program; hence the wait before the delete.
        m_libraryThread->exit(0);
        m_libraryThread->wait();
        delete m_libraryThread;
        m_libraryThread = nullptr;
    }
}

// Does nothing for a launch profile that stays out of the desktop's registration. The name must be
// the same in both calls, or disabling would miss the entry that enabling made.
void App::setAutoStartEnabled(bool enabled) {
    if (!m_profile.registersWithDesktop())
        return;
    if (enabled)
        desktop::AutoStart::enable(QStringLiteral("tolvar"), QDir::toNativeSeparators(applicationFilePath()));
    else
        desktop::AutoStart::disable(QStringLiteral("tolvar"));
}
