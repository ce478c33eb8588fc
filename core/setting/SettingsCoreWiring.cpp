// The link between the settings object (UI thread) and the settings model (library thread):
// change signals, requests, actions, save, undo and reload.
#include "core/setting/SettingsCore.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include "framework/base/SharedDeletion.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>

namespace {
// Null while no application object exists; reloadSettings then leaves its object on the thread
// that made it.
QThread *uiThread() {
    QCoreApplication *app = QCoreApplication::instance();
    return app ? app->thread() : nullptr;
}

// Meetings need a default account with an audio/video conference factory.
bool computeDisableMeetings(const SettingsModel *model) {
    // The stored flag decides first. Otherwise a null at one step is handed down to the next, so a
    // missing core model, core, default account or factory address each ends in "disabled".
    if (model->getDisableMeetingsFeature())
        return true;
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    auto account = core ? core->getDefaultAccount() : nullptr;
    auto params = account ? account->getParams() : nullptr;
    return !params || !params->getAudioVideoConferenceFactoryAddress();
}
} // namespace

// Builds the link on the library thread. Model changes are received there and posted to the UI
// thread with runOnCoreSide; requests of this object go the other way with runOnModelSide. The
// connection must be stored before followCoreModel reads it, and save, undo, reload and the
// actions do nothing while it is null. Without a model the method returns before anything is
// connected.
void SettingsCore::setSelf(QSharedPointer<SettingsCore> me) {
    checkLibraryThread(nameOfClass());
    auto model = SettingsModel::getInstance();
    if (!model)
        return;
    m_settingsConnection = SettingsLink::create(me, model);
    const QSharedPointer<SettingsLink> link = m_settingsConnection;
    // The handlers capture this plain pointer and not the shared one, so the connections do not
    // own the model.
    SettingsModel *modelObject = model.get();
    followModelValues(link, modelObject);
    followModelRules(link, modelObject);
    wireRequests(link, modelObject);
    followCoreModel(me);
}

