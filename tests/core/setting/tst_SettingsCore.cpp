#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "app/App.hpp"
#include "core/setting/SettingsCore.hpp"
#include "framework/navigation/Navigation.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingKeyTable.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/TestRunner.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/MediaLibrary.h>

namespace {
const QString kErrorTitle = QStringLiteral("Error");

// Whether the settings object carries a setting of the table as a property of its own.
constexpr bool kCarried_Synced = true;
// TOLVAR_TEST_ROW pastes the table's last column onto kCarried_, so these suffixes must match the
// words used there. A new word in the table without a constant here stops the build.
constexpr bool kCarried_Reloaded = true;
// A setting marked this way need not exist as a property, but if one of that name does exist its
// value is still compared.
constexpr bool kCarried_Apart = false;

// A setting of the table as the model reads it (library thread).
QVariant modelValue(const SettingsModel &model, const QString &wanted) {
// Expands to one test per table row, so the lookup ends at the first matching name and calls the
// getter built from the capitalised Name. A name outside the table falls through to an invalid
// QVariant.
#define TOLVAR_TEST_MODEL_VALUE(Type, name, Name, section, key, storage, def, setter, core)                            \
    if (wanted == QLatin1String(#name))                                                                                \
        return QVariant::fromValue(model.get##Name());
    TOLVAR_SETTING_KEYS(TOLVAR_TEST_MODEL_VALUE)
#undef TOLVAR_TEST_MODEL_VALUE
    return QVariant();
}

// The window the settings object shows its notices in, through the navigation object.
const QByteArray kPopupWindow = R"(
import QtQuick
Window {}
)";

// The fixed header is 16 bytes (4 + 4 + 8), so the result is 16 + extra bytes long, 48 by default.
// Cases pass different values of extra to get files with different digests, or to land exactly on
// a size limit.
QByteArray wav(int extra = 32) {
    QByteArray data("RIFF");
    data += QByteArray(4, '\0');
    data += "WAVEfmt ";
    data += QByteArray(extra, '\1');
    return data;
}

// Returns the full path, or an empty string when the file cannot be opened or is written short. An
// existing file of that name is replaced, and the local QFile closes on return, so the data is on
// disk for the caller.
QString writeFile(const QString &folder, const QString &name, const QByteArray &data) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

// Searches subfolders too, because the ringtone store puts a copy in a folder named after its
// digest. Folders themselves are not counted.
int filesIn(const QString &folder) {
    int count = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}
} // namespace

class TestSettingsCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void everyTableSettingHasOneDefault_data();
    void everyTableSettingHasOneDefault();

    void trackedEditMarksUnsavedOnce();
    void autoStartIsSavedWithoutSignal();
    void downloadFolderAddsSeparator();
    void writeThroughFollowsTheModel();
    void modelChangesReachTheObject();
    void twoHandlersLeaveTheModelsValue();
    void directRequestsDoNotMarkUnsaved();
    void saveWritesTheConfigurationFile();
    void saveKeepsTheCrashReporterValue();
    void failedSaveShowsTheNotice();
    void missingRingtoneRefusesTheSave();
    void undoRestoresTheModelValues();
    void reloadFollowsTheModel();
    void defaultAccountDecidesAccountDevices();
    void logUploadEndsWithItsState();
    void applicationStoreValues();
    void devicesListedWhenCallSettingsShown();
    void captureDeviceRequestAndRefusal();

    void importRingtone_data();
    void importRingtone();
    void presetsKeptBetweenReads();
    void importSameFileTwiceWritesOnce();
    void sameNameDifferentContentKeepsBoth();
    void presets_data();
    void presets();

private:
    void onLibrary(const std::function<void()> &function);
    // Lets every function posted between the two threads run.
    void flush();
    [[nodiscard]] QString configFileText() const;
    [[nodiscard]] QVariantList popups() const;

    std::shared_ptr<CoreModel> m_coreModel;
    // Created on the library thread but living on the test's thread, so answers from the model
    // reach it when this thread handles its events.
    QSharedPointer<SettingsCore> m_settings;
    QQmlEngine *m_engine = nullptr;
    // Has no parent, so cleanupTestCase deletes it by hand.
    QQuickWindow *m_window = nullptr;
    // One entry per notice, itself a list of title, description and success flag. Cleared before
    // each case.
    QVariantList m_popups;
    // Path taken from the core's configuration, so cases can read the file on disk or put an
    // obstacle in its place.
    QString m_configPath;
};

// Blocks until the function has run, so lambdas may capture locals by reference and results can be
// read on the next line. Calling it from the library thread itself would deadlock. This thread
// handles no events meanwhile, so queued answers to the settings object wait for flush.
void TestSettingsCore::onLibrary(const std::function<void()> &function) {
    QMetaObject::invokeMethod(App::getInstance()->getLibraryThread()->getThreadContext(), function,
                              Qt::BlockingQueuedConnection);
}

void TestSettingsCore::flush() {
    // The empty function runs behind whatever is already queued on the library thread, then the
    // answers posted here are delivered. One round covers a request and its answer; three rounds
    // allow for answers that trigger further requests.
    for (int i = 0; i < 3; ++i) {
        onLibrary([] {});
        QCoreApplication::sendPostedEvents();
    }
}

// Reads the file on disk, not the core's values in memory. A file that cannot be opened gives an
// empty string, so a search for a key in it fails.
QString TestSettingsCore::configFileText() const {
    QFile file(m_configPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QVariantList TestSettingsCore::popups() const {
    return m_popups;
}

void TestSettingsCore::initTestCase() {
    // A failed check in initTestCase makes Qt Test skip the cases, so a wrong setup shows up once
    // here and not as many unrelated failures.
    QVERIFY(qEnvironmentVariableIsSet("TOLVAR_DATA_DIR"));
    QVERIFY(App::getInstance());
    m_coreModel = CoreModel::create(QString(), App::getInstance()->getLibraryThread());
    onLibrary([this] {
        m_coreModel->start();
        // Sound cards of the media library's own, so a microphone and a speaker exist everywhere.
        auto core = m_coreModel->getCore();
        auto *cards = vsm_factory_get_snd_card_manager(vorlane_core_get_vsm_factory(core->cPtr()));
        vsm_snd_card_manager_add_test_card(cards, "settings-mic-a", "settings-mic-a", 1, 16000, 1, 0.f);
        vsm_snd_card_manager_add_test_card(cards, "settings-mic-b", "settings-mic-b", 1, 16000, 1, 0.f);
        vsm_snd_card_manager_add_test_card(cards, "settings-speaker", "settings-speaker", 2, 16000, 1, 0.f);
        // The cards are registered before the core reloads its devices, so the reload can find
        // them. captureDeviceRequestAndRefusal later looks for settings-mic-b by its id.
        core->reloadSoundDevices();
        // The model comes before the settings object that follows it.
        SettingsModel::create();
        m_settings = SettingsCore::create();
        m_configPath = QString::fromStdString(m_coreModel->getCore()->getConfig()->getPath());
    });
    QVERIFY(m_settings);
    // Signal spies and flush rely on this: the object's queued calls must be delivered on the
    // test's thread although it was built on the other one.
    QCOMPARE(m_settings->thread(), QThread::currentThread());

    m_engine = new QQmlEngine(this);
    QQmlComponent component(m_engine);
    component.setData(kPopupWindow, QUrl());
    // The result is null when the QML fails to load or its root is not a window; the component's
    // error text then goes into the failure message.
    m_window = qobject_cast<QQuickWindow *>(component.create());
    QVERIFY2(m_window, qPrintable(component.errorString()));
    // Notices carry the window they are meant for, and the handler below keeps those for this
    // window, so it has to be made the active one before a case can raise a popup.
    App::getInstance()->setLastActiveWindow(m_window);
    connect(Navigation::instance(), &Navigation::informationRequested, this,
            [this](QQuickWindow *window, const QString &title, const QString &description, bool isSuccess) {
                // The list is wrapped in a QVariant because appending a bare QVariantList would
                // join its elements to m_popups, and one notice would count as three.
                if (window == m_window)
                    m_popups.append(QVariant(QVariantList{title, description, isSuccess}));
            });
}

void TestSettingsCore::cleanupTestCase() {
    delete m_window;
    // Released while the core is still running, before the stop below.
    m_settings.reset();
    onLibrary([this] {
        if (auto core = m_coreModel->getCore())
            core->stop();
    });
    // Outside an event loop, plain sendPostedEvents leaves deferred deletions pending, so they are
    // requested by type while the application object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSettingsCore::init() {
    // Every case starts from the stored values and a saved object.
    onLibrary([] {
        auto core = CoreModel::getInstance()->getCore();
        auto config = core->getConfig();
        // With its keys gone, a setting answers its default again. The sync afterwards brings the
        // file on disk to the same empty state, which the cases reading the file depend on.
        for (const auto &section : config->getSectionsNamesList())
            config->cleanSection(section);
        config->sync();
    });
    m_settings->undo();
    // Answers of the model may trail the undo by several hops; settle before marking saved.
    for (int i = 0; i < 4; ++i)
        flush();
    // Undo leaves the object marked unsaved, so the mark is set by hand. Popups are dropped last,
    // so a late notice from the previous case does not count in the next one.
    m_settings->setIsSaved(true);
    m_popups.clear();
}

void TestSettingsCore::everyTableSettingHasOneDefault_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("carried");
// Type(def) converts the default to the setting's own type before it is wrapped. A bare string
// literal, for example, would not become the QString variant that the getter gives.
#define TOLVAR_TEST_ROW(Type, name, Name, section, key, storage, def, setter, core)                                    \
    QTest::newRow(#name) << QStringLiteral(#name) << QVariant::fromValue(Type(def)) << kCarried_##core;
    TOLVAR_SETTING_KEYS(TOLVAR_TEST_ROW)
#undef TOLVAR_TEST_ROW
}

// With no key written, the model, the settings object and its starting copy all answer the table's default.
void TestSettingsCore::everyTableSettingHasOneDefault() {
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    QFETCH(bool, carried);
    QVariant fromModel;
    onLibrary([&] { fromModel = modelValue(*SettingsModel::getInstance(), name); });
    QCOMPARE(fromModel, expected);

    const QMetaObject &meta = SettingsCore::staticMetaObject;
    // For an unknown name indexOfProperty gives -1, and property(-1) is an invalid property and
    // not an error, so settings without a property pass through here and are skipped below.
    const QMetaProperty property = meta.property(meta.indexOfProperty(qPrintable(name)));
    if (carried)
        QVERIFY(property.isValid() && property.isWritable() && property.hasNotifySignal());
    if (property.isValid()) {
        QCOMPARE(property.read(m_settings.get()), expected);
        // The copy a save or undo starts from, before any model is read.
        const SettingsCore copy(*m_settings);
        QCOMPARE(property.read(&copy), expected);
    }
}

void TestSettingsCore::trackedEditMarksUnsavedOnce() {
    QSignalSpy vfs(m_settings.get(), &SettingsCore::vfsEnabledChanged);
    QSignalSpy saved(m_settings.get(), &SettingsCore::isSavedChanged);
    // Writing the value already held is not an edit: no signal, and the saved mark stays.
    m_settings->setVfsEnabled(m_settings->getVfsEnabled());
    QCOMPARE(vfs.count(), 0);
    QCOMPARE(saved.count(), 0);

    m_settings->setVfsEnabled(!m_settings->getVfsEnabled());
    // A second edit while the object is already unsaved. The mark does not change again, so
    // isSavedChanged stays at one although two values were edited.
    m_settings->setCallForwardToAddress(QStringLiteral("sip:desk@example.org"));
    QCOMPARE(vfs.count(), 1);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toBool(), false);
    QVERIFY(!m_settings->getIsSaved());
}

void TestSettingsCore::autoStartIsSavedWithoutSignal() {
    QSignalSpy autoStart(m_settings.get(), &SettingsCore::autoStartChanged);
    // The setter changes the mark but does not announce the value. The signal comes on save, on
    // undo or from the model, as other cases check.
    m_settings->setAutoStart(!m_settings->getAutoStart());
    QVERIFY(!m_settings->getIsSaved());
    QCOMPARE(autoStart.count(), 0);
}

void TestSettingsCore::downloadFolderAddsSeparator() {
    QVERIFY(m_settings->getDownloadFolder().endsWith(QDir::separator()));
    // The folder is given without a trailing separator and the object completes it, so /srv/inbox
    // reads back as /srv/inbox/.
    m_settings->setDownloadFolder(QStringLiteral("/srv/inbox"));
    QCOMPARE(m_settings->getDownloadFolder(), QStringLiteral("/srv/inbox/"));
    QVERIFY(!m_settings->getIsSaved());
}

void TestSettingsCore::writeThroughFollowsTheModel() {
    QSignalSpy hide(m_settings.get(), &SettingsCore::hideSettingsChanged);
    const bool before = m_settings->getHideSettings();
    QVERIFY(m_settings->setProperty("hideSettings", !before));
    // The write went to the model as a request, so the old value still stands until this thread
    // handles the answer. QTRY_COMPARE below runs the event loop that delivers it.
    QCOMPARE(m_settings->getHideSettings(), before);
    QTRY_COMPARE(m_settings->getHideSettings(), !before);
    QCOMPARE(hide.count(), 1);
    // A value the model has applied at once has nothing left to save, so the mark is untouched.
    QVERIFY(m_settings->getIsSaved());
    bool stored = before;
    onLibrary([&] { stored = SettingsModel::getInstance()->getHideSettings(); });
    QCOMPARE(stored, !before);
}

void TestSettingsCore::modelChangesReachTheObject() {
    // A pending edit stays while another value follows the model.
    m_settings->setCallForwardToAddress(QStringLiteral("sip:pending@example.org"));
    QSignalSpy logs(m_settings.get(), &SettingsCore::logsEnabledChanged);
    QSignalSpy crash(m_settings.get(), &SettingsCore::crashReporterEnabledChanged);
    QSignalSpy folder(m_settings.get(), &SettingsCore::downloadFolderChanged);
    onLibrary([] {
        auto model = SettingsModel::getInstance();
        // Switched on and then off, so the model ends on false from any starting value and at
        // least one change is announced. The crash reporter value is announced along with the logs
        // although this case does not set it.
        model->setLogsEnabled(true);
        model->setLogsEnabled(false);
        model->setDownloadFolder(QStringLiteral("/srv/shared"));
    });
    flush();
    QVERIFY(!m_settings->getLogsEnabled());
    QVERIFY(!m_settings->getCrashReporterEnabled());
    QVERIFY(logs.count() >= 1);
    QVERIFY(crash.count() >= 1);
    // The model appends the separator; the object ends with the model's text.
    QCOMPARE(folder.count(), 2);
    QCOMPARE(m_settings->getDownloadFolder(), QStringLiteral("/srv/shared/"));
    QCOMPARE(m_settings->getCallForwardToAddress(), QStringLiteral("sip:pending@example.org"));
    QVERIFY(!m_settings->getIsSaved());
}

void TestSettingsCore::twoHandlersLeaveTheModelsValue() {
    const bool hideFps = m_settings->getHideFps();
    const bool autoStart = m_settings->getAutoStart();
    QSignalSpy fps(m_settings.get(), &SettingsCore::hideFpsChanged);
    QSignalSpy start(m_settings.get(), &SettingsCore::autoStartChanged);
    QSignalSpy saved(m_settings.get(), &SettingsCore::isSavedChanged);
    onLibrary([&] {
        auto model = SettingsModel::getInstance();
        model->setHideFps(!hideFps);
        model->setAutoStart(!autoStart);
    });
    flush();
    QCOMPARE(m_settings->getHideFps(), !hideFps);
    QCOMPARE(m_settings->getAutoStart(), !autoStart);
    // Tracked first (notify, unsaved), then the value is put in place again with its signal.
    QCOMPARE(fps.count(), 2);
    // Two values changed with two signals apiece, but the saved mark flips once: the first tracked
    // change clears it and the second finds it cleared.
    QCOMPARE(start.count(), 2);
    QCOMPARE(saved.count(), 1);

    // The same value again: the tracked handler is silent, the second one still announces it.
    fps.clear();
    // The model's signal is emitted directly with the value the object already holds, so the count
    // shows what the object's handlers do without a change in the model.
    onLibrary([&] { emit SettingsModel::getInstance()->hideFpsChanged(!hideFps); });
    flush();
    QCOMPARE(fps.count(), 1);
}

void TestSettingsCore::directRequestsDoNotMarkUnsaved() {
    QSignalSpy dnd(m_settings.get(), &SettingsCore::dndChanged);
    QSignalSpy layout(m_settings.get(), &SettingsCore::conferenceLayoutChanged);
    // Picks an id different from the current one (0 gives 1, anything else gives 0), so the
    // request is a real change and the layout signal is due exactly once.
    const int next = m_settings->getConferenceLayout().value(QStringLiteral("id")).toInt() == 0 ? 1 : 0;
    // Emitting these signals is the request itself; the object's own value changes when the
    // model's answer comes back during flush.
    emit m_settings->lSetConferenceLayout(
        VorlaneEnums::conferenceLayoutToVariant(static_cast<VorlaneEnums::ConferenceLayout>(next)));
    emit m_settings->lEnableDnd(true);
    flush();
    QCOMPARE(m_settings->getConferenceLayout().value(QStringLiteral("id")).toInt(), next);
    QCOMPARE(layout.count(), 1);
    QVERIFY(m_settings->dndEnabled());
    QCOMPARE(dnd.count(), 1);
    QVERIFY(m_settings->getIsSaved());
    // Switched off again so that later cases do not run with do not disturb active.
    emit m_settings->lEnableDnd(false);
    flush();
}

void TestSettingsCore::saveWritesTheConfigurationFile() {
    m_settings->setVfsEnabled(true);
    m_settings->setCallForwardToAddress(QStringLiteral("sip:desk@example.org"));
    // Created after the edits, so it counts what save announces. Auto start is announced by a save
    // even though it was not edited here.
    QSignalSpy autoStart(m_settings.get(), &SettingsCore::autoStartChanged);
    m_settings->save();
    // The save crosses to the library thread and its result comes back as an event, so the mark
    // has to be waited for. The file is read after that, which shows the data was written by the
    // time the object calls itself saved.
    QTRY_VERIFY(m_settings->getIsSaved());
    QVERIFY(autoStart.count() >= 1);
    const QString text = configFileText();
    QVERIFY2(text.contains(QStringLiteral("vfs_enabled=1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("call_forward_to_address=sip:desk@example.org")), qPrintable(text));
    QVERIFY(popups().isEmpty());
}

void TestSettingsCore::saveKeepsTheCrashReporterValue() {
    // In the model, a change of the logs setting also announces the crash reporter value. Logs on
    // with the crash reporter off therefore shows whether a save keeps the user's false or lets
    // the logs setting override it.
    m_settings->setLogsEnabled(true);
    m_settings->setCrashReporterEnabled(false);
    m_settings->save();
    QTRY_VERIFY(m_settings->getIsSaved());
    flush();
    // Both start opposite to the expected result, so a read that did not happen would fail the
    // checks.
    bool logs = false, crash = true;
    onLibrary([&] {
        logs = SettingsModel::getInstance()->getLogsEnabled();
        crash = SettingsModel::getInstance()->getCrashReporterEnabled();
    });
    QVERIFY(logs);
    QVERIFY(!crash);
    QVERIFY(configFileText().contains(QStringLiteral("send_logs_to_crashlytics=0")));
}

void TestSettingsCore::failedSaveShowsTheNotice() {
    // A folder where the file should be: the configuration cannot be written.
    QVERIFY(QFile::remove(m_configPath));
    QVERIFY(QDir().mkdir(m_configPath));
    m_settings->setVfsEnabled(!m_settings->getVfsEnabled());
    m_settings->save();
    QTRY_COMPARE(popups().size(), 1);
    // Removed before the checks below, because a failing QCOMPARE leaves the function at once and
    // the folder would then block writes in later cases.
    QVERIFY(QDir().rmdir(m_configPath));
    const QVariantList popup = popups().first().toList();
    QCOMPARE(popup.value(0).toString(), kErrorTitle);
    QCOMPARE(popup.value(1).toString(),
             QStringLiteral("Could not save settings. Check the storage location and try again."));
    QCOMPARE(popup.value(2).toBool(), false);
    // After a failed write the edits still count as unsaved, so the user can try again.
    QVERIFY(!m_settings->getIsSaved());
}

void TestSettingsCore::missingRingtoneRefusesTheSave() {
    QTemporaryDir dir;
    const QString path = writeFile(dir.path(), QStringLiteral("gone.wav"), wav());
    m_settings->setRingtone(path);
    // The ringtone is chosen while its file exists and then marked as saved; the file vanishes
    // afterwards. The edit that prompts the save is an unrelated one.
    m_settings->setIsSaved(true);
    QVERIFY(QFile::remove(path));
    m_settings->setVfsEnabled(!m_settings->getVfsEnabled());
    const QString before = configFileText();
    m_settings->save();
    flush();
    // The whole save is refused, not just the ringtone: the unrelated edit has not reached the
    // file either. The flush before this gives a wrongly started write time to show.
    QCOMPARE(configFileText(), before);
    QCOMPARE(popups().size(), 1);
    QCOMPARE(popups().first().toList().value(1).toString(),
             QStringLiteral("The selected ringtone is unavailable. Choose another audio file before saving."));
    QVERIFY(!m_settings->getIsSaved());
    m_settings->setRingtone(QString());
}

void TestSettingsCore::undoRestoresTheModelValues() {
    const bool vfs = m_settings->getVfsEnabled();
    const QVariantMap encryption = m_settings->getMediaEncryption();
    const bool autoStart = m_settings->getAutoStart();
    m_settings->setVfsEnabled(!vfs);
    m_settings->setMediaEncryption(VorlaneEnums::mediaEncryptionToVariant(VorlaneEnums::MediaEncryption::Zrtp));
    // Created after the two edits above, so these counts belong to the undo alone.
    QSignalSpy vfsSpy(m_settings.get(), &SettingsCore::vfsEnabledChanged);
    QSignalSpy lists(m_settings.get(), &SettingsCore::conferenceLayoutsChanged);
    QSignalSpy autoStartSpy(m_settings.get(), &SettingsCore::autoStartChanged);
    // Silent when set; announced when undo brings the stored value back.
    m_settings->setAutoStart(!autoStart);
    QCOMPARE(autoStartSpy.count(), 0);
    m_settings->undo();
    flush();
    QCOMPARE(m_settings->getVfsEnabled(), vfs);
    QCOMPARE(m_settings->getMediaEncryption(), encryption);
    QCOMPARE(m_settings->getAutoStart(), autoStart);
    QCOMPARE(vfsSpy.count(), 1);
    QCOMPARE(lists.count(), 1);
    QCOMPARE(autoStartSpy.count(), 1);
    QVERIFY(!m_settings->getIsSaved());
}

void TestSettingsCore::reloadFollowsTheModel() {
    onLibrary([] {
        SettingsModel::getInstance()->setMediaEncryptionMandatory(false);
        auto core = CoreModel::getInstance()->getCore();
        // Set on the core itself, past the model's setters, so the object is brought up to date by
        // the reload below.
        core->setDefaultConferenceLayout(vorlane::Conference::Layout::ActiveSpeaker);
        core->setMediaEncryptionMandatory(true);
    });
    flush();
    // Called on the library thread although the object lives on this one; the values it reads
    // arrive here with the flush that follows.
    onLibrary([this] { m_settings->reloadSettings(); });
    flush();
    QCOMPARE(m_settings->getConferenceLayout().value(QStringLiteral("id")).toInt(), 1);
    QVERIFY(m_settings->getMediaEncryptionMandatory());
    QVERIFY(!m_settings->getIsSaved());
    onLibrary([] {
        auto core = CoreModel::getInstance()->getCore();
        core->setDefaultConferenceLayout(vorlane::Conference::Layout::Grid);
        core->setMediaEncryptionMandatory(false);
    });
}

void TestSettingsCore::defaultAccountDecidesAccountDevices() {
    QSignalSpy show(m_settings.get(), &SettingsCore::showAccountDevicesChanged);
    // No default domain and no default account: the empty domains are equal.
    onLibrary([] { CoreModel::getInstance()->getCore()->setDefaultAccount(nullptr); });
    flush();
    onLibrary([] {
        auto core = CoreModel::getInstance()->getCore();
        auto params = core->createAccountParams();
        // The account's domain, devices.example.org, differs from the empty default domain, so the
        // object must stop showing account devices. Removing the account makes both empty again
        // and they return.
        params->setIdentityAddress(vorlane::Factory::get()->createAddress("sip:alice@devices.example.org"));
        // Registration is off, so the case needs no server.
        params->enableRegister(false);
        auto account = core->createAccount(params);
        core->addAccount(account);
        core->setDefaultAccount(account);
    });
    QTRY_VERIFY(!m_settings->getShowAccountDevices());
    onLibrary([] {
        auto core = CoreModel::getInstance()->getCore();
        auto account = core->getDefaultAccount();
        core->removeAccount(account);
    });
    QTRY_VERIFY(m_settings->getShowAccountDevices());
    QVERIFY(show.count() >= 1);
}

void TestSettingsCore::logUploadEndsWithItsState() {
    // No upload server is configured at start: the library reports the upload as not delivered.
    QSignalSpy ended(m_settings.get(), &SettingsCore::logsUploadTerminated);
    m_settings->sendLogs();
    // QSignalSpy::wait sees signals sent after it starts, so this also requires sendLogs to return
    // before the upload's end is reported. The count then rules out a second report.
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().at(0).toBool(), false);
    QVERIFY(!ended.first().at(1).toString().isEmpty());
}

void TestSettingsCore::applicationStoreValues() {
    QSignalSpy tab(m_settings.get(), &SettingsCore::lastActiveTabIndexChanged);
    QSignalSpy first(m_settings.get(), &SettingsCore::firstLaunchChanged);
    // The index is already 1, so nothing is announced; moving to 3 is the first real change.
    m_settings->setLastActiveTabIndex(1);
    QCOMPARE(tab.count(), 0);
    m_settings->setLastActiveTabIndex(3);
    QCOMPARE(tab.count(), 1);
    QCOMPARE(m_settings->getLastActiveTabIndex(), 3);
    QVERIFY(m_settings->getFirstLaunch());
    m_settings->setFirstLaunch(false);
    QCOMPARE(first.count(), 1);
    QVERIFY(!m_settings->getFirstLaunch());
    // Read through a separate QSettings object, which shows that the value reached the
    // application's store, where false is kept as 0.
    QCOMPARE(QSettings().value(QStringLiteral("firstLaunch")).toInt(), 0);
    // The first launch value lives in QSettings, which init does not clear, so both values are put
    // back by hand.
    m_settings->setFirstLaunch(true);
    m_settings->setLastActiveTabIndex(1);
}

// Listing the cameras starts the media framework, and listing the sound cards loads the sound server's library and
// connects to it, so the start does without: the lists and the devices in use come when the call settings are shown,
// and they are not an edit.
void TestSettingsCore::devicesListedWhenCallSettingsShown() {
    QVERIFY(m_settings->getVideoDevices().isEmpty());
    QVERIFY(m_settings->getVideoDevice().isEmpty());
    QVERIFY(m_settings->getCaptureDevices().isEmpty());
    QVERIFY(m_settings->getPlaybackDevices().isEmpty());
    QVERIFY(m_settings->getRingerDevices().isEmpty());
    QVERIFY(m_settings->getCaptureDevice().isEmpty());
    m_settings->save();
    flush();
    QVERIFY2(!configFileText().contains(QStringLiteral("device=Synthetic")), qPrintable(configFileText()));

    m_settings->setIsSaved(true);
    m_settings->accessCallSettings();
    QTRY_VERIFY(!m_settings->getVideoDevices().isEmpty());
    flush();
    QVERIFY(m_settings->getVideoDevices().contains(m_settings->getVideoDevice()));
    QCOMPARE(m_settings->getCaptureDevices().size(), 2);
    QCOMPARE(m_settings->getPlaybackDevices().size(), 1);
    QCOMPARE(m_settings->getRingerDevices().size(), 1);
    QVERIFY(m_settings->getCaptureDevices().contains(m_settings->getCaptureDevice()));
    QCOMPARE(m_settings->getPlaybackDevice().value(QStringLiteral("id")), QStringLiteral("settings-speaker"));
    QCOMPARE(m_settings->getRingerDevice().value(QStringLiteral("id")), QStringLiteral("settings-speaker"));
    QCOMPARE(m_settings->getVideoDeviceIndex(), m_settings->getVideoDevices().indexOf(m_settings->getVideoDevice()));
    QVERIFY(m_settings->getIsSaved());

    // Listed, an undo restores the camera in use.
    const QString inUse = m_settings->getVideoDevice();
    m_settings->setVideoDevice(QStringLiteral("Synthetic: elsewhere"));
    QVERIFY(!m_settings->getIsSaved());
    m_settings->undo();
    QTRY_COMPARE(m_settings->getVideoDevice(), inUse);
    // And the sound cards.
    const QVariantMap microphone = m_settings->getCaptureDevice();
    const QVariantList microphones = m_settings->getCaptureDevices();
    m_settings->setCaptureDevice(microphones.at(microphones.indexOf(microphone) == 0 ? 1 : 0).toMap());
    QVERIFY(!m_settings->getIsSaved());
    m_settings->undo();
    QTRY_COMPARE(m_settings->getCaptureDevice().value(QStringLiteral("id")), microphone.value(QStringLiteral("id")));
    QCOMPARE(m_settings->getCaptureDevices().size(), 2);
    m_settings->closeCallSettings();
    flush();
}

void TestSettingsCore::captureDeviceRequestAndRefusal() {
    m_settings->accessCallSettings();
    // Searches the current list on each call, because the list may still be filling after
    // accessCallSettings. An empty map means the device is not listed yet.
    const auto micB = [this] {
        for (const QVariant &device : m_settings->getCaptureDevices())
            if (device.toMap().value(QStringLiteral("id")) == QStringLiteral("settings-mic-b"))
                return device.toMap();
        return QVariantMap();
    };
    QTRY_VERIFY(!micB().isEmpty());
    flush();
    // Marked after the flush, so late answers from opening the call settings cannot disturb the
    // checks on the mark.
    m_settings->setIsSaved(true);

    // Applied at once by the model; the object follows its answer and stays saved.
    emit m_settings->lSetCaptureDevice(micB());
    flush();
    QCOMPARE(m_settings->getCaptureDevice().value(QStringLiteral("id")).toString(), QStringLiteral("settings-mic-b"));
    QVERIFY(m_settings->getIsSaved());

    // A device that no longer exists: the device in use comes back, announced, with the model's text.
    QSignalSpy changed(m_settings.get(), &SettingsCore::captureDeviceChanged);
    emit m_settings->lSetCaptureDevice({{QStringLiteral("id"), QStringLiteral("unplugged-mic")}});
    flush();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_settings->getCaptureDevice().value(QStringLiteral("id")).toString(), QStringLiteral("settings-mic-b"));
    QVERIFY(m_settings->getIsSaved());
    QCOMPARE(popups().size(), 1);
    const QVariantList popup = popups().first().toList();
    QCOMPARE(popup.value(0).toString(), kErrorTitle);
    QVERIFY2(popup.value(1).toString().contains(QStringLiteral("unplugged-mic")),
             qPrintable(popup.value(1).toString()));
    QCOMPARE(popup.value(2).toBool(), false);

    // The next changed device is the user's edit again.
    m_settings->setCaptureDevice({{QStringLiteral("id"), QStringLiteral("settings-mic-a")}});
    QVERIFY(!m_settings->getIsSaved());
    m_settings->closeCallSettings();
    flush();
}

void TestSettingsCore::importRingtone_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("error");
    // A four-byte mark the import must recognise as MKV, followed by filler.
    const QByteArray mkv = QByteArray::fromHex("1a45dfa3") + QByteArray(16, 'm');
    const QString wrongContent = QStringLiteral("This is not a valid WAV or MKV file. Choose another audio file.");
    const QString wrongSize = QStringLiteral("Choose a nonempty audio file smaller than 20 MB.");
    // Name and content are acceptable here, so the refusal rests on the address alone.
    QTest::newRow("remote address") << "ring.wav" << wav() << true
                                    << QStringLiteral("Choose an audio file from your computer.");
    QTest::newRow("mp3 suffix") << "ring.mp3" << wav() << false << QStringLiteral("Choose a WAV or MKV audio file.");
    QTest::newRow("capital suffix") << "ring.WAV" << wav() << false << QString();
    QTest::newRow("mkv") << "ring.mkv" << mkv << false << QString();
    QTest::newRow("empty file") << "ring.wav" << QByteArray() << false << wrongSize;
    // wav adds 16 bytes to its argument, so this file is 20971521 bytes, one more than 20 * 1024 *
    // 1024. The next row is exactly 20971520 bytes and is accepted.
    QTest::newRow("one byte over the limit") << "ring.wav" << wav(20971520 - 16 + 1) << false << wrongSize;
    QTest::newRow("exactly the limit") << "ring.wav" << wav(20971520 - 16) << false << QString();
    // Both formats are accepted on their own, but the content has to agree with the suffix. The
    // last row checks the opposite mix.
    QTest::newRow("mkv header in a wav") << "ring.wav" << mkv << false << wrongContent;
    // The length of 16 is given because the literal contains zero bytes; without it the array
    // would end after RIFF.
    QTest::newRow("riff without wave") << "ring.wav" << QByteArray("RIFF\0\0\0\0AVI LIST", 16) << false << wrongContent;
    QTest::newRow("wav named mkv") << "ring.mkv" << wav() << false << wrongContent;
}

void TestSettingsCore::importRingtone() {
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(bool, remote);
    QFETCH(QString, error);
    QTemporaryDir source, store;
    const QString path = writeFile(source.path(), name, data);
    QVERIFY(!path.isEmpty());
    const QUrl url = remote ? QUrl(QStringLiteral("https://example.org/") + name) : QUrl::fromLocalFile(path);
    const auto [copy, text] = SettingsCore::importRingtoneFile(url, store.path());
    QCOMPARE(text, error);
    if (error.isEmpty()) {
        // The copy is stored as digest/name, with the SHA-256 of the content in lowercase hex as
        // the folder. Equal content maps to the same path, and equal names with different content
        // stay apart.
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
        QCOMPARE(copy, QDir(store.path()).filePath(digest + QLatin1Char('/') + name));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), data);
    } else {
        QVERIFY(copy.isEmpty());
        // A refused import must leave no partial copy behind.
        QCOMPARE(filesIn(store.path()), 0);
    }
}

