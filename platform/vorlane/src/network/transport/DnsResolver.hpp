#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "network/transport/DnsRecords.hpp"

class QSocketNotifier;
class QTimer;

namespace vorlane::dns {

// What a lookup has found: nothing yet (`pending`, the answer is on its way), or its records (none when the name has
// none or the server did not answer in time).
template <class T> struct Answer {
    bool pending = false;
    std::vector<T> records;
};

// The lookups of SIP servers (RFC 3263: NAPTR, SRV, A and AAAA) without blocking the thread it lives on, which also
// carries the calls' media: c-ares asks on that thread's event loop, with time-outs, and the answers are kept a
// while. A lookup that is not known yet answers `pending` and starts; `onAnswer` runs, on the same thread, once
// any lookup ends, so that whoever waited asks again.
class DnsResolver : public QObject {
public:
    // `nameserver`: "address:port" of the one DNS server to ask; empty asks the system's (and its hosts file).
    DnsResolver(std::string nameserver, QObject *parent);
    ~DnsResolver() override;
    DnsResolver(const DnsResolver &) = delete;
    DnsResolver &operator=(const DnsResolver &) = delete;

    void setOnAnswer(std::function<void()> onAnswer) { m_onAnswer = std::move(onAnswer); }

    // The NAPTR records of `name` that lead to SRV records, lowest order and then preference first.
    Answer<NaptrRecord> naptr(const std::string &name);
    // The SRV records of `name`, best first: lowest priority, then highest weight.
    Answer<ServiceTarget> services(const std::string &name);
    // The addresses of `host`: IPv4 first, then IPv6.
    Answer<QHostAddress> addresses(const std::string &host);

private:
    struct Channel;
    enum class Kind { Naptr, Service, Address };
    struct Entry {
        bool pending = true;
        int waiting = 0; // queries of the entry still out (an address asks A and AAAA)
        qint64 expiresMs = 0;
        std::vector<NaptrRecord> naptr;
        std::vector<ServiceTarget> services;
        std::vector<QHostAddress> addresses;
    };
    // The entry of that lookup, started when it is not known or has expired.
    Entry &entry(Kind kind, const std::string &name);
    void start(Kind kind, const std::string &name);
    void finished(Kind kind, const std::string &name);
    // Watches a socket of the channel as c-ares asks.
    void watch(int socket, bool readable, bool writable);
    void process(int readable, int writable);
    void rearm();

    const std::string m_nameserver;
    std::unique_ptr<Channel> m_channel;
    std::map<std::pair<Kind, std::string>, Entry> m_entries;
    std::map<int, std::pair<QSocketNotifier *, QSocketNotifier *>> m_notifiers;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_clock;
    std::function<void()> m_onAnswer;
    bool m_answerPosted = false;
};

} // namespace vorlane::dns