void SettingsCore::followModelValues(const QSharedPointer<SettingsLink> &link, SettingsModel *modelObject) {
    // Posts a change of the model to the object.
    const auto onCore = [link](std::function<void()> update) { link->runOnCoreSide(std::move(update)); };
    // --- Model changes (library thread to UI thread) ---------------------------------------------
#define TOLVAR_FOLLOW_SETTER(ModelSignal, Type, Setter)                                                                \
    link->connectModelSignal(&SettingsModel::ModelSignal,                                                              \
                             [this, onCore](Type value) { onCore([this, value] { Setter(value); }); });
    TOLVAR_FOLLOW_SETTER(callForwardToAddressChanged, QString, setCallForwardToAddress)
    TOLVAR_FOLLOW_SETTER(createEndToEndEncryptedMeetingsAndGroupCallsChanged, bool,
                         setCreateEndToEndEncryptedMeetingsAndGroupCalls)
    // The sound cards are first listed when the call settings are shown: the devices in use that come with the list
    // are not an edit of the page.
#define TOLVAR_FOLLOW_DEVICE(ModelSignal, member, Notify, Setter)                                                      \
    link->connectModelSignal(&SettingsModel::ModelSignal, [this, onCore](QVariantMap value) {                          \
        onCore([this, value] {                                                                                         \
            if (!member.value(QStringLiteral("id")).toString().isEmpty())                                              \
                Setter(value);                                                                                         \
            else if (assign(member, value))                                                                            \
                emit Notify(value);                                                                                    \
        });                                                                                                            \
    });
    TOLVAR_FOLLOW_DEVICE(captureDeviceChanged, m_captureDevice, captureDeviceChanged, setCaptureDevice)
    TOLVAR_FOLLOW_DEVICE(playbackDeviceChanged, m_playbackDevice, playbackDeviceChanged, setPlaybackDevice)
    TOLVAR_FOLLOW_DEVICE(ringerDeviceChanged, m_ringerDevice, ringerDeviceChanged, setRingerDevice)
#undef TOLVAR_FOLLOW_DEVICE
    TOLVAR_FOLLOW_SETTER(ringtoneChanged, QString, setRingtone)
    TOLVAR_FOLLOW_SETTER(videoDeviceChanged, QString, setVideoDevice)
    // The cameras are first listed when the call settings are shown: the camera in use that comes with the list is
    // not an edit of the page.
    link->connectModelSignal(&SettingsModel::videoDevicesChanged, [this, onCore, modelObject](QStringList devices) {
        const QString current = modelObject->getVideoDevice();
        onCore([this, devices, current] {
            setVideoDevices(devices);
            if (m_videoDevice.isEmpty() && assign(m_videoDevice, current))
                emit videoDeviceChanged();
        });
    });

    // Values the model overwrites, changed or not.
#define TOLVAR_FOLLOW_OVERWRITE(ModelSignal, Type, member, Notify)                                                     \
    link->connectModelSignal(&SettingsModel::ModelSignal, [this, onCore](Type value) {                                 \
        onCore([this, value] {                                                                                         \
            member = value;                                                                                            \
            emit Notify();                                                                                             \
        });                                                                                                            \
    });
    TOLVAR_FOLLOW_OVERWRITE(shortcutCountChanged, int, m_shortcutCount, shortcutCountChanged)
    TOLVAR_FOLLOW_OVERWRITE(shortcutsChanged, QVariantList, m_shortcuts, shortcutsChanged)
    // The switches of the object's own setters, as their column says.
#define TOLVAR_FOLLOW_Setter(name, Name) TOLVAR_FOLLOW_SETTER(name##Changed, bool, set##Name)
#define TOLVAR_FOLLOW_Overwrite(name, Name) TOLVAR_FOLLOW_OVERWRITE(name##Changed, bool, m_##name, name##Changed)
#define TOLVAR_FOLLOW_Rule(name, Name)
#define TOLVAR_FOLLOW_TRACKED(name, Name, start, follow) TOLVAR_FOLLOW_##follow(name, Name)
    TOLVAR_TRACKED_SETTINGS(TOLVAR_FOLLOW_TRACKED)
#undef TOLVAR_FOLLOW_TRACKED
#undef TOLVAR_FOLLOW_Rule
#undef TOLVAR_FOLLOW_Overwrite
#undef TOLVAR_FOLLOW_Setter
#undef TOLVAR_FOLLOW_OVERWRITE
#undef TOLVAR_FOLLOW_SETTER
    // Device lists and the test state travel with their value.
#define TOLVAR_FOLLOW_WITH_VALUE(ModelSignal, Type, member, Notify, overwrite)                                         \
    link->connectModelSignal(&SettingsModel::ModelSignal, [this, onCore](Type value) {                                 \
        onCore([this, value] {                                                                                         \
            if (overwrite) {                                                                                           \
                member = value;                                                                                        \
                emit Notify(value);                                                                                    \
            } else if (assign(member, value)) {                                                                        \
                emit Notify(value);                                                                                    \
            }                                                                                                          \
        });                                                                                                            \
    });
    TOLVAR_FOLLOW_WITH_VALUE(captureGraphRunningChanged, bool, m_captureGraphRunning, captureGraphRunningChanged, true)
    TOLVAR_FOLLOW_WITH_VALUE(captureDevicesChanged, QVariantList, m_captureDevices, captureDevicesChanged, true)
    TOLVAR_FOLLOW_WITH_VALUE(playbackDevicesChanged, QVariantList, m_playbackDevices, playbackDevicesChanged, true)
    TOLVAR_FOLLOW_WITH_VALUE(ringerDevicesChanged, QVariantList, m_ringerDevices, ringerDevicesChanged, true)
    TOLVAR_FOLLOW_WITH_VALUE(playbackGainChanged, float, m_playbackGain, playbackGainChanged, false)
    TOLVAR_FOLLOW_WITH_VALUE(captureGainChanged, float, m_captureGain, captureGainChanged, false)
#undef TOLVAR_FOLLOW_WITH_VALUE
    link->connectModelSignal(&SettingsModel::micVolumeChanged, [this, onCore](float volume) {
        onCore([this, volume] { emit micVolumeChanged(volume); });
    });
    // A refused microphone: back to the device in use, with the model's text.
    link->connectModelSignal(&SettingsModel::setCaptureDeviceFailed, [this, onCore, modelObject](QString error) {
        const QVariantMap device = modelObject->getCaptureDevice();
        onCore([this, device, error] {
            m_updatingWithoutSaving = true;
            setCaptureDevice(device, true);
            showError(error);
        });
    });
}