void TestSettingsCore::importSameFileTwiceWritesOnce() {
    QTemporaryDir source;
    const QString path = writeFile(source.path(), QStringLiteral("bell.wav"), wav());
    QCOMPARE(m_settings->importRingtone(QUrl::fromLocalFile(path)), QString());
    const QString copy = m_settings->getRingtonePath();
    QVERIFY(copy.startsWith(SettingsCore::getRingtoneStorePath()));
    QCOMPARE(m_settings->getRingtoneName(), QStringLiteral("bell.wav"));
    QVERIFY(!m_settings->getIsSaved());
    // An old time on the copy shows whether it is written again.
    const QDateTime written = QDateTime::currentDateTime().addDays(-1);
    {
        // setFileTime needs an open file, and ReadWrite keeps the content where WriteOnly would
        // empty it. The inner block closes the file before the second import.
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    m_settings->setIsSaved(true);
    QSignalSpy ringtone(m_settings.get(), &SettingsCore::ringtoneChanged);
    QCOMPARE(m_settings->importRingtone(QUrl::fromLocalFile(path)), QString());
    QCOMPARE(m_settings->getRingtonePath(), copy);
    // The second import arrives at the path already selected, so it is not a change: no signal,
    // and the saved mark stays.
    QCOMPARE(ringtone.count(), 0);
    QVERIFY(m_settings->getIsSaved());
    QCOMPARE(QFileInfo(copy).lastModified(), written);
    QCOMPARE(filesIn(QFileInfo(copy).absolutePath()), 1);
    m_settings->setRingtone(QString());
}

// QML reads the presets element by element: reads share one list until the ringtone changes.
void TestSettingsCore::presetsKeptBetweenReads() {
    QTemporaryDir source;
    // With no presets, value(0) is an invalid variant and the name comes out empty, so the lambda
    // also works on an empty list.
    const auto firstName = [this] {
        return m_settings->getRingtonePresets().value(0).toMap().value(QStringLiteral("name")).toString();
    };
    m_settings->setRingtone(writeFile(source.path(), QStringLiteral("own.wav"), wav(3)));
    const QVariantList presets = m_settings->getRingtonePresets();
    // isSharedWith compares the underlying storage, not the elements, so a list rebuilt with equal
    // content would fail here.
    QVERIFY(presets.isSharedWith(m_settings->getRingtonePresets()));
    QCOMPARE(firstName(), QStringLiteral("own.wav (custom)"));
    // A new ringtone must drop the kept list, or the first entry would still name own.wav.
    m_settings->setRingtone(writeFile(source.path(), QStringLiteral("other.wav"), wav(4)));
    QCOMPARE(firstName(), QStringLiteral("other.wav (custom)"));
    m_settings->setRingtone(QString());
    QVERIFY(!firstName().endsWith(QStringLiteral("(custom)")));
}

void TestSettingsCore::sameNameDifferentContentKeepsBoth() {
    QTemporaryDir first, second, store;
    // Same name, but 24 bytes here and 25 in the other file, so the digests and the store folders
    // differ.
    const QString a = writeFile(first.path(), QStringLiteral("ring.wav"), wav(8));
    const QString b = writeFile(second.path(), QStringLiteral("ring.wav"), wav(9));
    const auto one = SettingsCore::importRingtoneFile(QUrl::fromLocalFile(a), store.path());
    const auto two = SettingsCore::importRingtoneFile(QUrl::fromLocalFile(b), store.path());
    QVERIFY(one.second.isEmpty() && two.second.isEmpty());
    QVERIFY(one.first != two.first);
    QCOMPARE(filesIn(store.path()), 2);
}

void TestSettingsCore::presets_data() {
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("current"); // "preset" (the preset file), "copy" (a copy elsewhere), or a name
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("selected");
    // presets fills %1 and %2 with the digests of a.wav and b.wav. The third entry points to no
    // file and the fourth has an empty name; both are left out, so the expected list is Alpha and
    // Beta.
    const QString two = QStringLiteral(R"([{"path": "tolvar/ringtones/a.wav", "name": "Alpha", "sha256": "%1"},
                                          {"path": "tolvar/ringtones/b.wav", "name": "Beta", "sha256": "%2"},
                                          {"path": "tolvar/ringtones/missing.wav", "name": "Gone"},
                                          {"path": "tolvar/ringtones/a.wav", "name": ""}])");
    QTest::newRow("no catalogue, no ringtone") << QString() << QString() << QStringList() << -1;
    QTest::newRow("no catalogue, own ringtone")
        << QString() << QStringLiteral("mine.wav") << QStringList{QStringLiteral("mine.wav (custom)")} << 0;
    // A catalogue that cannot be parsed gives the same list as no catalogue: just the user's own
    // ringtone.
    QTest::newRow("broken catalogue") << QStringLiteral("{not json") << QStringLiteral("mine.wav")
                                      << QStringList{QStringLiteral("mine.wav (custom)")} << 0;
    QTest::newRow("by path") << two << QStringLiteral("preset")
                             << QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")} << 1;
    QTest::newRow("by digest") << two << QStringLiteral("copy")
                               << QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")} << 1;
    // Digests are compared as text and the computed one is lowercase. Without a match, b.wav
    // counts as the user's own ringtone, goes in front as custom and is selected at index 0, which
    // moves Alpha to 1 and Beta to 2.
    QTest::newRow("uppercase digest never matches")
        << two << QStringLiteral("copy-upper")
        << QStringList{QStringLiteral("b.wav (custom)"), QStringLiteral("Alpha"), QStringLiteral("Beta")} << 0;
    QTest::newRow("same digest twice selects the first")
        << QStringLiteral(R"([{"path": "tolvar/ringtones/b.wav", "name": "One", "sha256": "%2"},
                               {"path": "tolvar/ringtones/b.wav", "name": "Two", "sha256": "%2"}])")
        << QStringLiteral("copy") << QStringList{QStringLiteral("One"), QStringLiteral("Two")} << 0;
}

