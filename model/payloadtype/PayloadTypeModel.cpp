/*
 * Forwards reads and the on/off switch of one codec to the library object, after a thread check in
 * each method. The payload type is used without a null test, so the constructor must be given a
 * real one.
 */
#include "model/payloadtype/PayloadTypeModel.hpp"

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include <vorlane/PayloadType.hpp>

PayloadTypeModel::PayloadTypeModel(const std::shared_ptr<vorlane::PayloadType> &payloadType)
    : m_payloadType(payloadType) {
    checkLibraryThread(QStringLiteral("PayloadTypeModel"));
}

PayloadTypeModel::~PayloadTypeModel() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
}

int PayloadTypeModel::getClockRate() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    return m_payloadType->getClockRate();
}

bool PayloadTypeModel::getEnabled() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    return m_payloadType->enabled();
}

QString PayloadTypeModel::getEncoderDescription() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    return Utils::fromCoreString(m_payloadType->getEncoderDescription());
}

QString PayloadTypeModel::getMimeType() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    return Utils::fromCoreString(m_payloadType->getMimeType());
}

QString PayloadTypeModel::getRecvFmtp() const {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    return Utils::fromCoreString(m_payloadType->getRecvFmtp());
}

void PayloadTypeModel::setEnabled(bool enabled) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // The comparison reads the library's present state, not a remembered one, so a switch made
    // elsewhere is taken into account. With the codec already on, setEnabled(true) returns here
    // and no signal goes out.
    if (getEnabled() == enabled)
        return;
    m_payloadType->enable(enabled);
    // Sent after the library call, so a directly connected receiver that calls getEnabled() reads
    // the state after the switch.
    emit enabledChanged(enabled);
}
