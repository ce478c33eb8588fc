/*
 * Builds a library recorder on the library thread and mirrors its state, file, duration and volume
 * in an object of the UI thread. Creation posts the build; the finished model is then published on
 * the UI thread and announced by ready. Requests travel from the UI thread to the model, and
 * readings travel back as plain values. The mirrored fields are written on the UI thread, so QML
 * reads them without a lock.
 */
#include "core/recorder/RecorderCore.hpp"

#include <QCoreApplication>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/recorder/RecorderModel.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/Recorder.hpp>
#include <vorlane/RecorderParams.hpp>

QSharedPointer<RecorderCore> RecorderCore::create() {
    QSharedPointer<RecorderCore> me(new RecorderCore(), &deleteSharedLater);
    // The links need a shared pointer to the object, which exists only after construction, so they
    // cannot be made in the constructor.
    me->setSelf(me);
    if (QCoreApplication *app = QCoreApplication::instance())
        me->moveToThread(app->thread());
    return me;
}

RecorderCore::RecorderCore() = default;

RecorderCore::~RecorderCore() = default;

void RecorderCore::setSelf(const QSharedPointer<RecorderCore> &me) {
    // Without a core model no build is posted: ready is not emitted and getModel() stays empty.
    auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    m_coreModelConnection = SafeConnection<RecorderCore, CoreModel>::create(me, coreModel);
    m_coreModelConnection->runOnModelSide([me] { buildRecorder(me); });
}

void RecorderCore::buildRecorder(const QSharedPointer<RecorderCore> &me) {
    checkLibraryThread(QStringLiteral("RecorderCore::buildRecorder"));
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    if (!core)
        return;
    auto params = core->createRecorderParams();
    params->setFileFormat(vorlane::MediaFileFormat::Matroska);
    params->setVideoCodec(std::string());
    auto recorder = core->createRecorder(params);
    if (!recorder)
        return;
    // Read here, on the library thread, so that the UI thread receives copies and does not call
    // the recorder itself.
    const int duration = recorder->getDuration();
    const int captureVolume = static_cast<int>(recorder->getCaptureVolume());
    // A rebuilt recorder leaves its predecessor unheard.
    if (auto previous = me->m_modelConnection)
        previous->tearDown();
    auto model = Utils::makeQObject_ptr<RecorderModel>(recorder);
    auto link = SafeConnection<RecorderCore, RecorderModel>::create(me, model);
    // The connected lambdas hold a raw pointer; a shared one would let the object keep itself
    // alive through its own link.
    RecorderCore *self = me.get();
    // The requests reach the model once `ready` has published it on the UI thread, where they are emitted.
    const auto published = [self, model] { return self->m_model == model; };
    link->connectCoreSignal(&RecorderCore::lStart, [link, model, published] {
        if (published())
            link->runOnModelSide([model] { model->start(); });
    });
    link->connectCoreSignal(&RecorderCore::lPause, [link, model, published] {
        if (published())
            link->runOnModelSide([model] { model->pause(); });
    });
    link->connectCoreSignal(&RecorderCore::lStop, [link, model, published] {
        if (published())
            link->runOnModelSide([model] { model->stop(); });
    });
    // A refresh is a round trip: the request goes to the library thread, both readings are taken
    // there in one step, and applyRefresh() stores them on the UI thread.
    link->connectCoreSignal(&RecorderCore::lRefresh, [link, model, self, published] {
        if (published())
            link->runOnModelSide([link, model, self] {
                const int recorded = model->getDuration();
                const float volume = model->getCaptureVolume();
                link->runOnCoreSide([self, recorded, volume] { self->applyRefresh(recorded, volume); });
            });
    });
    // The state is read before the hop, so the UI thread gets the value of this change and not a
    // later one. The cast goes by number, so both enums must keep the same numeric values.
    link->connectModelSignal(&RecorderModel::stateChanged, [link, model, self] {
        const auto state = static_cast<VorlaneEnums::RecorderState>(static_cast<int>(model->getState()));
        link->runOnCoreSide([self, state] { self->applyState(state); });
    });
    link->connectModelSignal(&RecorderModel::fileChanged, [link, model, self] {
        const QString file = model->getFile();
        link->runOnCoreSide([self, file] { self->applyFile(file); });
    });
    link->connectModelSignal(&RecorderModel::errorChanged, [link, self](const QString &error) {
        link->runOnCoreSide([self, error] { emit self->errorChanged(error); });
    });
    // The model and link are stored before ready is emitted, so a slot of ready can already send
    // requests. Duration and volume are set without their own change signals; ready is the cue to
    // read them. The captured shared pointer keeps the object alive until this has run.
    me->m_coreModelConnection->runOnCoreSide([me, model, link, duration, captureVolume] {
        me->m_model = model;
        me->m_modelConnection = link;
        me->m_duration = duration;
        me->m_captureVolume = captureVolume;
        emit me->ready();
    });
}

// A repeated state is dropped, so bindings are notified of real changes alone.
void RecorderCore::applyState(VorlaneEnums::RecorderState state) {
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void RecorderCore::applyFile(const QString &file) {
    if (file == m_file)
        return;
    m_file = file;
    emit fileChanged();
}

void RecorderCore::applyRefresh(int duration, float captureVolume) {
    if (duration != m_duration) {
        m_duration = duration;
        emit durationChanged();
    }
    if (captureVolume != static_cast<float>(m_captureVolume)) {
        m_captureVolume = static_cast<int>(captureVolume);
        emit captureVolumeChanged();
    }
}
