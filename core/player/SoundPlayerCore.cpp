/*
 * Gives the UI one audio player while the real work runs on the library thread. UI signals such as
 * lPlay become requests that run there against the current model, and the model's signals come
 * back as cached state with change signals. A forced stop also replaces the library player: it
 * sets m_rebuildPending, and the next state change builds a new player for the chosen card.
 * m_model and its link are shared by both threads under m_modelMutex; m_rebuildPending,
 * m_modelLinked and m_cardId are used on the library thread.
 */
#include "core/player/SoundPlayerCore.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QQmlEngine>
#include <utility>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/player/SoundPlayerModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/Player.hpp>

using PlaybackState = VorlaneEnums::PlaybackState;

QSharedPointer<SoundPlayerCore> SoundPlayerCore::create() {
    QSharedPointer<SoundPlayerCore> core(new SoundPlayerCore(), &deleteSharedLater);
    core->setSelf(core);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

SoundPlayerCore::SoundPlayerCore() {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

SoundPlayerCore::~SoundPlayerCore() {
    // The library player holds its listener: detached on the library thread, the model and the player can go.
    if (const auto model = getModel())
        emit model->removeListener();
}

void SoundPlayerCore::setSelf(const QSharedPointer<SoundPlayerCore> &me) {
    m_coreModelConnection = SafeConnection<SoundPlayerCore, CoreModel>::create(me, CoreModel::getInstance());
    m_settingsConnection = SafeConnection<SoundPlayerCore, SettingsModel>::create(me, SettingsModel::getInstance());
    // Weak: a player ends with its handle.
    const QWeakPointer<SoundPlayerCore> weak = me;
    m_settingsConnection->connectModelSignal(&SettingsModel::ringerDeviceChanged, [this, weak]() {
        const auto model = getModel();
        // Without a working model (none built yet, or the last rebuild found no output) the build is tried again.
        if (!model || !m_modelLinked) {
            if (const auto strong = weak.toStrongRef())
                buildInternalPlayer(strong);
            return;
        }
        // A refresh naming the same card leaves a playing file alone.
        if (chosenCard() != m_cardId)
            model->stop(true);
    });
    m_coreModelConnection->runOnModelSide([weak]() {
        if (const auto strong = weak.toStrongRef())
            buildInternalPlayer(strong);
    });
    connectRequests();
}

void SoundPlayerCore::connectRequests() {
    // Requests reach the model the core holds when they run on the library thread. They go through the connection
    // to the core model, which outlives every player: a request made before the first player is built, or while a
    // new source rebuilds it, runs after that build, in the order the requests were made.
    const auto request = [this](std::function<void(SoundPlayerModel &)> action) {
        // The model is looked up when the request runs, not when it is made; with no model at all,
        // the request is dropped.
        m_coreModelConnection->runOnModelSide([this, action = std::move(action)]() {
            if (const auto model = getModel())
                action(*model);
        });
    };
    m_coreModelConnection->connectCoreSignal(&SoundPlayerCore::lOpen, [this, request]() {
        // The source is copied as the signal is emitted, so a later setSource() does not change a
        // request already under way.
        request([source = m_source](SoundPlayerModel &model) { model.openSource(source); });
    });
    m_coreModelConnection->connectCoreSignal(&SoundPlayerCore::lPlay, [this, request]() {
        request([source = m_source](SoundPlayerModel &model) { model.play(source, false); });
    });
    m_coreModelConnection->connectCoreSignal(&SoundPlayerCore::lRestart, [this, request]() {
        request([source = m_source](SoundPlayerModel &model) { model.play(source, true); });
    });
    m_coreModelConnection->connectCoreSignal(&SoundPlayerCore::lPause,
                                             [request]() { request([](SoundPlayerModel &model) { model.pause(); }); });
    m_coreModelConnection->connectCoreSignal(&SoundPlayerCore::lStop, [this, request](bool force) {
        // m_playbackState is the UI's copy. A forced stop passes even when that says stopped,
        // because it can also lead to a rebuild.
        if (!force && m_playbackState == PlaybackState::StoppedState)
            return;
        request([force](SoundPlayerModel &model) { model.stop(force); });
    });
    m_coreModelConnection->connectCoreSignal(&SoundPlayerCore::lSeek, [this, request](int offset) {
        request([source = m_source, offset](SoundPlayerModel &model) { model.seek(source, offset); });
    });
    m_coreModelConnection->connectCoreSignal(&SoundPlayerCore::lRefreshPosition, [this, request]() {
        // A round trip: the position is read on the library thread and stored on the UI thread,
        // through whichever link is current by then.
        request([this](SoundPlayerModel &model) {
            const int position = model.getPosition();
            if (const auto current = getModelLink())
                current->runOnCoreSide([this, position]() { setPosition(position); });
        });
    });
}

std::shared_ptr<SoundPlayerModel> SoundPlayerCore::getModel() const {
    // Returns a copy taken under the lock, so the caller's model stays alive even if a rebuild
    // replaces m_model meanwhile.
    QMutexLocker locker(&m_modelMutex);
    return m_model;
}

QSharedPointer<SoundPlayerCore::ModelLink> SoundPlayerCore::getModelLink() const {
    QMutexLocker locker(&m_modelMutex);
    return m_modelConnection;
}

std::string SoundPlayerCore::chosenCard() const {
    const auto settings = SettingsModel::getInstance();
    if (!settings)
        return {};
    const QVariantMap device = m_isRinger ? settings->getRingerDevice() : settings->getPlaybackDevice();
    return Utils::toCoreString(device.value(QStringLiteral("id")).toString());
}

// Replaces the library player in this order: tear down the old link, create a player, publish the
// new model with its link, release the old listener, then connect the signals. The caller's strong
// reference keeps the core alive meanwhile.
void SoundPlayerCore::buildInternalPlayer(const QSharedPointer<SoundPlayerCore> &me) {
    SoundPlayerCore *self = me.get();
    checkLibraryThread(self->logFormat().arg(QString::fromLatin1(Q_FUNC_INFO)));
    if (const auto previous = self->getModelLink())
        previous->tearDown();
    // Set again only after a full build. When no player can be created, the old model stays in
    // m_model with its link torn down, so a non-null model alone does not prove that it works.
    self->m_modelLinked = false;

    // Read once and stored in m_cardId below, so later device changes are compared with the card
    // this player was created for.
    const std::string card = self->chosenCard();
    const auto coreModel = CoreModel::getInstance();
    const auto core = coreModel ? coreModel->getCore() : nullptr;
    const auto player = core ? core->createLocalPlayer(card, "", nullptr) : nullptr;
    if (!player) {
        self->m_coreModelConnection->runOnCoreSide([self]() {
            self->setError(
                QCoreApplication::translate("SoundPlayerCore", "No audio output is available. Check your speakers."));
        });
        return;
    }

    auto model = Utils::makeQObject_ptr<SoundPlayerModel>(player);
    model->setSelf(model);
    auto link = ModelLink::create(me, model);
    std::shared_ptr<SoundPlayerModel> previous;
    {
        // Model and link change together under the lock, which ends before removeListener() is
        // emitted, so no handler runs while it is held.
        QMutexLocker locker(&self->m_modelMutex);
        previous = std::exchange(self->m_model, model);
        self->m_modelConnection = link;
    }
    // The previous player holds its model as listener: released there, both go.
    if (previous)
        emit previous->removeListener();
    self->m_cardId = card;
    self->m_modelLinked = true;
    // This build also serves a rebuild asked for earlier, which must not run a second time.
    self->m_rebuildPending = false;
    self->connectModel(link, me);
    link->runOnCoreSide([self]() { emit self->modelRebuilt(); });
}

void SoundPlayerCore::connectModel(const QSharedPointer<ModelLink> &link, const QWeakPointer<SoundPlayerCore> &weak) {
    // Only notes the wish: the build waits for the next state change, so the UI still gets the old
    // player's last state.
    link->connectModelSignal(&SoundPlayerModel::stopped, [this](bool force) {
        if (force)
            m_rebuildPending = true;
    });
    link->connectModelSignal(&SoundPlayerModel::playbackStateChanged, [this, link, weak](PlaybackState state) {
        link->runOnCoreSide([this, state]() { setPlaybackState(state); });
        // The rebuild of a forced stop follows the stopped state it reported.
        if (!m_rebuildPending)
            return;
        // Cleared first, so a build that fails is not repeated at each later state change.
        m_rebuildPending = false;
        if (const auto strong = weak.toStrongRef())
            buildInternalPlayer(strong);
    });
    link->connectModelSignal(&SoundPlayerModel::positionChanged, [this, link](int position) {
        link->runOnCoreSide([this, position]() { setPosition(position); });
    });
    link->connectModelSignal(&SoundPlayerModel::durationChanged, [this, link](int duration) {
        link->runOnCoreSide([this, duration]() { setDuration(duration); });
    });
    link->connectModelSignal(&SoundPlayerModel::videoAvailabilityChanged, [this, link](bool hasVideo) {
        link->runOnCoreSide([this, hasVideo]() { setHasVideo(hasVideo); });
    });
    link->connectModelSignal(&SoundPlayerModel::errorChanged, [this, link](const QString &error) {
        link->runOnCoreSide([this, error]() { setError(error); });
    });
    link->connectModelSignal(&SoundPlayerModel::eofReached, [this, link]() {
        link->runOnCoreSide([this]() {
            // The stop is requested before eofReached() is emitted, so a play started by a
            // listener comes after it.
            emit lStop(false);
            emit eofReached();
        });
    });
}

void SoundPlayerCore::setSource(const QString &source) {
    checkMainThread(logFormat().arg(QString::fromLatin1(Q_FUNC_INFO)));
    if (source == m_source)
        return;
    // Asked for first: an open or play request made on sourceChanged() then follows the stop and
    // carries the new source.
    emit lStop(true);
    m_source = source;
    setDuration(0);
    setHasVideo(false);
    setPosition(0);
    emit sourceChanged(source);
}

QString SoundPlayerCore::getBaseName() const {
    // Cut at the first dot: ring.old.wav gives ring.
    return QFileInfo(m_source).baseName();
}

QDateTime SoundPlayerCore::getCreationDateTime() const {
    const QFileInfo info(m_source);
    const QDateTime birth = info.birthTime();
    // Some file systems record no creation time; the last modification stands in for it.
    return birth.isValid() ? birth : info.lastModified();
}

void SoundPlayerCore::setPlaybackState(PlaybackState state) {
    if (m_playbackState == state)
        return;
    m_playbackState = state;
    emit playbackStateChanged(state);
}

void SoundPlayerCore::setPosition(int position) {
    if (m_position == position)
        return;
    m_position = position;
    emit positionChanged();
}

void SoundPlayerCore::setDuration(int duration) {
    if (m_duration == duration)
        return;
    m_duration = duration;
    emit durationChanged();
}

void SoundPlayerCore::setHasVideo(bool hasVideo) {
    if (m_hasVideo == hasVideo)
        return;
    m_hasVideo = hasVideo;
    emit hasVideoChanged();
}

void SoundPlayerCore::setError(const QString &text) {
    // Unlike the setters above, no comparison is made: the same error twice is logged and emitted
    // twice.
    qWarning().noquote() << logFormat().arg(QStringLiteral("\"%1\"").arg(text));
    emit errorChanged(text);
}
