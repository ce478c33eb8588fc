/*
 * Holds the settings' copy of one codec: its values are read from the library once, on the library
 * thread, and then served from this object. Creation has a fixed order: construct, link the model
 * through setSelf(), then move to the application's thread. A write of the enabled state stays
 * here until save() sends it to the model, while a change made in the library comes back through
 * the model's signal. The other setters change this copy alone.
 */
#include "core/payloadtype/PayloadTypeCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/payloadtype/PayloadTypeModel.hpp"

QSharedPointer<PayloadTypeCore> PayloadTypeCore::create(Family family,
                                                        const std::shared_ptr<vorlane::PayloadType> &payloadType) {
    QSharedPointer<PayloadTypeCore> codec(new PayloadTypeCore(family, payloadType), &deleteSharedLater);
    // Needs the shared pointer, so the constructor can't do it; it comes before the move, while
    // the object still belongs to the calling thread.
    codec->setSelf(codec);
    if (QCoreApplication *app = QCoreApplication::instance())
        codec->moveToThread(app->thread());
    return codec;
}

PayloadTypeCore::PayloadTypeCore(QObject *parent)
    : QObject(parent) {}

PayloadTypeCore::PayloadTypeCore(Family family, const std::shared_ptr<vorlane::PayloadType> &payloadType)
    : m_family(family) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    m_model = Utils::makeQObject_ptr<PayloadTypeModel>(payloadType);
    m_enabled = m_model->getEnabled();
    m_clockRate = m_model->getClockRate();
    m_mimeType = m_model->getMimeType();
    m_recvFmtp = m_model->getRecvFmtp();
    m_encoderDescription = m_model->getEncoderDescription();
}

// Leaves m_model null, the clock rate 0 and m_enabled false, and makes no thread check because
// nothing is read from the library.
PayloadTypeCore::PayloadTypeCore(Family family, const QString &mimeType, const QString &encoderDescription)
    : m_family(family)
    , m_mimeType(mimeType)
    , m_encoderDescription(encoderDescription)
    , m_downloadable(true) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

PayloadTypeCore::~PayloadTypeCore() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
}

void PayloadTypeCore::setSelf(const QSharedPointer<PayloadTypeCore> &me) {
    m_modelConnection = SafeConnection<PayloadTypeCore, PayloadTypeModel>::create(me, m_model);
    auto link = m_modelConnection;
    // The choice stays here until save(): only the settings' own state changes.
    connect(
        this, &PayloadTypeCore::setEnabled, this,
        [this](bool enabled) {
            // Compared before the new value is stored: going from false to true and back to false
            // leaves m_changed true, so save() sends false.
            if (enabled != m_enabled) {
                m_changed = true;
                emit changed();
            }
            m_enabled = enabled;
        },
        Qt::DirectConnection);
    link->connectModelSignal(&PayloadTypeModel::enabledChanged, [this, link](bool enabled) {
        link->runOnCoreSide([this, enabled]() {
            // Drops the echo of a saved choice, since m_enabled already has that value.
            if (enabled == m_enabled)
                return;
            m_enabled = enabled;
            emit enabledChanged();
        });
    });
}

void PayloadTypeCore::setClockRate(int clockRate) {
    if (m_clockRate == clockRate)
        return;
    m_clockRate = clockRate;
    emit clockRateChanged();
}

void PayloadTypeCore::setRecvFmtp(const QString &recvFmtp) {
    if (m_recvFmtp == recvFmtp)
        return;
    m_recvFmtp = recvFmtp;
    emit recvFmtpChanged();
}

void PayloadTypeCore::setMimeType(const QString &mimeType) {
    if (m_mimeType == mimeType)
        return;
    m_mimeType = mimeType;
    emit mimeTypeChanged();
}

void PayloadTypeCore::setEncoderDescription(const QString &encoderDescription) {
    if (m_encoderDescription == encoderDescription)
        return;
    m_encoderDescription = encoderDescription;
    emit encoderDescriptionChanged();
}

void PayloadTypeCore::save() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // No connection exists for an object made by QML, so saving it does nothing.
    if (!m_changed || !m_modelConnection)
        return;
    // The value is taken here, on the UI thread that owns it, and sent as it was saved.
    const bool enabled = m_enabled;
    m_modelConnection->runOnModelSide([this, enabled]() { m_model->setEnabled(enabled); });
}