// Holds the settings that need more than a plain copy: a second handler, a second member, or a
// value that has to be read or computed on the library thread before it is posted.
void SettingsCore::followModelRules(const QSharedPointer<SettingsLink> &link, SettingsModel *modelObject) {
    // Posts a change of the model to the object.
    const auto onCore = [link](std::function<void()> update) { link->runOnCoreSide(std::move(update)); };
    // Two handlers each: the first applies the rule, the second leaves the model's value in place.
    link->connectModelSignal(&SettingsModel::hideFpsChanged,
                             [this, onCore](bool value) { onCore([this, value] { setHideFps(value); }); });
    // Writes the model's value over whatever the setter left in the member, and announces it
    // without comparing.
    link->connectModelSignal(&SettingsModel::hideFpsChanged, [this, onCore](bool value) {
        onCore([this, value] {
            m_hideFps = value;
            emit hideFpsChanged();
        });
    });
    // With m_autoStart false and a true from the model, this handler stores it, marks the page
    // unsaved and emits; the next handler then emits a second time. If the member was already
    // true, this one returns early and just the next one emits. Listeners must therefore tolerate
    // a repeated signal.
    link->connectModelSignal(&SettingsModel::autoStartChanged, [this, onCore](bool value) {
        onCore([this, value] {
            if (!assign(m_autoStart, value))
                return;
            markUnsaved();
            emit autoStartChanged();
        });
    });
    link->connectModelSignal(&SettingsModel::autoStartChanged, [this, onCore](bool value) {
        onCore([this, value] {
            m_autoStart = value;
            emit autoStartChanged();
        });
    });
    link->connectModelSignal(&SettingsModel::downloadFolderChanged,
                             [this, onCore](QString folder) { onCore([this, folder] { setDownloadFolder(folder); }); });
    // Comes after the setter call, so the folder that stays is the one the model reported,
    // whatever the setter made of it.
    link->connectModelSignal(&SettingsModel::downloadFolderChanged, [this, onCore](QString folder) {
        onCore([this, folder] {
            m_downloadFolder = folder;
            emit downloadFolderChanged();
        });
    });

    // One model signal feeds two members: the switch of the page goes through its setter, while
    // the active state is compared and announced directly, without a mark for unsaved changes.
    link->connectModelSignal(&SettingsModel::autoAnswerEnabledChanged, [this, onCore](bool value) {
        onCore([this, value] {
            setAutoAnswerEnabled(value);
            if (assign(m_autoAnswerActive, value))
                emit autoAnswerActiveChanged();
        });
    });
    link->connectModelSignal(&SettingsModel::logsEnabledChanged, [this, onCore](bool status) {
        onCore([this, status] {
            setCrashReporterEnabled(status);
            setLogsEnabled(status);
        });
    });
    // Do not disturb bypasses the page's save state: lEnableDnd sends it straight to the model and
    // the answer is stored here, so no unsaved mark is set.
    link->connectModelSignal(&SettingsModel::dndChanged, [this, onCore](bool value) {
        onCore([this, value] {
            if (assign(m_dnd, value))
                emit dndChanged();
        });
    });
    link->connectModelSignal(&SettingsModel::cardDAVMinCharResearchChanged, [this, onCore](int min) {
        onCore([this, min] {
            if (assign(m_cardDAVMinCharForResearch, min))
                emit cardDAVMinCharForResearchChanged(min);
        });
    });
    // The signal's own value is not enough, because the default account also has a say. The result
    // is computed here, on the library thread, where the core and its account are read.
    link->connectModelSignal(&SettingsModel::disableMeetingsFeatureChanged, [this, onCore, modelObject] {
        const bool disable = computeDisableMeetings(modelObject);
        onCore([this, disable] { setDisableMeetingsFeature(disable); });
    });
    link->connectModelSignal(&SettingsModel::conferenceLayoutChanged, [this, onCore, modelObject] {
        // Crosses the threads as a plain number; the variant for the page is built from it on the
        // UI side.
        const int layout = static_cast<int>(modelObject->getDefaultConferenceLayout());
        onCore([this, layout] {
            setConferenceLayout(
                VorlaneEnums::conferenceLayoutToVariant(static_cast<VorlaneEnums::ConferenceLayout>(layout)));
        });
    });
    link->connectModelSignal(&SettingsModel::mediaEncryptionChanged, [this, onCore, modelObject] {
        // The library's enum is carried over by number, so both enums must keep the same values.
        // The variant is built before the post, since it needs the model's getter.
        const QVariantMap encryption = VorlaneEnums::mediaEncryptionToVariant(
            static_cast<VorlaneEnums::MediaEncryption>(static_cast<int>(modelObject->getDefaultMediaEncryption())));
        onCore([this, encryption] { setMediaEncryption(encryption); });
    });
    link->connectModelSignal(&SettingsModel::mediaEncryptionMandatoryChanged, [this, onCore, modelObject] {
        const bool mandatory = modelObject->getMediaEncryptionMandatory();
        onCore([this, mandatory] { setMediaEncryptionMandatory(mandatory); });
    });
}

