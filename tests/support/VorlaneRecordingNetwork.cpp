/*
 * Sits between one core and an inner network and logs both directions into a VorlaneTraffic that
 * several cores can share. Outgoing messages are logged in send(), while incoming ones arrive at a
 * Tap, which attach() registers with the inner network in place of the core's endpoint. The log
 * and the map of taps each have a mutex of their own.
 */
#include "support/VorlaneRecordingNetwork.hpp"

// Writes down what the network delivers to the core, then hands it on.
class VorlaneRecordingNetwork::Tap final : public vorlane::SipEndpoint {
public:
    Tap(std::weak_ptr<vorlane::SipEndpoint> endpoint, QString core, std::shared_ptr<VorlaneTraffic> traffic)
        : m_endpoint(std::move(endpoint))
        , m_core(std::move(core))
        , m_traffic(std::move(traffic)) {}

    void receive(const vorlane::SipMessage &message) override {
        // The locked pointer keeps the endpoint alive through receive(). A message for an endpoint
        // already gone is neither logged nor delivered.
        auto endpoint = m_endpoint.lock();
        if (!endpoint)
            return;
        // Logged before delivery, so whatever the endpoint sends from inside receive() comes later
        // in the log than its cause.
        m_traffic->add(m_core, false, message);
        endpoint->receive(message);
    }

private:
    std::weak_ptr<vorlane::SipEndpoint> m_endpoint;
    QString m_core;
    std::shared_ptr<VorlaneTraffic> m_traffic;
};

void VorlaneTraffic::add(const QString &core, bool sent, const vorlane::SipMessage &message) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(
        {core + (sent ? QStringLiteral(" > ") : QStringLiteral(" < ")) + QString::fromStdString(message.summary()),
         message});
}

QStringList VorlaneTraffic::lines() const {
    std::lock_guard lock(m_mutex);
    QStringList out;
    for (const auto &entry : m_entries)
        out << entry.line;
    return out;
}

std::vector<VorlaneTraffic::Entry> VorlaneTraffic::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<vorlane::SipMessage> VorlaneTraffic::messages(const QString &line) const {
    std::lock_guard lock(m_mutex);
    std::vector<vorlane::SipMessage> out;
    // The whole line must match, core name and direction included.
    for (const auto &entry : m_entries)
        if (entry.line == line)
            out.push_back(entry.message);
    return out;
}

void VorlaneTraffic::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

VorlaneRecordingNetwork::VorlaneRecordingNetwork(std::shared_ptr<vorlane::SipNetwork> inner, QString core,
                                                 std::shared_ptr<VorlaneTraffic> traffic)
    : m_inner(std::move(inner))
    , m_core(std::move(core))
    , m_traffic(std::move(traffic)) {}

void VorlaneRecordingNetwork::attach(const std::string &endpointId,
                                     const std::weak_ptr<vorlane::SipEndpoint> &endpoint) {
    auto tap = std::make_shared<Tap>(endpoint, m_core, m_traffic);
    {
        std::lock_guard lock(m_mutex);
        // The inner network is handed only a weak pointer, so this reference keeps the tap alive
        // after attach() returns.
        m_taps[endpointId] = tap;
    }
    // Called with m_mutex released, so the inner network's code never runs under it.
    m_inner->attach(endpointId, tap);
}

void VorlaneRecordingNetwork::detach(const std::string &endpointId) {
    m_inner->detach(endpointId);
    std::lock_guard lock(m_mutex);
    m_taps.erase(endpointId);
}

void VorlaneRecordingNetwork::send(const vorlane::SipMessage &message) {
    // Logged first, so a delivery made during the inner send() cannot appear ahead of the sending.
    m_traffic->add(m_core, true, message);
    m_inner->send(message);
}

int VorlaneRecordingNetwork::requestTimeoutMs() const {
    return m_inner->requestTimeoutMs();
}

bool VorlaneRecordingNetwork::findMeeting(const std::string &uri, std::string &subject) const {
    return m_inner->findMeeting(uri, subject);
}
