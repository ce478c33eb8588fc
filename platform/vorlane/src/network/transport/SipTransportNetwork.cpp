#include "network/transport/SipTransportNetwork.hpp"

#include "network/transport/SipTransport.hpp"
#include "vorlane/SipMessage.hpp"

#include <desktop/RealtimeThread.hpp>

#include <QHostAddress>
#include <QThread>

#include <algorithm>

namespace vorlane {

SipTransportNetwork::SipTransportNetwork(const Settings &settings)
    : m_thread(std::make_unique<QThread>())
    , m_timeoutMs(settings.requestTimeoutMs)
    , m_keepAliveMs(std::clamp(settings.keepAliveMs, 100, 3600000))
    , m_t1Ms(std::clamp(settings.t1Ms, 10, 5000)) {
    m_thread->setObjectName(QStringLiteral("sip-transport"));
    QHostAddress bind(QString::fromStdString(settings.bindAddress));
    if (bind.isNull())
        bind = QHostAddress::AnyIPv4;
    m_transport = new SipTransport(bind, quint16(settings.port > 0 && settings.port < 65536 ? settings.port : 0),
                                   settings.onlyFromProxy, settings.rootCa, settings.nameserver,
                                   settings.videoBitrateKbps, m_keepAliveMs, settings.instanceId, m_t1Ms);
    m_transport->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(
        m_transport,
        [this] {
            // Calls' sound is paced, encoded and cancelled for echo on this thread: a turn it waits for on a busy
            // machine moves the echo the canceller learnt and leaves a gap at the speaker, so it takes real time
            // as the sound path does. Signalling and floods of peers are read here too: its priority stays below
            // the device threads' and the sound server's.
            desktop::RealtimeThread::raiseCurrent(desktop::RealtimeThread::Ask::Realtime,
                                                  desktop::RealtimeThread::kNetworkPriority);
            m_open = m_transport->open();
            m_port = m_transport->localPort();
        },
        Qt::BlockingQueuedConnection);
}

SipTransportNetwork::~SipTransportNetwork() {
    QMetaObject::invokeMethod(
        m_transport, [transport = m_transport] { delete transport; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void SipTransportNetwork::attach(const std::string &endpointId, const std::weak_ptr<SipEndpoint> &endpoint) {
    QMetaObject::invokeMethod(
        m_transport, [transport = m_transport, endpointId, endpoint] { transport->attach(endpointId, endpoint); });
}

void SipTransportNetwork::detach(const std::string &endpointId) {
    // Waits for the port to be let go of: a core started next may listen on it.
    QMetaObject::invokeMethod(
        m_transport, [transport = m_transport, endpointId] { transport->detach(endpointId); },
        Qt::BlockingQueuedConnection);
}

void SipTransportNetwork::send(const SipMessage &message) {
    QMetaObject::invokeMethod(m_transport, [transport = m_transport, message] { transport->send(message); });
}

void SipTransportNetwork::setRootCa(const std::string &path) {
    QMetaObject::invokeMethod(m_transport, [transport = m_transport, path] { transport->setRootCa(path); });
}

bool SipTransportNetwork::attachAudio(const std::string &callId, const std::shared_ptr<CallAudioPort> &port) {
    return m_transport->attachAudio(callId, port);
}

void SipTransportNetwork::setNatTraversal(const std::string &callId, const SipNatTraversal &traversal) {
    m_transport->setNatTraversal(callId, traversal);
}

bool SipTransportNetwork::mediaStatistics(const std::string &callId, SipMediaStatistics &out) const {
    return m_transport->mediaStatistics(callId, out);
}

bool SipTransportNetwork::sendVideo(const std::string &callId, const VideoFrame &frame) {
    return m_transport->sendVideo(callId, frame);
}

bool SipTransportNetwork::takeVideo(const std::string &callId, std::optional<VideoFrame> &frame) {
    return m_transport->takeVideo(callId, frame);
}

} // namespace vorlane