// Connects the signals by which the page asks for something. The write-through table also connects
// the way back, while the direct requests rely on the handlers of the two follow methods for their
// answer.
void SettingsCore::wireRequests(const QSharedPointer<SettingsLink> &link, SettingsModel *modelObject) {
    // Posts a change of the model to the object.
    const auto onCore = [link](std::function<void()> update) { link->runOnCoreSide(std::move(update)); };
    // --- Write-through values: request to the model, answer back as copy --------------------------
#define TOLVAR_WRITE_THROUGH(Type, name, Name, section, key, storage, def, setter, core)                               \
    TOLVAR_SETTING_WIRED_##core(link->connectModelSignal(&SettingsModel::name##Changed,                                \
                                                         [this, onCore](Type value) {                                  \
                                                             onCore([this, value] {                                    \
                                                                 if (assign(m_##name, value))                          \
                                                                     emit name##Changed();                             \
                                                             });                                                       \
                                                         });                                                           \
                                link->connectCoreSignal(&SettingsCore::set##Name, [link, modelObject](Type value) {    \
                                    link->runOnModelSide([modelObject, value] { modelObject->set##Name(value); });     \
                                });)
    // For a wired entry, emitting its set signal posts the value to the model's setter. The member
    // does not change at that moment: it is assigned when the model's change signal comes back,
    // and the object's own signal follows if the value differs. Code that reads the member right
    // after the request still sees the old value. The core column of the table decides which
    // entries are wired.
    TOLVAR_SETTING_KEYS(TOLVAR_WRITE_THROUGH)
#undef TOLVAR_WRITE_THROUGH

    // --- Direct requests ----------------------------------------------------------------------
    // The flag is set on the emitting (UI) thread before the post, so it is ahead of the model's answer.
    link->connectCoreSignal(&SettingsCore::lSetConferenceLayout, [this, link, modelObject](QVariantMap layout) {
        // The page's layout is a map whose "id" holds the number; a map without one gives 0.
        // conferenceLayoutForLibrary turns the page's layout into one that can be handed to the
        // library.
        const auto value = VorlaneEnums::conferenceLayoutForLibrary(
            static_cast<VorlaneEnums::ConferenceLayout>(layout.value(QStringLiteral("id")).toInt()));
        m_updatingWithoutSaving = true;
        link->runOnModelSide([modelObject, value] {
            modelObject->setDefaultConferenceLayout(static_cast<vorlane::Conference::Layout>(static_cast<int>(value)));
        });
    });
    // `absorbed`: the answer comes back through a setter that marks unsaved, which the flag turns off once. The gains
    // come back as plain values: a flag set for them would swallow the next edit of the page.
#define TOLVAR_DIRECT_REQUEST(Signal, Type, ModelSetter, absorbed)                                                     \
    link->connectCoreSignal(&SettingsCore::Signal, [this, link, modelObject](Type value) {                             \
        if (absorbed)                                                                                                  \
            m_updatingWithoutSaving = true;                                                                            \
        link->runOnModelSide([modelObject, value] { modelObject->ModelSetter(value); });                               \
    });
    // The last column has to agree with how the answer is followed. The three devices return
    // through setters, so they raise the flag. The two gains return through an assignment that
    // neither marks unsaved nor takes the flag down, so they must not raise it. A new line here
    // needs the same check.
    TOLVAR_DIRECT_REQUEST(lSetCaptureDevice, QVariantMap, setCaptureDevice, true)
    TOLVAR_DIRECT_REQUEST(lSetPlaybackDevice, QVariantMap, setPlaybackDevice, true)
    TOLVAR_DIRECT_REQUEST(lSetPlaybackGain, float, setPlaybackGain, false)
    TOLVAR_DIRECT_REQUEST(lSetCaptureGain, float, setCaptureGain, false)
    TOLVAR_DIRECT_REQUEST(lSetVideoDevice, QString, setVideoDevice, true)
#undef TOLVAR_DIRECT_REQUEST
    link->connectCoreSignal(&SettingsCore::lEnableDnd, [link, modelObject](bool value) {
        // No flag is raised, since the answer is assigned directly and does not touch the save
        // state.
        link->runOnModelSide([modelObject, value] { modelObject->enableDnd(value); });
    });
}

// Listens to a second model, CoreModel, through a link of its own, yet posts its results through
// the settings link. It must therefore run after setSelf has stored m_settingsConnection.
void SettingsCore::followCoreModel(const QSharedPointer<SettingsCore> &me) {
    const QSharedPointer<SettingsLink> link = m_settingsConnection;
    // Posts a change of the model to the object.
    const auto onCore = [link](std::function<void()> update) { link->runOnCoreSide(std::move(update)); };
    // --- Core model: log upload and default account ----------------------------------------------
    auto coreModel = CoreModel::getInstance();
    // The settings themselves stay connected without a core model; what is lacking then is the log
    // upload result and the follow-up of the default account.
    if (!coreModel)
        return;
    auto coreLink = SafeConnection<SettingsCore, CoreModel>::create(me, coreModel);
    coreLink->connectModelSignal(&CoreModel::logCollectionUploadStateChanged,
                                 [this, onCore](const std::shared_ptr<vorlane::Core> &,
                                                vorlane::Core::LogCollectionUploadState state,
                                                const std::string &info) {
                                     // Converted on the library thread, so the posted part owns
                                     // its text and does not refer to the library's string.
                                     const QString text = Utils::fromCoreString(info);
                                     onCore([this, state, text] {
                                         // Two states end an upload and are reported, as true or
                                         // false. In any other state nothing is emitted, so a view
                                         // waits until one of these two arrives.
                                         if (state == vorlane::Core::LogCollectionUploadState::Delivered)
                                             emit logsUploadTerminated(true, text);
                                         else if (state == vorlane::Core::LogCollectionUploadState::NotDelivered)
                                             emit logsUploadTerminated(false, text);
                                     });
                                 });
    coreLink->connectModelSignal(
        &CoreModel::defaultAccountChanged,
        [this, onCore](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &account) {
            // No account, or one without parameters, gives an empty domain. That hides the account
            // devices unless m_defaultDomain is empty as well.
            auto params = account ? account->getParams() : nullptr;
            const QString domain = params ? Utils::fromCoreString(params->getDomain()) : QString();
            // The comparison is made on the UI thread because reloadSettings writes
            // m_defaultDomain there; comparing before the post would read it from the wrong
            // thread.
            onCore([this, domain] { setShowAccountDevices(domain == m_defaultDomain); });
        });
}

// --- Actions ---------------------------------------------------------------------------------------

void SettingsCore::accessCallSettings() {
    if (m_settingsConnection)
        m_settingsConnection->runOnModelSide([] {
            if (auto model = SettingsModel::getInstance())
                model->accessCallSettings();
        });
}

void SettingsCore::closeCallSettings() {
    if (m_settingsConnection)
        m_settingsConnection->runOnModelSide([] {
            if (auto model = SettingsModel::getInstance())
                model->closeCallSettings();
        });
}

void SettingsCore::startEchoCancellerCalibration() {
    if (m_settingsConnection)
        m_settingsConnection->runOnModelSide([] {
            if (auto model = SettingsModel::getInstance())
                model->startEchoCancellerCalibration();
        });
}

// The returned volume is dropped. The page hears of a volume through the model's micVolumeChanged,
// which followModelValues passes on.
void SettingsCore::updateMicVolume() {
    if (m_settingsConnection)
        m_settingsConnection->runOnModelSide([] {
            if (auto model = SettingsModel::getInstance())
                (void)model->getMicVolume();
        });
}

void SettingsCore::cleanLogs() {
    if (m_settingsConnection)
        m_settingsConnection->runOnModelSide([] {
            if (auto model = SettingsModel::getInstance())
                model->cleanLogs();
        });
}

// Returns before the upload has ended; the outcome is announced by logsUploadTerminated, which
// followCoreModel emits from the upload state.
void SettingsCore::sendLogs() {
    if (m_settingsConnection)
        m_settingsConnection->runOnModelSide([] {
            if (auto model = SettingsModel::getInstance())
                model->sendLogs();
        });
}

// Opens a popup, so it belongs on the UI thread: callers on the library side, such as the refused
// microphone, post to this object first.
void SettingsCore::showError(const QString &description) const {
    Utils::showInformationPopup(tr("info_popup_error_title"), description, false, Utils::getLastActiveWindow());
}

// --- Save --------------------------------------------------------------------------------------------

void SettingsCore::save() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // An empty path is allowed and skips the check. A chosen file that has since been deleted or
    // become unreadable stops the whole save: no other setting is written either, and the page
    // stays marked unsaved.
    if (!m_ringtonePath.isEmpty()) {
        const QFileInfo ringtone(m_ringtonePath);
        if (!ringtone.isFile() || !ringtone.isReadable()) {
            markUnsaved();
            showError(tr("The selected ringtone is unavailable. Choose another audio file before saving."));
            return;
        }
    }
    // The snapshot is what is saved: later edits belong to the next save.
    QSharedPointer<SettingsCore> snapshot(new SettingsCore(*this), &deleteSharedLater);
    // Emitted on each save that passes the ringtone check, changed or not, because setAutoStart
    // itself is silent and listeners act on this signal. It comes before the check for a model, so
    // they are told even if nothing can be written.
    emit autoStartChanged();
    if (!SettingsModel::getInstance() || !m_settingsConnection)
        return;
    const QSharedPointer<SettingsLink> link = m_settingsConnection;
    // The lambda is mutable so that it can let go of its own reference to the snapshot.
    link->runOnModelSide([this, link, snapshot]() mutable {
        checkLibraryThread(logFormat().arg(QStringLiteral("save")));
        if (auto model = SettingsModel::getInstance())
            snapshot->writeIntoModel(model);
        // Dropped as soon as its values are in the model, so this reference does not keep the copy
        // through the sync to storage.
        snapshot.reset();
        // Starts as a failure: with no core or no configuration the value stays -1 and the user
        // gets the error. A sync that returns 0 is the one way to count as saved.
        int result = -1;
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        if (core && core->getConfig())
            result = core->getConfig()->sync();
        const bool saved = result == 0;
        // m_isSaved and the popup belong to the UI thread, so the result is posted back instead of
        // being applied here.
        link->runOnCoreSide([this, saved] { applySaveResult(saved); });
    });
}

