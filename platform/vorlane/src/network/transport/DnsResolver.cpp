/*
 * Answers DNS questions from a cache and fills it through c-ares on the Qt event loop. A lookup
 * that finds no fresh entry starts a query and normally reports it as pending; socket notifiers
 * and one timer then drive c-ares through process, and its callbacks fill the entry and call
 * finished. That posts m_onAnswer, after which the caller can ask again and get the stored result.
 * Entries, notifiers and channel are used without a lock, so all of it has to run on the object's
 * thread.
 */
#include "network/transport/DnsResolver.hpp"

#include <QSocketNotifier>
#include <QTimer>

#include <ares.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>

namespace vorlane::dns {

namespace {

// How long each server is given per try, and how often it is tried: a dead server costs three seconds, not the
// system resolver's thirty.
constexpr int kTimeoutMs = 1500;
constexpr int kTries = 2;
// How long answers are kept; failures a shorter while, so that a server that came back is asked again soon.
constexpr qint64 kAnswerLifeMs = 60000;
constexpr qint64 kFailureLifeMs = 5000;

// The flag is shared by all resolvers, so the library is set up once for the process, before the
// first channel.
void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { ares_library_init(ARES_LIB_INIT_ALL); });
}

// What one query answers to: the resolver and its entry's key, for as long as the resolver lives.
struct Query {
    DnsResolver *resolver;
    int kind;
    std::string name;
};

} // namespace

struct DnsResolver::Channel {
    ares_channel channel = nullptr;
    bool closing = false;
    ~Channel() {
        // ares_destroy calls back for each query still open, so the flag is set first to keep
        // process out of a channel that is going away.
        closing = true;
        if (channel)
            ares_destroy(channel);
    }
};

DnsResolver::DnsResolver(std::string nameserver, QObject *parent)
    : QObject(parent)
    , m_nameserver(std::move(nameserver)) {
    m_clock.start();
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // No socket is ready here: the call just lets c-ares retry or give up on queries whose time is
    // over.
    connect(m_timer, &QTimer::timeout, this, [this] { process(ARES_SOCKET_BAD, ARES_SOCKET_BAD); });
}

DnsResolver::~DnsResolver() {
    // Done by hand while the other members still exist, because ares_destroy reports closed
    // sockets to watch, which uses m_notifiers.
    m_channel.reset();
}

DnsResolver::Entry &DnsResolver::entry(Kind kind, const std::string &name) {
    const auto key = std::make_pair(kind, name);
    auto it = m_entries.find(key);
    // A pending entry counts whatever its age: asking again while it is there sends no second
    // query.
    if (it != m_entries.end() && (it->second.pending || it->second.expiresMs > m_clock.elapsed()))
        return it->second;
    // Bounds the cache by emptying it whole, running queries included; their callbacks look the
    // entry up by key and make it anew.
    if (m_entries.size() > 4096)
        m_entries.clear();
    Entry &fresh = m_entries[key];
    fresh = Entry{};
    start(kind, name);
    // c-ares can call back before start returns, for example from the hosts file, so the entry may
    // be settled already.
    return m_entries[key];
}

Answer<NaptrRecord> DnsResolver::naptr(const std::string &name) {
    const Entry &found = entry(Kind::Naptr, name);
    return {found.pending, found.naptr};
}

Answer<ServiceTarget> DnsResolver::services(const std::string &name) {
    const Entry &found = entry(Kind::Service, name);
    return {found.pending, found.services};
}

Answer<QHostAddress> DnsResolver::addresses(const std::string &host) {
    // While pending, the list may already hold one family's addresses, in order of arrival;
    // finished puts IPv4 first.
    const Entry &found = entry(Kind::Address, host);
    return {found.pending, found.addresses};
}

