#pragma once

#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <vorlane/SipMessage.hpp>
#include <vorlane/SipNetwork.hpp>

// What one or more recording networks saw, in order: "alice > INVITE" for a message a core sent,
// "bob < 180 INVITE" for one delivered to it.
class VorlaneTraffic {
public:
    struct Entry {
        QString line;
        vorlane::SipMessage message;
    };

    void add(const QString &core, bool sent, const vorlane::SipMessage &message);
    [[nodiscard]] QStringList lines() const;
    [[nodiscard]] std::vector<Entry> entries() const;
    // The messages of that line, in order.
    [[nodiscard]] std::vector<vorlane::SipMessage> messages(const QString &line) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// The network of one core in a test: everything goes to another network (the switchboard), and every
// message the core sends or receives is written down under the core's name.
class VorlaneRecordingNetwork final : public vorlane::SipNetwork {
public:
    VorlaneRecordingNetwork(std::shared_ptr<vorlane::SipNetwork> inner, QString core,
                            std::shared_ptr<VorlaneTraffic> traffic);

    void attach(const std::string &endpointId, const std::weak_ptr<vorlane::SipEndpoint> &endpoint) override;
    void detach(const std::string &endpointId) override;
    void send(const vorlane::SipMessage &message) override;
    [[nodiscard]] int requestTimeoutMs() const override;
    [[nodiscard]] bool findMeeting(const std::string &uri, std::string &subject) const override;

private:
    class Tap;
    std::shared_ptr<vorlane::SipNetwork> m_inner;
    QString m_core;
    std::shared_ptr<VorlaneTraffic> m_traffic;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Tap>> m_taps;
};