void SettingsCore::applySaveResult(bool saved) {
    // The signal follows a change of state, the popup follows each failure. When a save fails
    // twice in a row, the second emits no isSavedChanged but still shows the error.
    if (assign(m_isSaved, saved))
        emit isSavedChanged(saved);
    if (!saved)
        showError(tr("Could not save settings. Check the storage location and try again."));
}

// Runs on the snapshot, not on the object the page is editing, which is why it may read the
// members from the library thread. A setting that is neither in the table nor in the lines below
// it is not saved, so a new one has to be added in one of the two places.
void SettingsCore::writeIntoModel(std::shared_ptr<SettingsModel> model) const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!model)
        return;
#define TOLVAR_SETTING_CORE_SAVE(Type, name, Name, section, key, storage, def, setter, core)                           \
    TOLVAR_SETTING_SAVED_##core(model->set##Name(m_##name);)
    // The core column filters the table: an entry it does not mark as saved produces no call here.
    // Such values reach the model by request alone.
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_CORE_SAVE)
#undef TOLVAR_SETTING_CORE_SAVE
    model->setVfsEnabled(m_vfsEnabled);
    model->setVideoEnabled(m_videoEnabled);
    model->setEchoCancellationEnabled(m_echoCancellationEnabled);
    model->setNoiseSuppressionEnabled(m_noiseSuppressionEnabled);
    model->setAutomaticallyRecordCallsEnabled(m_automaticallyRecordCallsEnabled);
    model->setAutoAnswerEnabled(m_autoAnswerEnabled);
    model->setKeepCallViewInBackground(m_keepCallViewInBackground);
    model->setCallToneIndicationsEnabled(m_callToneIndicationsEnabled);
    model->setAutoDownloadReceivedFiles(m_autoDownloadReceivedFiles);
    model->setDisplayNotificationContent(m_displayNotificationContent);
    // Without a sound card there is no device to select: saving leaves the selection alone.
    const auto hasId = [](const QVariantMap &device) {
        // An empty map has no "id" and yields an empty string, so a device that was never filled
        // in counts as no device.
        return !device.value(QStringLiteral("id")).toString().isEmpty();
    };
    if (hasId(m_ringerDevice))
        model->setRingerDevice(m_ringerDevice);
    if (hasId(m_captureDevice))
        model->setCaptureDevice(m_captureDevice);
    if (hasId(m_playbackDevice))
        model->setPlaybackDevice(m_playbackDevice);
    // Unlike the devices, the ringtone is written even when empty, so clearing it on the page
    // reaches the model.
    model->setRingtone(m_ringtonePath);
    // Same conversion as for a direct layout request: number to page layout, then to the library's
    // layout. Saving the bare id would skip conferenceLayoutForLibrary.
    const auto layout = VorlaneEnums::conferenceLayoutForLibrary(
        static_cast<VorlaneEnums::ConferenceLayout>(m_conferenceLayout.value(QStringLiteral("id")).toInt()));
    model->setDefaultConferenceLayout(static_cast<vorlane::Conference::Layout>(static_cast<int>(layout)));
    model->setDefaultMediaEncryption(
        static_cast<vorlane::MediaEncryption>(m_mediaEncryption.value(QStringLiteral("id")).toInt()));
    model->setMediaEncryptionMandatory(m_mediaEncryptionMandatory);
    model->setCreateEndToEndEncryptedMeetingsAndGroupCalls(m_createEndToEndEncryptedMeetingsAndGroupCalls);
    model->setCaptureGain(m_captureGain);
    model->setPlaybackGain(m_playbackGain);
    // The name stays empty until the cameras have been listed. Writing it then would replace the
    // model's camera with nothing.
    if (!m_videoDevice.isEmpty())
        model->setVideoDevice(m_videoDevice);
    model->setLogsEnabled(m_logsEnabled);
    model->setFullLogsEnabled(m_fullLogsEnabled);
    // Each switch keeps its own value: the crash reporter is not the log collection.
    model->setCrashReporterEnabled(m_crashReporterEnabled);
    model->setShowPastMeetings(m_showPastMeetings);
    model->setHideFps(m_hideFps);
    model->setIpv6Enabled(m_ipv6Enabled);
    model->setAutoStart(m_autoStart);
    model->setDownloadFolder(m_downloadFolder);
    model->setCallForwardToAddress(m_callForwardToAddress);
}