void DnsResolver::start(Kind kind, const std::string &name) {
    initLibrary();
    // Made at the first query and kept. If c-ares cannot start, the handle stays null and each
    // lookup settles as an empty answer for five seconds.
    if (!m_channel) {
        m_channel = std::make_unique<Channel>();
        ares_options options{};
        options.timeout = kTimeoutMs;
        options.tries = kTries;
        options.sock_state_cb = [](void *data, ares_socket_t socket, int readable, int writable) {
            static_cast<DnsResolver *>(data)->watch(socket, readable != 0, writable != 0);
        };
        options.sock_state_cb_data = this;
        if (ares_init_options(&m_channel->channel, &options,
                              ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_SOCK_STATE_CB) != ARES_SUCCESS)
            m_channel->channel = nullptr;
        else if (!m_nameserver.empty())
            ares_set_servers_ports_csv(m_channel->channel, m_nameserver.c_str());
    }
    Entry &pending = m_entries[{kind, name}];
    if (!m_channel->channel) {
        // m_onAnswer is not posted here: the caller gets this settled result from the very call
        // that asked.
        pending.pending = false;
        pending.expiresMs = m_clock.elapsed() + kFailureLifeMs;
        return;
    }
    if (kind == Kind::Address) {
        // A and AAAA, each from the hosts file first where the system's configuration says so.
        pending.waiting = 2;
        // Both queries are counted before the first is sent: a callback that ran at once would
        // otherwise finish the entry with one family missing.
        for (const int family : {AF_INET, AF_INET6})
            ares_gethostbyname(
                m_channel->channel, name.c_str(), family,
                [](void *arg, int status, int, hostent *host) {
                    // Takes back ownership of the Query handed over as a raw pointer, so it is
                    // freed on each way out.
                    auto query = std::unique_ptr<Query>(static_cast<Query *>(arg));
                    if (status == ARES_EDESTRUCTION)
                        return;
                    auto &entry = query->resolver->m_entries[{Kind::Address, query->name}];
                    if (status == ARES_SUCCESS && host)
                        for (char **address = host->h_addr_list; address && *address; ++address) {
                            QHostAddress ip;
                            if (host->h_addrtype == AF_INET) {
                                const auto *bytes = reinterpret_cast<const unsigned char *>(*address);
                                ip = QHostAddress(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 |
                                                  quint32(bytes[2]) << 8 | bytes[3]);
                            } else {
                                ip = QHostAddress(reinterpret_cast<const quint8 *>(*address));
                            }
                            entry.addresses.push_back(ip);
                        }
                    // A failed family counts down too: 2, 1, then 0 finishes the entry, with the
                    // addresses of whichever family answered.
                    if (--entry.waiting <= 0)
                        query->resolver->finished(Kind::Address, query->name);
                },
                new Query{this, int(kind), name});
        rearm();
        return;
    }
    pending.waiting = 1;
    ares_query(
        m_channel->channel, name.c_str(), ns_c_in, kind == Kind::Naptr ? ns_t_naptr : ns_t_srv,
        [](void *arg, int status, int, unsigned char *buffer, int length) {
            auto query = std::unique_ptr<Query>(static_cast<Query *>(arg));
            if (status == ARES_EDESTRUCTION)
                return;
            auto &entry = query->resolver->m_entries[{Kind(query->kind), query->name}];
            if (status == ARES_SUCCESS && Kind(query->kind) == Kind::Service) {
                ares_srv_reply *replies = nullptr;
                if (ares_parse_srv_reply(buffer, length, &replies) == ARES_SUCCESS)
                    for (auto *reply = replies; reply; reply = reply->next)
                        // A target of "." says the service is not offered there.
                        if (reply->host && reply->host[0] != '\0' && std::string(reply->host) != ".")
                            entry.services.push_back({reply->host, reply->port, reply->priority, reply->weight});
                // The replies belong to c-ares; the entry holds copies of their strings by now.
                ares_free_data(replies);
                std::stable_sort(entry.services.begin(), entry.services.end(), [](const auto &a, const auto &b) {
                    return a.priority != b.priority ? a.priority < b.priority : a.weight > b.weight;
                });
            } else if (status == ARES_SUCCESS) {
                ares_naptr_reply *replies = nullptr;
                if (ares_parse_naptr_reply(buffer, length, &replies) == ARES_SUCCESS)
                    for (auto *reply = replies; reply; reply = reply->next) {
                        const std::string flags = reply->flags ? reinterpret_cast<const char *>(reply->flags) : "";
                        if (flags.size() != 1 || (flags[0] != 's' && flags[0] != 'S') || !reply->replacement ||
                            reply->replacement[0] == '\0')
                            continue;
                        entry.naptr.push_back({reply->service ? reinterpret_cast<const char *>(reply->service) : "",
                                               reply->replacement, reply->order, reply->preference});
                    }
                ares_free_data(replies);
                std::stable_sort(entry.naptr.begin(), entry.naptr.end(), [](const auto &a, const auto &b) {
                    return a.order != b.order ? a.order < b.order : a.preference < b.preference;
                });
            }
            query->resolver->finished(Kind(query->kind), query->name);
        },
        new Query{this, int(kind), name});
    rearm();
}