void TestSettingsCore::presets() {
    QFETCH(QString, catalogue);
    QFETCH(QString, current);
    QFETCH(QStringList, names);
    QFETCH(int, selected);
    QTemporaryDir package, elsewhere;
    QVERIFY(QDir(package.path()).mkpath(QStringLiteral("tolvar/ringtones")));
    const QString presetFolder = package.filePath(QStringLiteral("tolvar/ringtones"));
    // 20 and 21 bytes, so the two presets have different digests.
    const QByteArray a = wav(4), b = wav(5);
    writeFile(presetFolder, QStringLiteral("a.wav"), a);
    const QString presetB = writeFile(presetFolder, QStringLiteral("b.wav"), b);
    const auto digest = [](const QByteArray &data) {
        return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    };
    QString text = catalogue;
    if (current == QStringLiteral("copy-upper"))
        text = text.arg(digest(a), digest(b).toUpper());
    else if (!text.isEmpty() && text.startsWith(QLatin1Char('[')))
        text = text.contains(QStringLiteral("%1")) ? text.arg(digest(a), digest(b)) : text.arg(digest(b));
    if (!text.isEmpty())
        writeFile(presetFolder, QStringLiteral("catalog.json"), text.toUtf8());

    QString currentPath;
    // The preset's own file can match by path. A copy has the same bytes in another folder, so it
    // has to match by digest. A plain name gets content that differs from both presets.
    if (current == QStringLiteral("preset"))
        currentPath = presetB;
    else if (current.startsWith(QStringLiteral("copy")))
        currentPath = writeFile(elsewhere.path(), QStringLiteral("b.wav"), b);
    else if (!current.isEmpty())
        currentPath = writeFile(elsewhere.path(), current, wav(7));

    const QVariantList list = SettingsCore::loadRingtonePresets(package.path(), currentPath);
    QStringList gotNames;
    int gotSelected = -1, selectedCount = 0;
    for (int i = 0; i < list.size(); ++i) {
        const QVariantMap entry = list.at(i).toMap();
        gotNames << entry.value(QStringLiteral("name")).toString();
        QVERIFY(entry.value(QStringLiteral("source")).toUrl().isLocalFile());
        if (entry.value(QStringLiteral("selected")).toBool()) {
            // Holds the last marked entry, so the count is needed as well to notice two entries
            // marked at once.
            gotSelected = i;
            ++selectedCount;
        }
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotSelected, selected);
    QVERIFY(selectedCount <= 1);
}

int main(int argc, char **argv) {
    // Runs before the application object exists, so that nothing has looked up the user's folders
    // yet. Without an isolated home the tests do not start.
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment environment;
    // The application gets the program name alone, while the full command line goes to the test
    // runner. Both variables are locals of main declared before app, so they outlive it.
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    App app(appArgc, appArgv);
    // Declared after app and so destroyed before it; the QML engine, a child of this object, goes
    // with it.
    TestSettingsCore test;
    const int result = TestRunner::exec(&test, argc, argv);
    // Ends the library thread's event loop and waits for the thread to finish before the objects
    // in main are destroyed. It has to follow the tests, since onLibrary would block without a
    // running loop on that thread.
    app.getLibraryThread()->exit(0);
    app.getLibraryThread()->wait();
    return result;
}

#include "tst_SettingsCore.moc"