// --- Undo and reload ---------------------------------------------------------------------------------

void SettingsCore::undo() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!SettingsModel::getInstance() || !m_settingsConnection)
        return;
    // The copy is taken here, on the object's thread; the library thread only fills it from the model.
    QSharedPointer<SettingsCore> copy(new SettingsCore(*this), &deleteSharedLater);
    const QSharedPointer<SettingsLink> link = m_settingsConnection;
    link->runOnModelSide([this, link, copy] {
        // If the model has gone, the copy keeps the values this object had when undo was called,
        // and those are what reset applies.
        if (auto model = SettingsModel::getInstance())
            copy->writeFromModel(model);
        link->runOnCoreSide([this, copy] { reset(*copy); });
    });
}

void SettingsCore::writeFromModel(const std::shared_ptr<SettingsModel> &model) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!model)
        return;
    fillFromModel(model);
    // The devices only once listed: an undo before the call settings were shown has none to restore.
    if (!m_videoDevices.isEmpty()) {
        m_videoDevices = model->getVideoDevices();
        m_videoDevice = model->getVideoDevice();
    }
    if (!m_captureDevices.isEmpty() || !m_playbackDevices.isEmpty() || !m_ringerDevices.isEmpty()) {
        m_captureDevices = model->getCaptureDevices();
        m_playbackDevices = model->getPlaybackDevices();
        m_ringerDevices = model->getRingerDevices();
        m_captureDevice = model->getCaptureDevice();
        m_playbackDevice = model->getPlaybackDevice();
        m_ringerDevice = model->getRingerDevice();
    }
    m_cardDAVMinCharForResearch = model->getCardDAVMinCharResearch();
}