void DnsResolver::finished(Kind kind, const std::string &name) {
    auto &entry = m_entries[{kind, name}];
    entry.pending = false;
    // A reply with nothing usable counts as a failure. Finished at 10000 ms, an entry with results
    // lasts until 70000, an empty one until 15000.
    const bool found = !entry.naptr.empty() || !entry.services.empty() || !entry.addresses.empty();
    // IPv4 first: the address most networks reach.
    std::stable_partition(entry.addresses.begin(), entry.addresses.end(),
                          [](const QHostAddress &ip) { return ip.protocol() == QAbstractSocket::IPv4Protocol; });
    entry.expiresMs = m_clock.elapsed() + (found ? kAnswerLifeMs : kFailureLifeMs);
    // Told once the channel's processing returned, not inside c-ares.
    if (m_onAnswer && !m_answerPosted) {
        // Answers that finish before the event loop turns share one call.
        m_answerPosted = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the call, so that answers settled during it can post the next one.
            m_answerPosted = false;
            if (m_onAnswer)
                m_onAnswer();
        });
    }
}

void DnsResolver::watch(int socket, bool readable, bool writable) {
    auto &[reader, writer] = m_notifiers[socket];
    const auto set = [this, socket](QSocketNotifier *&notifier, QSocketNotifier::Type type, bool wanted) {
        if (!wanted) {
            delete notifier;
            notifier = nullptr;
            return;
        }
        if (notifier)
            return;
        notifier = new QSocketNotifier(socket, type, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, socket, type] {
            process(type == QSocketNotifier::Read ? socket : ARES_SOCKET_BAD,
                    type == QSocketNotifier::Write ? socket : ARES_SOCKET_BAD);
        });
    };
    set(reader, QSocketNotifier::Read, readable);
    set(writer, QSocketNotifier::Write, writable);
    // c-ares is done with the socket; its number may come back for another one, which then starts
    // afresh.
    if (!reader && !writer)
        m_notifiers.erase(socket);
}

void DnsResolver::process(int readable, int writable) {
    if (!m_channel || !m_channel->channel || m_channel->closing)
        return;
    ares_process_fd(m_channel->channel, readable, writable);
    rearm();
}

void DnsResolver::rearm() {
    if (!m_channel || !m_channel->channel)
        return;
    timeval wait{};
    // Null when no query is open. The + 1 makes up for the microseconds cut off, so the timer does
    // not fire just before the deadline: 1 s and 499600 us give 1500 ms.
    if (const timeval *next = ares_timeout(m_channel->channel, nullptr, &wait))
        m_timer->start(int(next->tv_sec * 1000 + next->tv_usec / 1000) + 1);
    else
        m_timer->stop();
}

} // namespace vorlane::dns
