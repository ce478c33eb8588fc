/*
 * Builds the codec list on the library thread and hands it to the UI thread as a finished whole.
 * lUpdate() is the one trigger: setSelf() emits it for the first fill, a successful core
 * configuration emits it again, and so can an owner of the list. Each pass creates new codec
 * objects, so unsaved choices in the old ones are not carried over. data() wraps a row in a fresh
 * handle for QML.
 */
#include "core/payloadtype/PayloadTypeList.hpp"

#include <QQmlEngine>
#include <algorithm>

#include "core/payloadtype/DownloadablePayloadTypeCore.hpp"
#include "core/payloadtype/PayloadTypeCore.hpp"
#include "core/payloadtype/PayloadTypeGui.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/Enums.hpp>
#include <vorlane/PayloadType.hpp>

QSharedPointer<PayloadTypeList> PayloadTypeList::create() {
    return createLinked<PayloadTypeList>();
}

PayloadTypeList::PayloadTypeList()
    : ListProxy(nullptr) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

PayloadTypeList::~PayloadTypeList() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
}

void PayloadTypeList::setSelf(const QSharedPointer<PayloadTypeList> &me) {
    m_modelConnection = SafeConnection<PayloadTypeList, CoreModel>::create(me, CoreModel::getInstance());
    auto link = m_modelConnection;
    // Direct, because lUpdate() is also emitted on the library thread below; the request goes to
    // the model side from either thread.
    connect(
        this, &PayloadTypeList::lUpdate, this, [this, link]() { link->runOnModelSide([this]() { rebuild(); }); },
        Qt::DirectConnection);
    if (CoreModel::getInstance())
        link->connectModelSignal(
            &CoreModel::configuringStatus,
            [this](const std::shared_ptr<vorlane::Core> &, vorlane::ConfiguringState state, const std::string &) {
                checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
                if (state == vorlane::ConfiguringState::Successful)
                    emit lUpdate();
            });
    emit lUpdate();
}

void PayloadTypeList::rebuild() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Loading the downloaded libraries first lets an installed codec join the core's lists.
    ToolModel::loadDownloadedCodecs();
    const auto core = CoreModel::getInstance()->getCore();
    QList<QSharedPointer<PayloadTypeCore>> codecs;
    // Without a core the list is still reset, to an empty one.
    if (core) {
        for (const auto &payloadType : core->getAudioPayloadTypes())
            codecs << PayloadTypeCore::create(PayloadTypeCore::Audio, payloadType);
        const auto videoPayloadTypes = core->getVideoPayloadTypes();
        for (const auto &payloadType : videoPayloadTypes)
            codecs << PayloadTypeCore::create(PayloadTypeCore::Video, payloadType);
        for (const auto &codec : DownloadablePayloadTypeCore::getDownloadableCodecs()) {
            const std::string mimeType = codec->getMimeType().toStdString();
            // Compared by MIME type with the library's video codecs: if the core already lists
            // H264, a downloadable H264 is left out, so the codec shows once.
            const bool carried =
                std::any_of(videoPayloadTypes.begin(), videoPayloadTypes.end(),
                            [&mimeType](const auto &payloadType) { return payloadType->getMimeType() == mimeType; });
            if (!carried)
                codecs << codec;
        }
        for (const auto &payloadType : core->getTextPayloadTypes())
            codecs << PayloadTypeCore::create(PayloadTypeCore::Text, payloadType);
    }
    // The codecs are captured by value, so the shared pointers keep them alive until the UI thread
    // takes them.
    m_modelConnection->runOnCoreSide([this, codecs]() {
        checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
        resetData<PayloadTypeCore>(codecs);
    });
}

QVariant PayloadTypeList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_list.size() || role != 0)
        return QVariant();
    // The handle has no parent: its constructor gives it to the QML engine to delete.
    return QVariant::fromValue(new PayloadTypeGui(m_list[row].objectCast<PayloadTypeCore>()));
}