// Changes no member itself. The values come from the other object, but the signals are emitted by
// this one, as its connections lead to the model; the members follow when the model answers. A
// false for the second argument stops after the entries that a save writes.
void SettingsCore::emitWriteThroughRequests(const SettingsCore &other, bool all) {
#define TOLVAR_SETTING_CORE_REQUEST(Type, name, Name, section, key, storage, def, setter, core)                        \
    TOLVAR_SETTING_SAVED_##core(emit set##Name(other.m_##name);)
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_CORE_REQUEST)
#undef TOLVAR_SETTING_CORE_REQUEST
    if (!all)
        return;
        // The values a save leaves alone come back on reload.
#define TOLVAR_SETTING_CORE_RELOADED_Reloaded(...) __VA_ARGS__
// Synced and Apart entries expand to nothing, so the second pass sends the Reloaded ones alone.
#define TOLVAR_SETTING_CORE_RELOADED_Synced(...)
#define TOLVAR_SETTING_CORE_RELOADED_Apart(...)
// The macro is defined again under the same name so that the table runs a second time with another
// filter. That needs the #undef after the first pass.
#define TOLVAR_SETTING_CORE_REQUEST(Type, name, Name, section, key, storage, def, setter, core)                        \
    TOLVAR_SETTING_CORE_RELOADED_##core(emit set##Name(other.m_##name);)
    TOLVAR_SETTING_KEYS(TOLVAR_SETTING_CORE_REQUEST)
#undef TOLVAR_SETTING_CORE_REQUEST
#undef TOLVAR_SETTING_CORE_RELOADED_Apart
#undef TOLVAR_SETTING_CORE_RELOADED_Synced
#undef TOLVAR_SETTING_CORE_RELOADED_Reloaded
}

// The undo half of applyValues. It must run on the main thread, since it calls setters and emits
// signals that views are bound to.
void SettingsCore::reset(const SettingsCore &other) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    applyValues(other, false);
}

// Shared by undo (reset) and reload; reload leaves the fixed lists and the CardDAV length alone and
// also asks for the theme and command-line values.
void SettingsCore::applyValues(const SettingsCore &other, bool reload) {
    // The switches go through their setters instead of being assigned, so a restored value meets
    // the same rules as an edit.
    setVfsEnabled(other.m_vfsEnabled);
    setVideoEnabled(other.m_videoEnabled);
    setEchoCancellationEnabled(other.m_echoCancellationEnabled);
    setNoiseSuppressionEnabled(other.m_noiseSuppressionEnabled);
    setAutomaticallyRecordCallsEnabled(other.m_automaticallyRecordCallsEnabled);
    setAutoAnswerEnabled(other.m_autoAnswerEnabled);
    // Compared and announced directly, as for a change from the model: the active state does not
    // mark the page unsaved.
    if (assign(m_autoAnswerActive, other.m_autoAnswerActive))
        emit autoAnswerActiveChanged();
    setKeepCallViewInBackground(other.m_keepCallViewInBackground);
    setRingtone(other.m_ringtonePath);
    setAutoDownloadReceivedFiles(other.m_autoDownloadReceivedFiles);
    setDisplayNotificationContent(other.m_displayNotificationContent);

    // The lists are replaced and announced without a comparison, ahead of the selected devices.
    // When a selection changes, a view therefore already has the list that goes with it.
    m_captureDevices = other.m_captureDevices;
    emit captureDevicesChanged(m_captureDevices);
    m_playbackDevices = other.m_playbackDevices;
    emit playbackDevicesChanged(m_playbackDevices);
    m_ringerDevices = other.m_ringerDevices;
    emit ringerDevicesChanged(m_ringerDevices);
    setCaptureDevice(other.m_captureDevice);
    setPlaybackDevice(other.m_playbackDevice);
    setRingerDevice(other.m_ringerDevice);

    // The layouts are announced before the selected layout is set, and the encryptions below
    // follow the same order. On reload both lists stay as they are and just the selection changes.
    if (!reload) {
        m_conferenceLayouts = other.m_conferenceLayouts;
        emit conferenceLayoutsChanged(m_conferenceLayouts);
    }
    setConferenceLayout(other.m_conferenceLayout);
    if (!reload) {
        m_mediaEncryptions = other.m_mediaEncryptions;
        emit mediaEncryptionsChanged(m_mediaEncryptions);
    }
    setMediaEncryption(other.m_mediaEncryption);
    setMediaEncryptionMandatory(other.m_mediaEncryptionMandatory);
    setCreateEndToEndEncryptedMeetingsAndGroupCalls(other.m_createEndToEndEncryptedMeetingsAndGroupCalls);

    setCaptureGain(other.m_captureGain);
    setPlaybackGain(other.m_playbackGain);
    setVideoDevice(other.m_videoDevice);
    setVideoDevices(other.m_videoDevices);

    setLogsEnabled(other.m_logsEnabled);
    setFullLogsEnabled(other.m_fullLogsEnabled);
    setCrashReporterEnabled(other.m_crashReporterEnabled);
    // There is no setter call for the folder, so comparing, announcing and marking unsaved are
    // written out here.
    if (assign(m_logsFolder, other.m_logsFolder)) {
        emit logsFolderChanged(m_logsFolder);
        markUnsaved();
    }
    if (assign(m_dnd, other.m_dnd))
        emit dndChanged();
    // On a reload this receives the flag as stored; reloadSettings sets the value with the
    // account's rule right after applyValues returns.
    setDisableMeetingsFeature(other.m_disableMeetingsFeature);
    setShowPastMeetings(other.m_showPastMeetings);
    setHideFps(other.m_hideFps);

    // Undo passes false and sends the entries that a save writes; reload passes true and adds the
    // Reloaded ones.
    emitWriteThroughRequests(other, reload);

    if (!reload && assign(m_cardDAVMinCharForResearch, other.m_cardDAVMinCharForResearch))
        emit cardDAVMinCharForResearchChanged(m_cardDAVMinCharForResearch);
    setIpv6Enabled(other.m_ipv6Enabled);
    // The setter stays silent (the application applies auto start on the signal, which a save emits); a value
    // restored by undo or reload is announced, so views bound to it follow.
    if (other.m_autoStart != m_autoStart) {
        // The member is set before the signal goes out, so a listener that reads the property gets
        // the restored value. Without the comparison, each undo would make listeners apply auto
        // start again.
        setAutoStart(other.m_autoStart);
        emit autoStartChanged();
    }
    setDownloadFolder(other.m_downloadFolder);
    setCallToneIndicationsEnabled(other.m_callToneIndicationsEnabled);
    setCallForwardToAddress(other.m_callForwardToAddress);
}

// Collects the values in a separate object on the library thread and hands that over in one post,
// so the object in use is changed on its own thread. Without a model or a link nothing happens and
// the page keeps its values.
void SettingsCore::reloadSettings() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto model = SettingsModel::getInstance();
    if (!model || !m_settingsConnection)
        return;
    // Read here, on the library thread; applied on the object's thread.
    const bool modelMeetingsFlag = model->getDisableMeetingsFeature();
    QSharedPointer<SettingsCore> fresh(new SettingsCore(nullptr), &deleteSharedLater);
    bool hasDefaultAccount = false;
    // Fills the values that depend on the account into the new object, not into this one, and
    // reports whether a default account exists.
    fresh->applyAccountRules(model, &hasDefaultAccount);
    // The meetings flag is applied as stored first, then with the account's rule.
    const bool ruleMeetingsFlag = fresh->m_disableMeetingsFeature;
    // The two flags trade places: the new object carries the stored one through applyValues, and
    // the one with the rule is kept aside. With a stored false and an account that lacks a
    // conference factory, the page is set to false first and to true right after, so the rule has
    // the last word.
    fresh->m_disableMeetingsFeature = modelMeetingsFlag;
    // A QObject can be pushed to another thread from the thread it lives in, but not pulled, so
    // the move has to happen here, before the post. Nothing may touch the object on this side
    // afterwards.
    if (QThread *thread = uiThread())
        fresh->moveToThread(thread);
    // The lambda holds a reference to the new object, which keeps it alive until its values have
    // been applied.
    m_settingsConnection->runOnCoreSide([this, fresh, ruleMeetingsFlag, hasDefaultAccount] {
        applyValues(*fresh, true);
        setDisableMeetingsFeature(ruleMeetingsFlag);
        // Without a default account there is no domain to judge by, so the present value is left
        // as it is.
        if (hasDefaultAccount)
            setShowAccountDevices(fresh->m_showAccountDevices);
        // These are copied without a signal, so a bound view is not told of a change.
        // m_defaultDomain matters beyond display: the handler for the default account compares
        // against it from now on.
        m_logsEmail = fresh->m_logsEmail;
        m_defaultDomain = fresh->m_defaultDomain;
        m_emojiFont = fresh->m_emojiFont;
        m_textMessageFont = fresh->m_textMessageFont;
        m_checkForUpdateAvailable = fresh->m_checkForUpdateAvailable;
        m_autoCheckForUpdateOnStart = fresh->m_autoCheckForUpdateOnStart;
    });
}
