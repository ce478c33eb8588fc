#include "network/transport/SipTransport.hpp"

#include "call/MediaDescription.hpp"
#include "core/Text.hpp"
#include "network/DatagramReads.hpp"
#include "network/media/IceLibrary.hpp"
#include "network/media/MediaLibrary.hpp"
#include "network/media/RtpAudioSession.hpp"
#include "network/media/RtpVideoSession.hpp"
#include "network/transport/DnsRecords.hpp"
#include "network/wire/SipWire.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/LoggingService.hpp"
#include "vorlane/SipNetwork.hpp"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>
#include <algorithm>
#include <array>
#include <tuple>

namespace vorlane {

namespace {

constexpr size_t kMaxTransactions = 2048;
constexpr qint64 kShortestKeepAliveMs = 5000;
constexpr size_t kMaxUnacknowledged = 256;
// Dialogs this side took part in, by Call-ID and local tag, besides those with media.
constexpr size_t kMaxDialogs = 16384;
constexpr const char *kServerPrefix = "wire:";
constexpr const char *kStreamKey = "sipStream";
constexpr const char *kLocalPrefix = "media:";
constexpr const char *kDtmfType = "application/dtmf-relay";
// The largest request sent as a UDP datagram where the path's MTU is unknown (RFC 3261 18.1.1).
constexpr size_t kLargestUdpRequest = 1300;
constexpr const char *kSipfragType = "message/sipfrag";

// The engine reports a transfer's progress in INFO requests; peers expect NOTIFY of the refer event.
bool isTransferReport(const SipMessage &message) {
    return message.method == "INFO" && iequals(message.contentType, kSipfragType);
}

bool isReferNotify(const SipMessage &message) {
    const std::string event = lower(message.header("Event"));
    return message.method == "NOTIFY" && event.rfind("refer", 0) == 0 && iequals(message.contentType, kSipfragType);
}

std::string streamKey(const QHostAddress &address, quint16 port) {
    QHostAddress plain = address;
    if (bool v4 = false; plain.protocol() == QAbstractSocket::IPv6Protocol) {
        const quint32 ip = plain.toIPv4Address(&v4);
        if (v4)
            plain = QHostAddress(ip);
    }
    return plain.toString().toStdString() + ':' + std::to_string(port);
}

// The length of the first whole message of a stream buffer (head and the body its Content-Length gives), 0
// while it is not all there, -1 when the buffer can hold no message.
qsizetype frameLength(const QByteArray &buffer) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return buffer.size() > wire::kMaxMessageSize ? -1 : 0;
    static const QRegularExpression length(QStringLiteral("\\r\\n(?:content-length|l)[ \\t]*:[ \\t]*(\\d{1,6})"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(buffer.constData(), headEnd + 2);
    const auto match = length.match(head);
    const qsizetype total = headEnd + 4 + (match.hasMatch() ? match.captured(1).toLongLong() : 0);
    if (total > wire::kMaxMessageSize)
        return -1;
    return buffer.size() >= total ? total : 0;
}

void logWarning(const std::string &text) {
    LoggingService::get()->log("vorlane", LogLevel::Warning, "sip: " + text);
}

void logMessage(const std::string &text) {
    LoggingService::get()->log("vorlane", LogLevel::Message, "sip: " + text);
}

bool sends(MediaDirection direction) {
    return direction == MediaDirection::SendOnly || direction == MediaDirection::SendRecv;
}

bool receives(MediaDirection direction) {
    return direction == MediaDirection::RecvOnly || direction == MediaDirection::SendRecv;
}

// The value of a URI parameter, or empty.
std::string uriParam(const std::string &uri, const std::string &name) {
    const std::string key = ";" + name + "=";
    const auto at = uri.find(key);
    if (at == std::string::npos)
        return {};
    const auto start = at + key.size();
    return uri.substr(start, uri.find_first_of(";?>", start) - start);
}

std::string domainOf(const std::string &nameAddr) {
    const auto address = Address::parse(nameAddr);
    return address ? lower(address->getDomain()) : std::string();
}

// The entries of a list header, one per comma outside angle brackets and quotes, in order.
std::vector<std::string> listValues(const SipMessage &message, const std::string &name) {
    std::vector<std::string> out;
    const auto keep = [&out](std::string item) {
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        if (first != std::string::npos)
            out.push_back(item.substr(first, last - first + 1));
    };
    for (const auto &[header, value] : message.headers) {
        if (!iequals(header, name))
            continue;
        std::string item;
        bool quoted = false;
        int angle = 0;
        for (const char c : value) {
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == '<')
                ++angle;
            else if (!quoted && c == '>')
                --angle;
            if (c == ',' && !quoted && angle <= 0) {
                keep(item);
                item.clear();
                continue;
            }
            item += c;
        }
        keep(item);
    }
    return out;
}

// An INVITE's answers wait for the ACK of the same Call-ID and CSeq number.
std::string answerKey(const std::string &callId, unsigned cseq) {
    return callId + ' ' + std::to_string(cseq);
}

// Why the offer of an INVITE or UPDATE cannot be taken; empty when it can, or when the request offers nothing.
std::string offerUnusable(const SipMessage &message) {
    if ((message.method != "INVITE" && message.method != "UPDATE") ||
        !iequals(message.contentType, media_description::kContentType) || message.body.empty())
        return {};
    return sdp::unusableOffer(message.body);
}

// Between the attempts to listen on a fixed port that was taken.
constexpr int kListenRetryMs = 1000;

template <typename Map> void remember(Map &map, std::deque<std::string> &order, const std::string &key) {
    order.push_back(key);
    while (order.size() > kMaxTransactions) {
        map.erase(order.front());
        order.pop_front();
    }
}

} // namespace

SipTransport::SipTransport(QHostAddress bindAddress, quint16 port, bool onlyFromProxy, std::string rootCa,
                           std::string nameserver, int videoBitrateKbps, int keepAliveMs, std::string instanceId,
                           int t1Ms)
    : m_bindAddress(std::move(bindAddress))
    , m_port(port)
    , m_askedPort(port)
    , m_onlyFromProxy(onlyFromProxy)
    , m_rootCa(std::move(rootCa))
    , m_nameserver(std::move(nameserver))
    , m_resolver(new dns::DnsResolver(m_nameserver, this))
    , m_videoBitrateKbps(std::clamp(videoBitrateKbps, 50, 10000))
    , m_keepAlivePeriodMs(std::clamp(keepAliveMs, 100, 3600000))
    , m_instanceId(std::move(instanceId))
    , m_t1Ms(std::clamp(t1Ms, 10, 5000))
    , m_t2Ms(8 * m_t1Ms)
    , m_giveUpMs(64 * qint64(m_t1Ms)) {
    m_resolver->setOnAnswer([this] { resolved(); });
}

SipTransport::~SipTransport() {
    shutdown();
}

bool SipTransport::open() {
    m_clock.start();
    // Armed for the next repetition, give-up or keep-alive that is due, not on a fixed beat.
    m_retransmitTimer = new QTimer(this);
    m_retransmitTimer->setSingleShot(true);
    connect(m_retransmitTimer, &QTimer::timeout, this, &SipTransport::retransmit);
    m_listenRetry = new QTimer(this);
    m_listenRetry->setInterval(kListenRetryMs);
    connect(m_listenRetry, &QTimer::timeout, this, &SipTransport::retryListening);
    if (!listen()) {
        // A fixed port another program (or a core of this process not gone yet) holds may be free in a moment.
        if (m_askedPort != 0)
            m_listenRetry->start();
        return false;
    }
    armRetransmit();
    return true;
}

bool SipTransport::listen() {
    // TCP on the same port as UDP, for the proxies that open connections to this side. A port the system picks for
    // UDP may be held for TCP by another program's end of a connection it opened, also for a minute after that
    // connection closed (TIME_WAIT): then another port is picked, so that a transport asked for any port gets both.
    const bool anyPort = m_askedPort == 0;
    constexpr int kAttempts = 32;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        m_socket = new QUdpSocket(this);
        if (!m_socket->bind(m_bindAddress, m_askedPort)) {
            const std::string error = "cannot listen on " + m_bindAddress.toString().toStdString() + ':' +
                                      std::to_string(m_askedPort) + ": " + m_socket->errorString().toStdString();
            // Once while the port stays taken, not at every attempt.
            if (error != m_listenError)
                logWarning(error);
            m_listenError = error;
            delete m_socket;
            m_socket = nullptr;
            return false;
        }
        m_port = m_socket->localPort();
        m_tcpServer = new QTcpServer(this);
        if (m_tcpServer->listen(m_bindAddress, m_port))
            break;
        if (!anyPort || attempt == kAttempts - 1) {
            logWarning("TCP port " + std::to_string(m_port) + " taken; connections go out only");
            delete m_tcpServer;
            m_tcpServer = nullptr;
            break;
        }
        delete m_tcpServer;
        m_tcpServer = nullptr;
        delete m_socket;
        m_socket = nullptr;
    }
    m_listenError.clear();
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(1 << 20));
    connect(m_socket, &QUdpSocket::readyRead, this, [this] { readPending(m_socket); });
    openIpv6();
    if (m_tcpServer)
        connect(m_tcpServer, &QTcpServer::newConnection, this, [this] { acceptStreams(m_tcpServer); });
    setStreamLimits(m_streamLimits);
    logMessage("listening on UDP port " + std::to_string(m_port));
    return true;
}

void SipTransport::retryListening() {
    if (m_socket || !listen())
        return;
    m_listenRetry->stop();
    armRetransmit();
    tellListening(true);
}

void SipTransport::tellListening(bool listening) {
    if (auto endpoint = m_endpoint.lock())
        endpoint->listeningChanged(listening, listening ? std::string() : m_listenError);
}

void SipTransport::attach(const std::string &endpointId, const std::weak_ptr<SipEndpoint> &endpoint) {
    m_endpointId = endpointId;
    m_endpoint = endpoint;
    if (m_socket || !m_retransmitTimer)
        return;
    if (listen()) {
        armRetransmit();
        return;
    }
    tellListening(false);
    if (m_askedPort != 0)
        m_listenRetry->start();
}

void SipTransport::detach(const std::string &endpointId) {
    if (endpointId != m_endpointId)
        return;
    m_endpointId.clear();
    m_endpoint.reset();
    std::vector<std::string> calls;
    for (const auto &[callId, session] : m_media)
        calls.push_back(callId);
    for (const auto &callId : calls)
        closeMedia(callId);
    closeSockets();
}

void SipTransport::closeSockets() {
    if (m_listenRetry)
        m_listenRetry->stop();
    for (QTcpServer **server : {&m_tcpServer, &m_tcpServer6})
        if (*server) {
            (*server)->close();
            delete *server;
            *server = nullptr;
        }
    for (auto &[key, stream] : std::exchange(m_streams, {})) {
        stream.socket->disconnect(this);
        stream.socket->abort();
        stream.socket->deleteLater();
    }
    m_incomingTotal = 0;
    m_incomingPerSource.clear();
    for (QUdpSocket **socket : {&m_socket, &m_socket6})
        if (*socket) {
            (*socket)->close();
            delete *socket;
            *socket = nullptr;
        }
}

void SipTransport::openIpv6() {
    // Dual stack: the same port on the IPv6 side of the address bound (the loopback's for the loopback's, every
    // address for every address). A specific IPv4 address has none; a system without IPv6 listens on IPv4 alone.
    const bool any = m_bindAddress.isNull() || m_bindAddress == QHostAddress::Any ||
                     m_bindAddress == QHostAddress::AnyIPv4 || m_bindAddress == QHostAddress::AnyIPv6;
    const QHostAddress local = any ? QHostAddress(QHostAddress::AnyIPv6)
                               : m_bindAddress.isLoopback() && m_bindAddress.protocol() == QAbstractSocket::IPv4Protocol
                                   ? QHostAddress(QHostAddress::LocalHostIPv6)
                                   : QHostAddress();
    if (local.isNull() || m_bindAddress.protocol() == QAbstractSocket::IPv6Protocol)
        return;
    m_socket6 = new QUdpSocket(this);
    if (!m_socket6->bind(local, m_port)) {
        logMessage("no IPv6 on UDP port " + std::to_string(m_port) + ": " + m_socket6->errorString().toStdString());
        delete m_socket6;
        m_socket6 = nullptr;
        return;
    }
    m_socket6->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(1 << 20));
    connect(m_socket6, &QUdpSocket::readyRead, this, [this] { readPending(m_socket6); });
    // TCP beside it, as on IPv4.
    if (m_tcpServer) {
        m_tcpServer6 = new QTcpServer(this);
        if (m_tcpServer6->listen(local, m_port)) {
            connect(m_tcpServer6, &QTcpServer::newConnection, this, [this] { acceptStreams(m_tcpServer6); });
        } else {
            delete m_tcpServer6;
            m_tcpServer6 = nullptr;
        }
    }
    logMessage("listening on UDP port " + std::to_string(m_port) + " of " + local.toString().toStdString());
}

bool SipTransport::usable(const QHostAddress &ip) const {
    return ip.protocol() == QAbstractSocket::IPv4Protocol ||
           (m_socket6 && ip.protocol() == QAbstractSocket::IPv6Protocol);
}

QHostAddress SipTransport::bindFor(const QHostAddress &peer) const {
    if (peer.protocol() != QAbstractSocket::IPv6Protocol || !m_socket6)
        return m_bindAddress;
    return m_socket6->localAddress();
}

void SipTransport::shutdown() {
    detach(m_endpointId);
    closeSockets();
}

// ---- receiving ----

void SipTransport::readPending(QUdpSocket *socket) {
    if (m_datagram.isEmpty())
        m_datagram.resize(wire::kMaxMessageSize + 1);
    for (int i = 0; i < kDatagramsPerWake && socket && (socket == m_socket || socket == m_socket6); ++i) {
        QHostAddress from;
        quint16 port = 0;
        // One system call a datagram; one longer than a message fills the room and is dropped.
        const qint64 read = socket->readDatagram(m_datagram.data(), m_datagram.size(), &from, &port);
        if (read < 0)
            break;
        if (read > wire::kMaxMessageSize) {
            dropped("dropped an oversized datagram from " + from.toString().toStdString());
            continue;
        }
        onMessage(QByteArray(m_datagram.constData(), qsizetype(read)), Destination{from, port, Transport::Udp, {}});
    }
}

void SipTransport::acceptStreams(QTcpServer *server) {
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        if (!admitIncoming(socket->peerAddress())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const std::string key = streamKey(socket->peerAddress(), socket->peerPort());
        adoptStream(socket, key);
        Stream &stream = m_streams[key];
        stream.incoming = true;
        stream.source = socket->peerAddress().toString().toStdString();
        if (socket->bytesAvailable() > 0)
            readStream(socket);
    }
}

void SipTransport::adoptStream(QTcpSocket *socket, const std::string &key) {
    if (const auto old = m_streams.find(key); old != m_streams.end() && old->second.socket != socket)
        dropStream(old->second.socket, {});
    socket->setParent(this);
    socket->setProperty(kStreamKey, QString::fromStdString(key));
    // A connection that came in stands; one this side opens stands once connected (TLS: once encrypted).
    Stream stream;
    stream.socket = socket;
    stream.established = socket->state() == QAbstractSocket::ConnectedState;
    stream.openedMs = stream.lastMs = m_clock.elapsed();
    m_streams[key] = std::move(stream);
    if (m_streamSweep && !m_streamSweep->isActive())
        m_streamSweep->start();
    const auto established = [this, socket] {
        if (const auto it = m_streams.find(socket->property(kStreamKey).toString().toStdString());
            it != m_streams.end() && it->second.socket == socket)
            it->second.established = true;
    };
    if (auto *tls = qobject_cast<QSslSocket *>(socket))
        connect(tls, &QSslSocket::encrypted, this, established);
    else
        connect(socket, &QTcpSocket::connected, this, established);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readStream(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropStream(socket, {}); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        dropStream(socket, "connection to " + socket->property(kStreamKey).toString().toStdString() +
                               " lost: " + socket->errorString().toStdString());
    });
}

void SipTransport::dropStream(QTcpSocket *socket, const std::string &why) {
    const std::string key = socket->property(kStreamKey).toString().toStdString();
    bool established = false;
    if (const auto it = m_streams.find(key); it != m_streams.end() && it->second.socket == socket) {
        established = it->second.established;
        if (it->second.incoming)
            releaseIncoming(QHostAddress(QString::fromStdString(it->second.source)));
        m_streams.erase(it);
    }
    m_public.forget("stream " + key);
    // Within the warning budget: thousands of connections may end at once.
    if (!why.empty())
        dropped(why);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    trimSoon();

    // Requests still waiting on the connection fail as after a transport error (RFC 3261 8.1.3.1), at once.
    std::vector<SipMessage> failed;
    for (auto it = m_retransmissions.begin(); it != m_retransmissions.end();) {
        if (it->second.to.transport == Transport::Udp || streamKey(it->second.to.address, it->second.to.port) != key) {
            ++it;
            continue;
        }
        if (!established && !it->second.udpText.empty()) {
            // Over a connection for its size alone, and none came: the datagram after all (RFC 3261 18.1.1).
            Retransmission &pending = it->second;
            pending.to.transport = Transport::Udp;
            pending.text = std::exchange(pending.udpText, {});
            if (const auto invite = m_clientInvites.find(it->first); invite != m_clientInvites.end()) {
                invite->second.via = pending.udpVia;
                invite->second.to = pending.to;
            }
            logMessage("no connection to " + key + ": the request goes over UDP");
            write(pending.text, pending.to);
            ++it;
            continue;
        }
        if (it->second.invite)
            closeMedia(it->second.callId);
        failed.push_back(std::move(it->second.request));
        it = m_retransmissions.erase(it);
    }
    std::string phrase = why.empty() ? "connection to " + key + " closed" : why;
    std::replace_if(
        phrase.begin(), phrase.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    for (const SipMessage &request : failed)
        if (!request.vias.empty())
            deliver(request.response(503, phrase));

    // A registrar's connection that stood: the bindings made over it are gone with it.
    if (!established)
        return;
    if (auto endpoint = m_endpoint.lock())
        for (const auto &[domain, registrar] : m_registrars)
            if (registrar.transport != Transport::Udp && streamKey(registrar.address, registrar.port) == key)
                endpoint->connectionLost(domain);
}

void SipTransport::readStream(QTcpSocket *socket) {
    const std::string key = socket->property(kStreamKey).toString().toStdString();
    const auto it = m_streams.find(key);
    if (it == m_streams.end() || it->second.socket != socket)
        return;
    QByteArray &buffer = it->second.buffer;
    buffer += socket->readAll();
    it->second.lastMs = m_clock.elapsed();
    if (it->second.messageMs < 0 && !buffer.isEmpty())
        it->second.messageMs = it->second.lastMs;
    const Destination source{socket->peerAddress(),
                             socket->peerPort(),
                             qobject_cast<QSslSocket *>(socket) ? Transport::Tls : Transport::Tcp,
                             {}};
    for (;;) {
        // Keep-alives between messages (RFC 5626: CRLF CRLF, answered by CRLF).
        qsizetype blank = 0;
        while (blank + 1 < buffer.size() && buffer[blank] == '\r' && buffer[blank + 1] == '\n')
            blank += 2;
        if (blank >= 4)
            socket->write("\r\n");
        else if (blank == 2 && it->second.pingMs >= 0) {
            // The answer to this side's keep-alive.
            it->second.pingMs = -1;
            if (!std::exchange(it->second.answersPings, true))
                logMessage("connection to " + key + " answers keep-alives");
        }
        buffer.remove(0, blank);
        if (buffer.isEmpty())
            it->second.messageMs = -1;
        const qsizetype length = frameLength(buffer);
        if (length < 0) {
            dropStream(socket, "dropped a connection from " + key + " sending no SIP message");
            return;
        }
        if (length == 0)
            return;
        const QByteArray message = buffer.left(length);
        buffer.remove(0, length);
        // What is left is the next message, begun now.
        it->second.carried = true;
        it->second.messageMs = buffer.isEmpty() ? -1 : m_clock.elapsed();
        if (buffer.isEmpty())
            buffer.squeeze();
        onMessage(message, source);
        // Handling it may have closed the connection.
        const auto still = m_streams.find(key);
        if (still == m_streams.end() || still->second.socket != socket)
            return;
    }
}

QTcpSocket *SipTransport::streamTo(const Destination &to) {
    const std::string key = streamKey(to.address, to.port);
    if (const auto it = m_streams.find(key); it != m_streams.end())
        return it->second.socket;
    if (to.transport == Transport::Tls) {
        // The server's certificate is checked against the system's authorities and the configured one, for the
        // name of the address; any error ends the connection, and nothing falls back to plain TCP.
        auto *socket = new QSslSocket(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        configuration.setProtocol(QSsl::TlsV1_2OrLater);
        if (!m_rootCa.empty() && !configuration.addCaCertificates(QString::fromStdString(m_rootCa)))
            logWarning("no certificate authority read from " + m_rootCa);
        socket->setSslConfiguration(configuration);
        const QString host = QString::fromStdString(to.host.empty() ? to.address.toString().toStdString() : to.host);
        socket->setPeerVerifyName(host);
        bindLocal(socket, to.address);
        adoptStream(socket, key);
        connect(socket, &QSslSocket::sslErrors, this, [this, socket](const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &error : errors)
                texts << error.errorString();
            dropStream(socket, "TLS to " + socket->property(kStreamKey).toString().toStdString() +
                                   " refused: " + texts.join(QStringLiteral("; ")).toStdString());
        });
        // What is written before the handshake ends waits in the socket, and goes out encrypted. The address is the
        // one already found (SRV and address records); the certificate must carry the name.
        socket->connectToHostEncrypted(to.address.toString(), to.port, host);
        return socket;
    }
    auto *socket = new QTcpSocket(this);
    bindLocal(socket, to.address);
    adoptStream(socket, key);
    // What is written before the connection stands waits in the socket.
    socket->connectToHost(to.address, to.port);
    return socket;
}

void SipTransport::bindLocal(QTcpSocket *socket, const QHostAddress &peer) {
    // Bound before it connects, the connection's local port is known for the Via and Contact of its first message.
    const bool v6 = peer.protocol() == QAbstractSocket::IPv6Protocol;
    const bool any = m_bindAddress.isNull() || m_bindAddress == QHostAddress::Any ||
                     m_bindAddress == QHostAddress::AnyIPv4 || m_bindAddress == QHostAddress::AnyIPv6;
    const QHostAddress local = any ? QHostAddress(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4) : m_bindAddress;
    if (local.protocol() != peer.protocol() && !any)
        return;
    if (!socket->bind(local, 0))
        logWarning("cannot bind a connection to " + local.toString().toStdString() + ": " +
                   socket->errorString().toStdString());
}

void SipTransport::dropped(const std::string &text) {
    if (const auto line = m_dropWarnings.admit(text))
        logWarning(*line);
}

void SipTransport::onMessage(const QByteArray &data, const Destination &source) {
    const QHostAddress &from = source.address;
    const quint16 port = source.port;
    // Every sender but the proxies has a budget, spent before anything is parsed.
    if (!isRegistrar(source) && !m_sourceBudget.admit(from.toString().toStdString())) {
        dropped("dropped datagrams from " + from.toString().toStdString() + " beyond its budget");
        return;
    }
    if (data.trimmed().isEmpty())
        return; // keep-alive
    std::string error;
    auto received = wire::parse(data.constData(), size_t(data.size()), &error);
    if (!received) {
        dropped("dropped a datagram from " + from.toString().toStdString() + ':' + std::to_string(port) + ": " + error);
        return;
    }
    if (received->message.isRequest())
        onRequest(*received, source);
    else
        onResponse(*received, source);
}

void SipTransport::onRequest(wire::Received &received, const Destination &source) {
    const QHostAddress &from = source.address;
    const quint16 port = source.port;
    auto &message = received.message;
    // A CANCEL shares its INVITE's branch but is a transaction of its own.
    const std::string key = kServerPrefix + received.topBranch + (message.method == "CANCEL" ? "/cancel" : "");
    if (message.method == "ACK") {
        // Ends the repeats of the answer it acknowledges; the ACK of a failure ends at this hop.
        const auto pending = m_unacknowledged.find(answerKey(message.callId, message.cseq));
        if (pending != m_unacknowledged.end()) {
            const bool failure = !pending->second.success;
            m_unacknowledged.erase(pending);
            if (failure)
                return;
        }
        // An ACK of no dialog of this side's (of a refusal made here, or made up) goes no further.
        if (!message.toTag.empty() && !inDialog(message))
            return;
    } else if ((message.toTag.empty() || message.method == "MESSAGE") && message.method != "CANCEL" &&
               !fromRegistrar(source)) {
        // Once an account registers, new requests come through its proxy, and messages always; others are forged
        // or lost.
        refuse(received, source, 403, "Forbidden");
        dropped("refused a " + wire::printable(message.method) + " from " + from.toString().toStdString() + ':' +
                std::to_string(port) + ", which is not the proxy");
        return;
    } else if (!message.toTag.empty() && !inDialog(message)) {
        // A request inside a dialog this side does not have (RFC 3261 12.2.2).
        refuse(received, source, 481, "Call/Transaction Does Not Exist");
        dropped("refused a " + wire::printable(message.method) + " from " + from.toString().toStdString() + ':' +
                std::to_string(port) + " inside no dialog");
        return;
    } else if ((message.method == "INVITE" || message.method == "UPDATE") &&
               iequals(message.contentType, media_description::kContentType) && !sdp::readable(message.body)) {
        // An offer nobody could read is refused before it reaches the parser.
        refuse(received, source, 488, "Not Acceptable Here");
        dropped("refused an unreadable session description from " + from.toString().toStdString());
        return;
    } else if (const std::string unusable = offerUnusable(message); !unusable.empty()) {
        // Answered before the engine sees it: a call it belongs to goes on as it was (RFC 3261 14.2).
        refuse(received, source, 488, "Not Acceptable Here");
        dropped("refused a session description from " + from.toString().toStdString() + ": " +
                wire::printable(unusable));
        return;
    } else {
        if (const auto known = m_serverTransactions.find(key); known != m_serverTransactions.end()) {
            // A repeated request: its last answer again, nothing new for the engine.
            if (!known->second.lastResponse.empty())
                write(known->second.lastResponse, known->second.source);
            return;
        }
        if (message.toTag.empty() && message.method != "CANCEL") {
            // The same request on another branch, as a proxy forking to two bindings of this side sends it:
            // answered at once so that the proxy does not wait for it (RFC 3261 8.2.2.2).
            const std::string request =
                message.callId + ' ' + message.fromTag + ' ' + std::to_string(message.cseq) + ' ' + message.method;
            if (const auto first = m_requestBranches.find(request);
                first != m_requestBranches.end() && first->second != received.topBranch) {
                refuse(received, source, 482, "Loop Detected");
                dropped("refused a merged " + wire::printable(message.method) + " from " +
                        from.toString().toStdString());
                return;
            }
            if (!m_requestBranches.count(request))
                remember(m_requestBranches, m_requestOrder, request);
            m_requestBranches[request] = received.topBranch;
        }
        ServerTransaction transaction{received.vias, source, {}, {}, {}};
        const bool dialogStart = message.method == "INVITE" && message.toTag.empty();
        if (dialogStart) {
            transaction.recordRoutes = listValues(message, "Record-Route");
            learnRoutes(message, transaction.recordRoutes, false);
        }
        if (message.method == "INVITE") {
            // Stops the INVITE's repeats while the engine and the user decide.
            SipMessage trying = message;
            trying.status = 100;
            trying.phrase = "Trying";
            trying.headers.clear();
            trying.contentType.clear();
            trying.body.clear();
            transaction.lastResponse = wire::serialize(trying, received.vias, {});
            write(transaction.lastResponse, transaction.source);
        }
        m_serverTransactions[key] = std::move(transaction);
        remember(m_serverTransactions, m_serverOrder, key);
    }
    if (isReferNotify(message)) {
        m_serverTransactions[key].wireMethod = message.method;
        message.method = "INFO";
    }
    message.vias = {SipVia{key, received.topBranch}};
    if (const std::string contact = coreContact(message.requestUri); !contact.empty())
        message.requestUri = contact;
    incomingBody(message);
    trackDialog(message, false);
    endMediaOn(message, false);
    deliver(message);
}

bool SipTransport::fromRegistrar(const Destination &source) const {
    return !m_onlyFromProxy || m_registrars.empty() || isRegistrar(source);
}

bool SipTransport::isRegistrar(const Destination &source) const {
    // By address and port, on a connection too: the one this side opened to it, not another from its address.
    return std::any_of(m_registrars.begin(), m_registrars.end(), [&](const auto &entry) {
        return entry.second.port == source.port &&
               (entry.second.transport == Transport::Udp) == (source.transport == Transport::Udp) &&
               entry.second.address.isEqual(source.address, QHostAddress::ConvertV4MappedToIPv4);
    });
}

bool SipTransport::inDialog(const SipMessage &request) const {
    // This side's tag is the To tag of a request coming in.
    return m_dialogs.count(request.callId + ' ' + request.toTag) > 0 || m_media.count(request.callId) > 0;
}

void SipTransport::knowDialog(const std::string &callId, const std::string &localTag) {
    if (localTag.empty())
        return;
    const std::string key = callId + ' ' + localTag;
    if (m_dialogs.insert(key).second) {
        m_dialogOrder.push_back(key);
        while (m_dialogOrder.size() > kMaxDialogs) {
            m_dialogs.erase(m_dialogOrder.front());
            m_dialogOrder.pop_front();
        }
    }
}

void SipTransport::refuse(const wire::Received &received, const Destination &to, int status, const char *phrase) {
    SipMessage refusal = received.message;
    refusal.status = status;
    refusal.phrase = phrase;
    if (refusal.toTag.empty())
        refusal.toTag = "refused" + std::to_string(++m_counter);
    refusal.headers.clear();
    refusal.contact.clear();
    refusal.contentType.clear();
    refusal.body.clear();
    write(wire::serialize(refusal, received.vias, {}), to);
}

void SipTransport::onResponse(wire::Received &received, const Destination &source) {
    auto &message = received.message;
    const auto it = m_clientBranches.find(received.topBranch);
    if (it == m_clientBranches.end() || it->second != m_endpointId) {
        if (!m_endpointId.empty())
            dropped("dropped a response to no request of ours: " + wire::printable(message.summary()));
        return;
    }
    const bool renew = learnPublicAddress(received, source);
    if (const auto pending = m_retransmissions.find(received.topBranch);
        pending != m_retransmissions.end() && (pending->second.invite || message.status >= 200))
        m_retransmissions.erase(pending);
    if (message.method == "INVITE" && !message.toTag.empty() && message.status > 100 && message.status < 300)
        learnRoutes(message, listValues(message, "Record-Route"), true);
    // A failure is acknowledged here, once; its repeats get the same ACK and go no further.
    if (message.method == "INVITE" && message.status >= 300 && acknowledgeFailure(received.topBranch, message))
        return;
    // A repeated answer to an INVITE already acknowledged gets the same ACK again.
    if (message.method == "INVITE" && message.status >= 200 && message.status < 300) {
        if (const auto ack = m_acks.find(message.callId); ack != m_acks.end() && ack->second.cseq == message.cseq) {
            write(ack->second.text, ack->second.to);
            return;
        }
    }
    if (const auto renamed = m_renamedBranches.find(received.topBranch); renamed != m_renamedBranches.end()) {
        message.method = renamed->second;
        if (message.status >= 200)
            m_renamedBranches.erase(renamed);
    }
    if (message.method == "REGISTER") {
        // The answer names the bindings of every device of the account; the engine is told its own.
        const auto sent = m_registerContacts.find(received.topBranch);
        message.contact = sent != m_registerContacts.end() ? sent->second : std::string();
        if (sent != m_registerContacts.end() && message.status >= 200)
            m_registerContacts.erase(sent);
    }
    message.vias = {SipVia{it->second, received.topBranch}};
    incomingBody(message);
    trackDialog(message, false);
    endMediaOn(message, false);
    deliver(message);
    // After the answer, so that the account is registered when it is asked to register again.
    if (auto endpoint = m_endpoint.lock(); renew && endpoint)
        for (const auto &[domain, registrar] : m_registrars)
            if (flowOf(registrar) == flowOf(source))
                endpoint->connectionLost(domain);
}

void SipTransport::deliver(const SipMessage &message) {
    if (auto endpoint = m_endpoint.lock())
        endpoint->receive(message);
}

// ---- sending ----

void SipTransport::send(const SipMessage &message) {
    if (!m_socket)
        return;
    // A call's messages wait, in order, while the ICE candidates of its next description gather.
    if (holdForIce(message))
        return;
    if (message.isRequest())
        sendRequest(message);
    else
        sendResponse(message);
}

void SipTransport::sendRequest(const SipMessage &original) {
    if (original.vias.empty())
        return;
    SipMessage message = original;
    const std::string branch = message.vias.front().branch;
    if (message.method == "ACK" && m_clientInvites.count(branch))
        return; // the ACK of a failure, already sent on the INVITE's hop
    if (message.method != "ACK") {
        m_clientBranches[branch] = message.vias.front().sender;
        remember(m_clientBranches, m_clientOrder, branch);
    }
    if (handleDtmfInfo(message))
        return;
    bool pending = false;
    auto destination = destinationOf(message, &pending);
    if (!destination && pending) {
        // Sent once the lookup answered; the thread goes on with the rest meanwhile.
        if (m_unresolved.size() < kMaxUnacknowledged)
            m_unresolved.push_back(original);
        return;
    }
    knowDialog(message.callId, message.fromTag);
    if (!destination) {
        logWarning("no route for " + message.method + " to " + wire::printable(message.requestUri));
        return;
    }
    if (message.method == "REGISTER") {
        m_registrars[domainOf(message.from)] = *destination;
        std::vector<std::string> &routes = m_outboundRoutes[domainOf(message.from)];
        routes.clear();
        for (const auto &[name, value] : message.headers)
            if (iequals(name, "Route"))
                routes.push_back(value);
    } else if (message.toTag.empty() && message.header("Route").empty()) {
        // A request outside a dialog passes the outbound proxies its account registered through.
        if (const auto routes = m_outboundRoutes.find(domainOf(message.from)); routes != m_outboundRoutes.end())
            for (const std::string &route : routes->second)
                message.headers.emplace_back("Route", route);
    }
    if (isTransferReport(message)) {
        const bool final =
            message.body.size() > 8 && message.body.compare(0, 8, "SIP/2.0 ") == 0 && message.body[8] >= '2';
        message.method = "NOTIFY";
        message.setHeader("Event", "refer");
        message.setHeader("Subscription-State", final ? "terminated;reason=noresource" : "active;expires=60");
        if (m_renamedBranches.size() > kMaxTransactions)
            m_renamedBranches.clear();
        m_renamedBranches[branch] = "INFO";
    }
    if (!message.toTag.empty())
        if (const auto routes = m_routes.find(message.callId); routes != m_routes.end())
            for (const auto &route : routes->second.hops)
                message.headers.emplace_back("Route", route);
    if (message.method == "REGISTER" && !message.contact.empty() && !m_instanceId.empty() &&
        message.header("Supported").empty())
        message.headers.emplace_back("Supported", "outbound, path");
    trackDialog(message, true);
    outgoingBody(message, destination->address);
    endMediaOn(message, true);
    auto [via, text] = wireRequest(message, *destination, branch);
    std::string udpVia, udpText;
    if (destination->transport == Transport::Udp && text.size() > kLargestUdpRequest) {
        // A request near the path's MTU, unknown here, goes over a congestion-controlled transport (RFC 3261 18.1.1),
        // its Via saying so; where the server takes no connection, it goes over UDP after all.
        logMessage(message.method + " of " + std::to_string(text.size()) + " bytes goes over TCP to " +
                   hostPort(destination->address, destination->port) + ": too large for UDP");
        udpVia = via;
        udpText = text;
        destination->transport = Transport::Tcp;
        std::tie(via, text) = wireRequest(message, *destination, branch);
    }
    write(text, *destination);
    if (message.method == "INVITE") {
        m_clientInvites[branch] = ClientInvite{message, via, *destination, {}};
        remember(m_clientInvites, m_clientInviteOrder, branch);
    }
    if (message.method == "ACK") {
        if (!m_acks.count(message.callId))
            remember(m_acks, m_ackOrder, message.callId);
        m_acks[message.callId] = Acknowledgement{message.cseq, text, *destination};
    } else if (message.method != "CANCEL" || !m_retransmissions.count(branch)) {
        m_retransmissions[branch] = Retransmission{text,
                                                   *destination,
                                                   message.callId,
                                                   message.method == "INVITE",
                                                   m_t1Ms,
                                                   m_clock.elapsed(),
                                                   m_clock.elapsed() + m_t1Ms,
                                                   original,
                                                   udpText,
                                                   udpVia};
        armRetransmit();
    }
    if (message.method == "BYE" || message.method == "CANCEL")
        m_acks.erase(message.callId);
}

void SipTransport::retransmit() {
    const qint64 now = m_clock.elapsed();
    if (now - m_keepAliveMs >= m_keepAlivePeriodMs) {
        m_keepAliveMs = now;
        keepAlive(now);
    }
    for (auto it = m_retransmissions.begin(); it != m_retransmissions.end();) {
        auto &pending = it->second;
        if (now - pending.startedMs > m_giveUpMs) {
            // An INVITE nobody ever answered leaves no media behind.
            const std::string unanswered = pending.invite ? pending.callId : std::string();
            it = m_retransmissions.erase(it);
            if (!unanswered.empty())
                closeMedia(unanswered);
            continue;
        }
        if (now >= pending.nextMs) {
            // A connection carries the request once; only the time-out applies to it.
            if (pending.to.transport == Transport::Udp)
                write(pending.text, pending.to);
            pending.intervalMs = pending.invite ? pending.intervalMs * 2 : std::min(pending.intervalMs * 2, m_t2Ms);
            pending.nextMs = now + pending.intervalMs;
        }
        ++it;
    }
    for (auto it = m_unacknowledged.begin(); it != m_unacknowledged.end();) {
        auto &pending = it->second;
        if (now - pending.startedMs > m_giveUpMs) {
            // The engine ends a call whose answer nobody acknowledged.
            it = m_unacknowledged.erase(it);
            continue;
        }
        if (now >= pending.nextMs) {
            write(pending.text, pending.to);
            pending.intervalMs = std::min(pending.intervalMs * 2, m_t2Ms);
            pending.nextMs = now + pending.intervalMs;
        }
        ++it;
    }
    armRetransmit();
}

void SipTransport::keepAlive(qint64 now) {
    // A registrar's flow hears from this side at least this often, so that a NAT keeps it open (over UDP the engine
    // checks the bindings themselves). A connection whose peer answers keep-alives, and left the last one
    // unanswered for a whole period, is dead although it never closed: dropping it registers again.
    std::vector<QTcpSocket *> dead;
    std::vector<Destination> targets;
    for (const auto &[domain, registrar] : m_registrars)
        if (std::none_of(targets.begin(), targets.end(), [&](const Destination &known) {
                return known.transport == registrar.transport && known.port == registrar.port &&
                       known.address == registrar.address;
            }))
            targets.push_back(registrar);
    for (const Destination &registrar : targets) {
        if (registrar.transport != Transport::Udp) {
            const auto it = m_streams.find(streamKey(registrar.address, registrar.port));
            if (it != m_streams.end() && it->second.established) {
                if (it->second.answersPings && it->second.pingMs >= 0) {
                    dead.push_back(it->second.socket);
                    continue;
                }
                it->second.pingMs = now;
            }
        }
        write("\r\n\r\n", registrar);
    }
    for (QTcpSocket *socket : dead)
        dropStream(socket, "no answer to the keep-alive on " + socket->property(kStreamKey).toString().toStdString());
}

void SipTransport::armRetransmit() {
    if (!m_retransmitTimer)
        return;
    const qint64 now = m_clock.elapsed();
    qint64 due = m_keepAliveMs + m_keepAlivePeriodMs;
    const auto earliest = [this, &due](const auto &pending) {
        due = std::min({due, pending.nextMs, pending.startedMs + m_giveUpMs + 1});
    };
    for (const auto &entry : m_retransmissions)
        earliest(entry.second);
    for (const auto &entry : m_unacknowledged)
        earliest(entry.second);
    const int wait = int(std::clamp<qint64>(due - now, 0, m_keepAlivePeriodMs));
    if (!m_retransmitTimer->isActive() || m_retransmitTimer->remainingTime() > wait)
        m_retransmitTimer->start(wait);
}

bool SipTransport::acknowledgeFailure(const std::string &branch, const SipMessage &response) {
    const auto it = m_clientInvites.find(branch);
    if (it == m_clientInvites.end())
        return false;
    auto &invite = it->second;
    const bool repeated = !invite.ackText.empty();
    if (!repeated) {
        // RFC 3261 17.1.1.3: the INVITE's request URI, From, Call-ID, CSeq number, Via and Route.
        SipMessage ack = SipMessage::request("ACK", invite.request.requestUri);
        ack.from = invite.request.from;
        ack.fromTag = invite.request.fromTag;
        ack.to = invite.request.to;
        ack.toTag = response.toTag;
        ack.callId = invite.request.callId;
        ack.cseq = invite.request.cseq;
        for (const auto &[name, value] : invite.request.headers)
            if (iequals(name, "Route"))
                ack.headers.emplace_back(name, value);
        invite.ackText = wire::serialize(ack, {invite.via}, {});
    }
    write(invite.ackText, invite.to);
    return repeated;
}

void SipTransport::learnRoutes(const SipMessage &message, const std::vector<std::string> &recordRoutes, bool reversed) {
    // The dialog's first request or its 2xx settles the route set, even to none; a provisional answer may
    // bring one before.
    const bool settles = message.isRequest() || message.status >= 200;
    const auto known = m_routes.find(message.callId);
    if ((known != m_routes.end() && known->second.settled) || (recordRoutes.empty() && !settles))
        return;
    if (known == m_routes.end())
        remember(m_routes, m_routeOrder, message.callId);
    auto &routes = m_routes[message.callId];
    routes.hops = recordRoutes;
    routes.settled = settles;
    if (reversed)
        std::reverse(routes.hops.begin(), routes.hops.end());
}

void SipTransport::sendResponse(const SipMessage &original) {
    if (original.vias.empty())
        return;
    const std::string key = original.vias.front().sender;
    if (key.rfind(kLocalPrefix, 0) == 0)
        return; // the answer to a request the media brought
    const auto it = m_serverTransactions.find(key);
    if (it == m_serverTransactions.end())
        return;
    SipMessage message = original;
    const auto transaction = it->second;
    knowDialog(message.callId, message.toTag);
    if (!transaction.wireMethod.empty())
        message.method = transaction.wireMethod;
    quint16 localPort = m_port;
    if (transaction.source.transport != Transport::Udp)
        if (const auto stream = m_streams.find(streamKey(transaction.source.address, transaction.source.port));
            stream != m_streams.end())
            localPort = streamPort(stream->second.socket);
    const std::string contact =
        message.contact.empty() ? std::string() : wireContact(message.contact, transaction.source, localPort);
    if (message.method == "INVITE" && message.status > 100 && message.status < 300)
        for (const auto &route : transaction.recordRoutes)
            message.headers.emplace_back("Record-Route", route);
    trackDialog(message, true);
    forgetRefusedOffer(message);
    outgoingBody(message, transaction.source.address);
    endMediaOn(message, true);
    const std::string text = wire::serialize(message, transaction.vias, contact);
    it->second.lastResponse = text;
    write(text, transaction.source);
    if (message.method == "INVITE" && message.status >= 200) {
        const qint64 now = m_clock.elapsed();
        // Refusals of a flood wait for their ACKs in a bounded set: the oldest refusal gives way first.
        if (m_unacknowledged.size() >= kMaxUnacknowledged) {
            auto oldest = m_unacknowledged.end();
            for (auto it = m_unacknowledged.begin(); it != m_unacknowledged.end(); ++it)
                if (!it->second.success &&
                    (oldest == m_unacknowledged.end() || it->second.startedMs < oldest->second.startedMs))
                    oldest = it;
            if (oldest != m_unacknowledged.end())
                m_unacknowledged.erase(oldest);
        }
        m_unacknowledged[answerKey(message.callId, message.cseq)] =
            Unacknowledged{text, transaction.source, message.status < 300, m_t1Ms, now, now + m_t1Ms};
        armRetransmit();
    }
}

std::pair<std::string, std::string> SipTransport::wireRequest(const SipMessage &message, const Destination &to,
                                                              const std::string &branch) {
    // Over a connection, Via and Contact name its own local port: a proxy that looks connections up by address and
    // port finds this one for its requests to the contact, and may reuse it for them (RFC 5923 alias).
    const bool stream = to.transport != Transport::Udp;
    const quint16 localPort = stream ? streamPort(streamTo(to)) : m_port;
    const char *protocol = to.transport == Transport::Tls   ? "SIP/2.0/TLS "
                           : to.transport == Transport::Tcp ? "SIP/2.0/TCP "
                                                            : "SIP/2.0/UDP ";
    const std::string via =
        protocol + sentBy(to, localPort) + ";branch=" + branch + ";rport" + (stream ? ";alias" : "");
    std::string contact = message.contact.empty() ? std::string() : wireContact(message.contact, to, localPort);
    std::string contactParams;
    if (message.method == "REGISTER" && !contact.empty() && !m_instanceId.empty()) {
        // RFC 5626 outbound: the binding is this installation's flow, which a registrar that knows instances
        // replaces at the next start; one that does not support outbound keeps it as a plain binding.
        contact += ";ob";
        contactParams = ";+sip.instance=\"<" + m_instanceId + ">\";reg-id=1";
    }
    if (message.method != "REGISTER" || contact.empty())
        return {via, wire::serialize(message, {via}, contact, contactParams)};
    // The engine learns the binding as the registrar knows it from the answer. A further Contact the engine added
    // (an earlier start's, to remove) never names this one.
    if (m_registerContacts.size() > kMaxTransactions)
        m_registerContacts.clear();
    m_registerContacts[branch] = contact;
    SipMessage request = message;
    std::erase_if(request.headers, [&](const auto &header) {
        return iequals(header.first, "Contact") && header.second.rfind("<" + contact + ">", 0) == 0;
    });
    return {via, wire::serialize(request, {via}, contact, contactParams)};
}

bool SipTransport::write(const std::string &text, const Destination &to) {
    if (text.size() > size_t(wire::kMaxMessageSize)) {
        logWarning("message too large to send");
        return false;
    }
    if (to.transport != Transport::Udp) {
        QTcpSocket *socket = streamTo(to);
        return socket && socket->write(text.data(), qint64(text.size())) == qint64(text.size());
    }
    QUdpSocket *socket = to.address.protocol() == QAbstractSocket::IPv6Protocol ? m_socket6 : m_socket;
    return socket &&
           socket->writeDatagram(text.data(), qint64(text.size()), to.address, to.port) == qint64(text.size());
}

// ---- addresses ----

void SipTransport::resolved() {
    auto waiting = std::move(m_unresolved);
    m_unresolved.clear();
    for (const SipMessage &request : waiting)
        sendRequest(request);
}

std::optional<SipTransport::Destination> SipTransport::resolve(const std::string &uri, bool *pending) {
    const auto address = Address::parse(uri);
    if (!address || address->getDomain().empty())
        return std::nullopt;
    const Transport transport = address->getTransport() == TransportType::Tls || address->getSecure() ? Transport::Tls
                                : address->getTransport() == TransportType::Tcp                       ? Transport::Tcp
                                                                                                      : Transport::Udp;
    const std::string &domain = address->getDomain();
    const int port = address->getPort();
    // An IPv6 literal stands in brackets.
    const bool bracketed = domain.size() > 2 && domain.front() == '[' && domain.back() == ']';
    const QHostAddress literal(QString::fromStdString(bracketed ? domain.substr(1, domain.size() - 2) : domain));
    if (!literal.isNull())
        return Destination{literal,
                           quint16(port > 0 && port < 65536      ? port
                                   : transport == Transport::Tls ? 5061
                                                                 : 5060),
                           transport, domain};
    // A name without port and transport: the transports its NAPTR records offer (RFC 3263 4.1), in their order and
    // preference, TLS before TCP before UDP where they tie; a sips address takes TLS alone. Each lookup may still be
    // on its way: the request waits for it.
    const auto answered = [pending](const auto &answer) {
        if (answer.pending)
            *pending = true;
        return answer.records;
    };
    if (port <= 0 && !address->hasUriParam("transport")) {
        std::vector<std::pair<dns::NaptrRecord, Transport>> offered;
        for (dns::NaptrRecord &record : answered(m_resolver->naptr(domain))) {
            const std::string service = lower(record.service);
            const std::optional<Transport> kind = service == "sips+d2t"  ? std::optional(Transport::Tls)
                                                  : service == "sip+d2t" ? std::optional(Transport::Tcp)
                                                  : service == "sip+d2u" ? std::optional(Transport::Udp)
                                                                         : std::nullopt;
            if (kind && (*kind == Transport::Tls || transport != Transport::Tls))
                offered.emplace_back(std::move(record), *kind);
        }
        std::stable_sort(offered.begin(), offered.end(), [](const auto &a, const auto &b) {
            if (a.first.order != b.first.order)
                return a.first.order < b.first.order;
            if (a.first.preference != b.first.preference)
                return a.first.preference < b.first.preference;
            return int(a.second) > int(b.second);
        });
        if (*pending)
            return std::nullopt;
        for (const auto &[record, kind] : offered)
            for (const dns::ServiceTarget &target : answered(m_resolver->services(record.replacement)))
                for (const QHostAddress &ip : answered(m_resolver->addresses(target.host)))
                    if (usable(ip))
                        return Destination{ip, target.port, kind, domain};
        if (*pending)
            return std::nullopt;
    }
    // A name without a port: the servers its SRV records name for the transport (RFC 3263 4.2), in order; the
    // certificate of a TLS server must still carry the domain itself.
    if (port <= 0) {
        const char *service = transport == Transport::Tls   ? "_sips._tcp."
                              : transport == Transport::Tcp ? "_sip._tcp."
                                                            : "_sip._udp.";
        for (const dns::ServiceTarget &target : answered(m_resolver->services(service + domain)))
            for (const QHostAddress &ip : answered(m_resolver->addresses(target.host)))
                if (usable(ip))
                    return Destination{ip, target.port, transport, domain};
        if (*pending)
            return std::nullopt;
    }
    for (const QHostAddress &ip : answered(m_resolver->addresses(domain)))
        if (usable(ip))
            return Destination{ip,
                               quint16(port > 0 && port < 65536      ? port
                                       : transport == Transport::Tls ? 5061
                                                                     : 5060),
                               transport, domain};
    return std::nullopt;
}

std::optional<SipTransport::Destination> SipTransport::destinationOf(const SipMessage &request, bool *pending) {
    if (request.method == "REGISTER") {
        // Through the first outbound proxy it names, else to the registrar.
        if (const std::string route = request.header("Route"); !route.empty())
            return resolve(route, pending);
        return resolve(request.requestUri, pending);
    }
    if (!request.toTag.empty()) {
        // Inside a dialog: the first hop of its route set (loose routing), else the peer itself.
        if (const auto routes = m_routes.find(request.callId); routes != m_routes.end() && !routes->second.hops.empty())
            return resolve(routes->second.hops.front(), pending);
        return resolve(request.requestUri, pending);
    }
    if (const auto it = m_registrars.find(domainOf(request.from)); it != m_registrars.end())
        return it->second;
    return resolve(request.requestUri, pending);
}

QHostAddress SipTransport::advertisedFor(const QHostAddress &peer) const {
    // A peer reached over IPv6 is told an IPv6 address of this side.
    const bool v6 = peer.protocol() == QAbstractSocket::IPv6Protocol && m_socket6;
    if (v6 && !m_socket6->localAddress().isNull() && m_socket6->localAddress() != QHostAddress::AnyIPv6)
        return m_socket6->localAddress();
    if (!v6 && !m_bindAddress.isNull() && m_bindAddress != QHostAddress::Any && m_bindAddress != QHostAddress::AnyIPv4)
        return m_bindAddress;
    if (peer.isLoopback())
        return v6 ? QHostAddress(QHostAddress::LocalHostIPv6) : QHostAddress(QHostAddress::LocalHost);
    const auto family = v6 ? QAbstractSocket::IPv6Protocol : QAbstractSocket::IPv4Protocol;
    for (const auto &candidate : QNetworkInterface::allAddresses())
        if (candidate.protocol() == family && !candidate.isLoopback() && !candidate.isLinkLocal())
            return candidate;
    return v6 ? QHostAddress(QHostAddress::LocalHostIPv6) : QHostAddress(QHostAddress::LocalHost);
}

std::string SipTransport::hostPort(const QHostAddress &peer, quint16 port) const {
    const QHostAddress address = advertisedFor(peer);
    const std::string host = address.toString().toStdString();
    return (address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + host + ']' : host) + ':' + std::to_string(port);
}

bool SipTransport::onLink(const QHostAddress &peer) {
    // A peer of a network this side is on reaches its local address, not the router's.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            if (entry.prefixLength() > 0 && peer.isInSubnet(entry.ip(), entry.prefixLength()))
                return true;
    return false;
}

std::string SipTransport::flowOf(const Destination &peer) {
    return (peer.transport == Transport::Udp ? "udp " : "stream ") + streamKey(peer.address, peer.port);
}

std::string SipTransport::sentBy(const Destination &peer, quint16 localPort) const {
    auto seen = m_public.find(flowOf(peer));
    // Over UDP one socket serves every destination: behind a NAT that maps it alike for all, what a registrar saw is
    // what any peer sees (a connection has its own mapping).
    if (!seen && peer.transport == Transport::Udp && !peer.address.isLoopback() && !onLink(peer.address))
        seen = m_public.anyDatagram();
    return seen ? seen->host + ':' + std::to_string(seen->port) : hostPort(peer.address, localPort);
}

bool SipTransport::learnPublicAddress(const wire::Received &received, const Destination &source) {
    if (received.vias.empty() || !isRegistrar(source))
        return false;
    const std::string flow = flowOf(source);
    const auto learned = m_public.learn(flow, received.vias.front(), received.topHost, received.topPort);
    const auto seen = m_public.find(flow);
    const SipMessage &message = received.message;
    const bool success = message.status >= 200 && message.status < 300;
    // A binding made with another address than the one the registrar sees is made again with that one; an answer
    // to another request that shows a new mapping renews the bindings of that registrar too.
    const bool stale = message.method == "REGISTER" ? success && seen && learned != PublicAddresses::Learned::Same
                                                    : learned != PublicAddresses::Learned::Same;
    if (learned != PublicAddresses::Learned::Same)
        logMessage("the registrar at " + streamKey(source.address, source.port) + " sees this side at " +
                   (seen ? seen->host + ':' + std::to_string(seen->port)
                         : received.topHost + ':' + std::to_string(received.topPort)));
    if (learned == PublicAddresses::Learned::Changed && source.transport == Transport::Udp &&
        m_keepAlivePeriodMs > kShortestKeepAliveMs) {
        // The router forgot the mapping between two keep-alives: they come more often from now on.
        m_keepAlivePeriodMs = std::max<qint64>(kShortestKeepAliveMs, m_keepAlivePeriodMs / 2);
        logMessage("keep-alives every " + std::to_string(m_keepAlivePeriodMs) + " ms from now on");
        armRetransmit();
    }
    return stale && success;
}

quint16 SipTransport::streamPort(const QTcpSocket *socket) const {
    return socket && socket->localPort() != 0 ? socket->localPort() : m_port;
}

std::string SipTransport::wireContact(const std::string &contact, const Destination &peer, quint16 port) {
    const auto address = Address::parse(contact);
    std::string token;
    for (const auto &[line, known] : m_contacts)
        if (known == contact)
            token = line;
    if (token.empty()) {
        token = std::to_string(QRandomGenerator::global()->bounded(1000000, 9999999)) + std::to_string(++m_counter);
        m_contacts[token] = contact;
    }
    const std::string user = address ? address->getUsername() : std::string();
    return "sip:" + (user.empty() ? std::string() : user + '@') + sentBy(peer, port) +
           (peer.transport == Transport::Tcp   ? ";transport=tcp"
            : peer.transport == Transport::Tls ? ";transport=tls"
                                               : "") +
           ";line=" + token;
}

std::string SipTransport::coreContact(const std::string &requestUri) const {
    const auto it = m_contacts.find(uriParam(requestUri, "line"));
    return it == m_contacts.end() ? std::string() : it->second;
}

// ---- media ----

SipTransport::MediaSession *SipTransport::sessionFor(const SipMessage &message) {
    auto it = m_media.find(message.callId);
    if (it == m_media.end()) {
        // A dialog's media starts with its first INVITE.
        if (!message.isRequest() || !message.toTag.empty())
            return nullptr;
        it = m_media.emplace(message.callId, MediaSession{}).first;
        it->second.sessionId = QRandomGenerator::global()->generate();
    }
    return &it->second;
}

void SipTransport::useRemote(MediaSession &session, const sdp::RemoteAudio &remote) {
    session.remote = remote.direction;
    const auto codec = sdp::chooseCodec(remote.formats);
    const auto event = codec ? sdp::telephoneEvent(remote.formats, codec->clockRate) : std::nullopt;
    session.telephoneEvents = event.has_value();
    if (codec) {
        session.rtp->setFormat(codec->payloadType,
                               iequals(codec->encoding, "opus")   ? RtpAudioSession::Codec::Opus
                               : iequals(codec->encoding, "PCMA") ? RtpAudioSession::Codec::Pcma
                                                                  : RtpAudioSession::Codec::Pcmu,
                               event ? event->payloadType : -1);
        session.rtp->setRemote(QHostAddress(QString::fromStdString(remote.address)), quint16(remote.port));
        logMessage("audio in " + wire::printable(codec->encoding) + '/' + std::to_string(codec->clockRate) + " with " +
                   wire::printable(remote.address) + ':' + std::to_string(remote.port));
    } else {
        logWarning("no audio codec in common with the peer");
        session.rtp->setRemote(QHostAddress(), 0);
    }
    applyMedia(session);
}

std::string SipTransport::otherDialog(const MediaSession &session, const SipMessage &message, bool fromCore) {
    // A request goes from its From to its To; a response back.
    const std::string &remoteTag = fromCore == message.isRequest() ? message.toTag : message.fromTag;
    return session.confirmed && !session.remoteTag.empty() && !remoteTag.empty() && remoteTag != session.remoteTag
               ? remoteTag
               : std::string();
}

void SipTransport::trackDialog(const SipMessage &message, bool fromCore) {
    if (message.method != "INVITE" && message.method != "UPDATE")
        return;
    std::lock_guard lock(m_mediaMutex);
    MediaSession *found = sessionFor(message);
    if (!found || !otherDialog(*found, message, fromCore).empty())
        return;
    auto &session = *found;
    // A request goes from its From to its To; a response back.
    const bool localIsFrom = fromCore == message.isRequest();
    const auto set = [](std::string &uri, std::string &tag, const std::string &u, const std::string &t) {
        uri = u;
        if (!t.empty())
            tag = t;
    };
    if (localIsFrom) {
        set(session.localUri, session.localTag, message.from, message.fromTag);
        set(session.remoteUri, session.remoteTag, message.to, message.toTag);
    } else {
        set(session.localUri, session.localTag, message.to, message.toTag);
        set(session.remoteUri, session.remoteTag, message.from, message.fromTag);
    }
    if (fromCore && !message.contact.empty())
        session.localContact = message.contact;
    if (message.isResponse() && message.method == "INVITE" && message.status >= 200 && message.status < 300)
        session.confirmed = true;
}

void SipTransport::outgoingBody(SipMessage &message, const QHostAddress &peer) {
    if (!iequals(message.contentType, media_description::kContentType) || message.body.empty())
        return;
    std::unique_lock lock(m_mediaMutex);
    auto it = m_media.find(message.callId);
    if (it == m_media.end())
        return;
    auto &session = it->second;
    const auto wanted = media_description::read(message.body);
    const auto nat = m_natTraversal.find(message.callId);
    const SipNatTraversal traversal = nat == m_natTraversal.end() ? SipNatTraversal{} : nat->second;
    if (wanted.encryption != MediaEncryption::None && wanted.encryption != MediaEncryption::SRTP)
        logMessage("only SRTP encrypts media on this network");
    if (!session.rtp) {
        session.bind = bindFor(peer);
        session.rtp = new RtpAudioSession(session.bind, this);
        if (!session.rtp->open()) {
            logWarning("no free port for a call's audio");
            delete session.rtp;
            session.rtp = nullptr;
            return;
        }
        session.rtp->onDtmf = [this, callId = message.callId](char tone) { onRemoteDtmf(callId, tone); };
    }
    session.local = media_description::direction(message.body);
    sdp::LocalAudio local;
    local.sessionId = session.sessionId;
    local.version = ++session.version;
    local.address = advertisedFor(peer).toString().toStdString();
    local.port = session.rtp->localPort();
    local.direction = session.local;
    const bool secure =
        wanted.encryption == MediaEncryption::SRTP || (session.remoteOffer && !session.remoteOffer->cryptoKey.empty());
    if (secure && session.localKey.empty()) {
        session.localKey.resize(30);
        for (auto &byte : session.localKey)
            byte = char(QRandomGenerator::system()->bounded(256));
    }
    if (secure)
        local.cryptoKey = session.localKey;
    session.encryptionRequired = secure && wanted.encryptionRequired;
    // An encrypted stream sends and plays nothing until its keys are set.
    if (secure)
        session.rtp->requireEncryption(true);
    if (session.remoteOffer) {
        // The answer: the first codec of the offer this side has, and telephone-events when offered.
        local.cryptoTag = session.remoteOffer->cryptoTag;
        local.streams = session.remoteOffer->streams; // other streams refused with port 0, in their places
        if (session.remoteOffer->cryptoKey.empty()) {
            local.cryptoKey.clear();
            session.rtp->requireEncryption(false);
        }
        const auto codec = sdp::chooseCodec(session.remoteOffer->formats);
        if (codec)
            local.formats.push_back(*codec);
        else
            local.port = 0;
        if (const auto event =
                codec ? sdp::telephoneEvent(session.remoteOffer->formats, codec->clockRate) : std::nullopt)
            local.formats.push_back(*event);
        if (local.formats.empty())
            local.formats.push_back(sdp::supportedFormats().front());
        // Keyed before the stream is aimed at the peer, so that no packet leaves plain.
        if (!local.cryptoKey.empty() && !session.rtp->setKeys(session.localKey, session.remoteOffer->cryptoKey))
            logWarning("the peer's SRTP keys are unusable: no media is sent");
        useRemote(session, *session.remoteOffer);
        // Video is taken when both sides want it and the offer has a stream in a codec this side has switched on
        // (the first of the offer's order); otherwise the offer's video line stays refused.
        std::optional<sdp::RemoteVideo> offered = session.remoteOffer->videoStream;
        if (offered) {
            const auto usable = sdp::offeredVideoFormats(wanted.videoCodecs);
            const auto chosen = std::find_if(offered->formats.begin(), offered->formats.end(), [&](const auto &format) {
                return std::any_of(usable.begin(), usable.end(),
                                   [&format](const auto &own) { return own.codec == format.codec; });
            });
            if (chosen == offered->formats.end()) {
                offered.reset();
            } else {
                offered->payloadType = chosen->payloadType;
                offered->codec = chosen->codec;
            }
        }
        if (wanted.videoEnabled && offered && local.port != 0 && openVideo(session) &&
            useRemoteVideo(session, *offered, !local.cryptoKey.empty())) {
            session.videoLocal = wanted.videoDirection;
            local.video = sdp::LocalAudio::Video{session.video->localPort(),
                                                 {sdp::VideoFormat{offered->payloadType, offered->codec}},
                                                 wanted.videoDirection,
                                                 offered->index};
        } else {
            closeVideo(session);
        }
        answerIce(session, message.callId, traversal, local, lock);
        applyMedia(session);
        session.remoteOffer.reset();
    } else {
        local.formats = sdp::supportedFormats();
        const auto formats = sdp::offeredVideoFormats(wanted.videoCodecs);
        if (wanted.videoEnabled && !formats.empty() && openVideo(session)) {
            session.videoLocal = wanted.videoDirection;
            local.video = sdp::LocalAudio::Video{session.video->localPort(), formats, wanted.videoDirection, 0};
        } else {
            closeVideo(session);
        }
        session.localOfferPending = true;
        applyMedia(session);
        // The offerer controls the checks (RFC 8445 6.1.1).
        if (traversal.ice) {
            startIce(session, message.callId, traversal, true, true, local.video.has_value(), lock);
            describeIce(session, local);
        }
    }
    if (!wanted.stunServer.empty() && local.port != 0)
        offerReflexive(session, wanted.stunServer, local, lock);
    message.body = sdp::write(local);
}

void SipTransport::offerReflexive(MediaSession &session, const std::string &server, sdp::LocalAudio &local,
                                  std::unique_lock<std::mutex> &lock) {
    constexpr int kStunTimeoutMs = 1000;
    std::vector<int> sockets;
    const bool askAudio = session.rtp && !session.audioReflexive.asked && !local.ice;
    const bool askVideo = session.video && local.video && !local.video->ice && !session.videoReflexive.asked;
    if (askAudio)
        sockets = session.rtp->sockets();
    if (askVideo)
        for (const int fd : session.video->sockets())
            sockets.push_back(fd);
    // A server that left the last request unanswered is not waited for again for a minute: each new call would
    // wait as long.
    constexpr qint64 kSilentForgetMs = 60000;
    if (const auto silent = m_silentStun.find(server);
        silent != m_silentStun.end() && m_clock.elapsed() - silent->second < kSilentForgetMs)
        sockets.clear();
    if (!sockets.empty()) {
        // The sessions live on this thread: the lock only keeps statistics readers off the map meanwhile.
        lock.unlock();
        const auto to = stun::resolveServer(server);
        auto answers = to ? stun::bind(sockets, *to, kStunTimeoutMs) : decltype(stun::bind({}, {}, 0))(sockets.size());
        lock.lock();
        if (std::none_of(answers.begin(), answers.end(), [](const auto &answer) { return answer.has_value(); }))
            m_silentStun[server] = m_clock.elapsed();
        else
            m_silentStun.erase(server);
        if (m_silentStun.size() > 16)
            m_silentStun.erase(m_silentStun.begin());
        std::size_t next = 0;
        const auto take = [&answers, &next](MediaSession::Reflexive &reflexive) {
            reflexive.asked = true;
            reflexive.rtp = answers[next];
            reflexive.rtcp = answers[next + 1];
            next += 2;
        };
        if (askAudio)
            take(session.audioReflexive);
        if (askVideo)
            take(session.videoReflexive);
        if (!to)
            logWarning("the STUN server " + wire::printable(server) + " leads nowhere");
        else if (!session.audioReflexive.rtp)
            logWarning("no answer from the STUN server " + wire::printable(server) + "; the media offer local ports");
    }
    const auto &audio = session.audioReflexive;
    const auto &video = session.videoReflexive;
    const bool plainVideo = local.video && !local.video->ice && video.rtp;
    // Over ICE the audio has its own address: the session's is the video's.
    if (local.ice && plainVideo) {
        local.address = video.rtp->address.toString().toStdString();
        local.video->port = video.rtp->port;
        if (video.rtcp && video.rtcp->port != video.rtp->port + 1)
            local.video->rtcpPort = video.rtcp->port;
    }
    if (!audio.rtp || local.ice)
        return;
    logMessage("media offered at " + audio.rtp->address.toString().toStdString() + ':' +
               std::to_string(audio.rtp->port) + ", as the STUN server sees it");
    local.address = audio.rtp->address.toString().toStdString();
    local.port = audio.rtp->port;
    if (audio.rtcp && (audio.rtcp->port != audio.rtp->port + 1 || audio.rtcp->address != audio.rtp->address))
        local.rtcpPort = audio.rtcp->port;
    if (plainVideo) {
        local.video->port = video.rtp->port;
        if (video.rtcp && video.rtcp->port != video.rtp->port + 1)
            local.video->rtcpPort = video.rtcp->port;
    }
}

void SipTransport::incomingBody(SipMessage &message) {
    if (!iequals(message.contentType, media_description::kContentType) || message.body.empty())
        return;
    std::string error;
    const auto remote = sdp::read(message.body, &error);
    if (!remote) {
        logWarning("ignored a session description: " + wire::printable(error));
        message.body.clear();
        message.contentType.clear();
        return;
    }
    std::lock_guard lock(m_mediaMutex);
    MediaSession *found = sessionFor(message);
    if (!found)
        return;
    auto &session = *found;
    // The core sees the stream's direction and whether it is encrypted; addresses, codecs and keys stay here.
    media_description::Session seen;
    if (!remote->cryptoKey.empty())
        seen.encryption = MediaEncryption::SRTP;
    // Video as the peer has it: a stream this side can take part in, or none (plain video beside encrypted audio
    // is left out).
    const bool usableVideo =
        remote->videoStream && (remote->cryptoKey.empty() || !remote->videoStream->cryptoKey.empty());
    seen.video = remote->video;
    seen.videoEnabled = usableVideo;
    seen.videoDirection = usableVideo ? remote->videoStream->direction : MediaDirection::Inactive;
    if (usableVideo)
        for (const auto &format : remote->videoStream->formats)
            seen.videoCodecs.push_back(sdp::videoCodecName(format.codec));
    const std::string forCore = media_description::write("-", 1, remote->direction, seen);
    if (!otherDialog(session, message, false).empty()) {
        message.body = forCore;
        return; // another fork's answer, which the call does not take
    }
    if (remote->origin == session.remoteOrigin && !session.localOfferPending) {
        message.body = forCore;
        return; // the same description again (a retransmission, or the 200 after a 183)
    }
    session.offeredOverOrigin = session.remoteOrigin;
    session.remoteOrigin = remote->origin;
    if (session.localOfferPending && session.rtp) {
        session.localOfferPending = false;
        // The answer's security is checked before any media goes to the peer: keyed first, and a plain answer to a
        // core that insists on SRTP gets none (the core then ends the call).
        const bool offeredKey = !session.localKey.empty();
        const bool refused = offeredKey && remote->cryptoKey.empty() && session.encryptionRequired;
        if (offeredKey && !remote->cryptoKey.empty()) {
            if (!session.rtp->setKeys(session.localKey, remote->cryptoKey))
                logWarning("the peer's SRTP keys are unusable: no media is sent");
        } else if (refused) {
            logWarning("the peer answered SRTP with plain RTP: no media is sent");
        } else if (offeredKey) {
            logWarning("the peer answered SRTP with plain RTP");
            session.rtp->requireEncryption(false);
        }
        // The answer takes this side's video or refuses it. A refused answer in a running call leaves its streams
        // as they were: the core goes on with them.
        const bool encrypted = offeredKey && !remote->cryptoKey.empty();
        if (!refused)
            useRemote(session, *remote);
        if (refused
                ? !session.confirmed
                : !session.video || !remote->videoStream || !useRemoteVideo(session, *remote->videoStream, encrypted))
            closeVideo(session);
        if (!refused)
            useRemoteIce(session, *remote);
        applyMedia(session);
    } else {
        session.remoteOffer = *remote;
    }
    message.body = forCore;
}

void SipTransport::forgetRefusedOffer(const SipMessage &message) {
    if (!message.isResponse() || message.status < 300 || (message.method != "INVITE" && message.method != "UPDATE"))
        return;
    std::lock_guard lock(m_mediaMutex);
    MediaSession *session = sessionFor(message);
    if (!session || !session->remoteOffer)
        return;
    // The peer's offer was refused: the streams stay as the last agreed description set them.
    session->remoteOffer.reset();
    session->remoteOrigin = session->offeredOverOrigin;
}

void SipTransport::applyMedia(MediaSession &session) {
    if (!session.rtp)
        return;
    session.rtp->setDirection(sends(session.local) && receives(session.remote),
                              receives(session.local) && sends(session.remote));
    if (session.video)
        session.video->setDirection(sends(session.videoLocal) && receives(session.videoRemote),
                                    receives(session.videoLocal) && sends(session.videoRemote));
}

bool SipTransport::openVideo(MediaSession &session) {
    if (session.video)
        return true;
    session.video = new RtpVideoSession(session.bind.isNull() ? m_bindAddress : session.bind, this);
    if (!session.video->open()) {
        logWarning("no free port for a call's video");
        closeVideo(session);
        return false;
    }
    // Nothing is sent or decoded before the peer's description says how.
    session.video->setDirection(false, false);
    session.video->setBitrate(m_videoBitrateKbps);
    return true;
}

void SipTransport::closeVideo(MediaSession &session) {
    session.videoReflexive = {};
    session.videoIce.reset();
    if (!session.video)
        return;
    session.video->close();
    delete session.video;
    session.video = nullptr;
    session.videoLocal = session.videoRemote = MediaDirection::Inactive;
}

bool SipTransport::useRemoteVideo(MediaSession &session, const sdp::RemoteVideo &remote, bool encrypted) {
    // Video of an encrypted call is encrypted too, or it is not sent at all.
    if (encrypted && (remote.cryptoKey.empty() || !session.video->setKeys(session.localKey, remote.cryptoKey))) {
        logWarning("the peer's video is not encrypted as the call is; it is left out");
        return false;
    }
    session.videoRemote = remote.direction;
    session.video->setFormat(remote.codec, remote.payloadType);
    session.video->setRemote(QHostAddress(QString::fromStdString(remote.address)), quint16(remote.port));
    logMessage(std::string("video in ") + (remote.codec == VideoCodec::H264 ? "H.264" : "VP8") + " with " +
               wire::printable(remote.address) + ':' + std::to_string(remote.port));
    return true;
}

void SipTransport::endMediaOn(const SipMessage &message, bool fromCore) {
    const bool ends = (message.isRequest() && (message.method == "BYE" || message.method == "CANCEL")) ||
                      (message.isResponse() && message.method == "INVITE" && message.status >= 300);
    if (!ends)
        return;
    {
        std::lock_guard lock(m_mediaMutex);
        const auto it = m_media.find(message.callId);
        if (it == m_media.end() || (message.method == "INVITE" && it->second.confirmed))
            return;
        // The BYE of another fork's dialog (a second answer, acknowledged and ended) leaves the call's media.
        if (message.method == "BYE" && !otherDialog(it->second, message, fromCore).empty())
            return;
    }
    closeMedia(message.callId);
}

void SipTransport::closeMedia(const std::string &callId) {
    // Agents gathered for a description that went without them are dropped with the rest; those of one that still
    // waits, once it went.
    if (const auto held = m_gathering.find(callId); held != m_gathering.end()) {
        if (held->second.released)
            m_gathering.erase(held);
        else
            held->second.ended = true;
    }
    std::lock_guard lock(m_mediaMutex);
    const auto it = m_media.find(callId);
    if (it == m_media.end())
        return;
    if (it->second.rtp) {
        it->second.rtp->close();
        delete it->second.rtp;
    }
    closeVideo(it->second);
    m_media.erase(it);
}

bool SipTransport::handleDtmfInfo(const SipMessage &request) {
    if (request.method != "INFO" || request.contentType != kDtmfType)
        return false;
    std::lock_guard lock(m_mediaMutex);
    const auto it = m_media.find(request.callId);
    if (it == m_media.end() || !it->second.rtp || !it->second.telephoneEvents)
        return false;
    const auto signal = request.body.find("Signal=");
    if (signal == std::string::npos || signal + 7 >= request.body.size())
        return false;
    int duration = 100;
    if (const auto at = request.body.find("Duration="); at != std::string::npos)
        duration = std::clamp(std::atoi(request.body.c_str() + at + 9), 40, 5000);
    it->second.rtp->sendDtmf(request.body[signal + 7], duration);
    // Carried in the media: answered here.
    deliver(request.response(200, "OK"));
    return true;
}

void SipTransport::onRemoteDtmf(const std::string &callId, char tone) {
    SipMessage info;
    {
        std::lock_guard lock(m_mediaMutex);
        const auto it = m_media.find(callId);
        if (it == m_media.end())
            return;
        auto &session = it->second;
        info = SipMessage::request("INFO", session.localContact);
        info.vias = {SipVia{kLocalPrefix + std::to_string(++m_counter), "z9hG4bKrtp" + std::to_string(m_counter)}};
        info.from = session.remoteUri;
        info.fromTag = session.remoteTag;
        info.to = session.localUri;
        info.toTag = session.localTag;
        info.callId = callId;
        info.cseq = 1000000 + ++session.infoCseq;
    }
    info.contentType = kDtmfType;
    info.body = std::string("Signal=") + tone + "\r\nDuration=100\r\n";
    deliver(info);
}

bool SipTransport::attachAudio(const std::string &callId, const std::shared_ptr<CallAudioPort> &port) {
    std::lock_guard lock(m_mediaMutex);
    const auto it = m_media.find(callId);
    if (it == m_media.end() || !it->second.rtp)
        return false;
    // The stream lives on this object's thread.
    QMetaObject::invokeMethod(this, [this, callId, port] {
        std::lock_guard lock(m_mediaMutex);
        const auto found = m_media.find(callId);
        if (found != m_media.end() && found->second.rtp)
            found->second.rtp->setPort(port);
    });
    return true;
}

bool SipTransport::sendVideo(const std::string &callId, const VideoFrame &frame) {
    std::lock_guard lock(m_mediaMutex);
    const auto it = m_media.find(callId);
    if (it == m_media.end() || !it->second.video)
        return false;
    it->second.video->submit(frame);
    return true;
}

bool SipTransport::takeVideo(const std::string &callId, std::optional<VideoFrame> &frame) {
    // Every call here is a real one: until its video stream is up there is no picture yet, never a drawn one.
    std::lock_guard lock(m_mediaMutex);
    const auto it = m_media.find(callId);
    if (it != m_media.end() && it->second.video)
        frame = it->second.video->takeFrame();
    return true;
}

void SipTransport::setNatTraversal(const std::string &callId, const SipNatTraversal &traversal) {
    std::lock_guard lock(m_mediaMutex);
    // Kept past the media (an INVITE challenged for credentials goes again with new media): a bound keeps them few.
    constexpr std::size_t kMaxTraversals = 64;
    if (m_natTraversal.size() >= kMaxTraversals && !m_natTraversal.count(callId))
        m_natTraversal.erase(m_natTraversal.begin());
    m_natTraversal[callId] = traversal;
}

namespace {

// How long a description waits for its streams' ICE candidates.
constexpr int kGatherTimeoutMs = 3000;

// The ICE agents of the audio and of the video, as asked, each gathering its candidates; null where none could start.
// `gathered` runs on an agent's thread as each has all its candidates.
std::array<std::shared_ptr<IceTransport>, 2> startAgents(const SipNatTraversal &traversal, bool controlling, bool audio,
                                                         bool video, const std::function<void()> &gathered) {
    std::array<std::shared_ptr<IceTransport>, 2> agents;
    if (!audio && !video)
        return agents;
    const auto server = [](const std::string &text, const char *what) -> std::optional<IceTransport::Server> {
        if (text.empty())
            return std::nullopt;
        const auto found = stun::resolveServer(text);
        if (!found)
            logWarning(std::string("the ") + what + " server " + wire::printable(text) + " leads nowhere");
        return found ? std::optional(IceTransport::Server{found->address, found->port}) : std::nullopt;
    };
    IceTransport::Settings settings;
    settings.controlling = controlling;
    settings.stun = server(traversal.stunServer, "STUN");
    settings.turn = server(traversal.turnServer, "TURN");
    settings.turnUser = traversal.turnUser;
    settings.turnPassword = traversal.turnPassword;
    // A TURN server tells the address it sees as well.
    if (!settings.stun)
        settings.stun = settings.turn;
    for (const auto &[wanted, name, agent] : {std::tuple{audio, "audio", &agents[0]}, {video, "video", &agents[1]}}) {
        if (!wanted)
            continue;
        settings.stream = name;
        IceLibrary *library = IceLibrary::get();
        *agent = library ? library->iceTransport(settings) : nullptr;
        if (*agent && !(*agent)->startGathering(gathered))
            agent->reset();
    }
    return agents;
}

} // namespace

bool SipTransport::holdForIce(const SipMessage &message) {
    if (const auto held = m_gathering.find(message.callId); held != m_gathering.end()) {
        if (held->second.released)
            return false;
        // Behind the description, in their order.
        if (held->second.waiting.size() < kMaxUnacknowledged)
            held->second.waiting.push_back(message);
        return true;
    }
    if (!iequals(message.contentType, media_description::kContentType) || message.body.empty())
        return false;
    bool audio = false, video = false, controlling = true;
    SipNatTraversal traversal;
    {
        // The streams that will want an agent they do not have yet, as the description will be made.
        std::lock_guard lock(m_mediaMutex);
        const auto nat = m_natTraversal.find(message.callId);
        if (nat == m_natTraversal.end() || !nat->second.ice)
            return false;
        traversal = nat->second;
        const auto found = m_media.find(message.callId);
        const MediaSession *session = found == m_media.end() ? nullptr : &found->second;
        const auto wanted = media_description::read(message.body);
        const bool videoWanted = wanted.videoEnabled && !sdp::offeredVideoFormats(wanted.videoCodecs).empty();
        if (session && session->remoteOffer) {
            const auto &offer = *session->remoteOffer;
            controlling = false;
            audio = !session->audioIce && !offer.iceUfrag.empty() && sdp::chooseCodec(offer.formats);
            video = !session->videoIce && videoWanted && offer.videoStream && !offer.videoStream->iceUfrag.empty();
        } else {
            audio = !session || !session->audioIce;
            video = videoWanted && (!session || !session->videoIce);
        }
    }
    if (!audio && !video)
        return false;
    const unsigned round = ++m_gatherings;
    const auto release = [this, callId = message.callId, round](bool timeUp) {
        QMetaObject::invokeMethod(
            this, [this, callId, round, timeUp] { releaseHeld(callId, round, timeUp); }, Qt::QueuedConnection);
    };
    auto agents = startAgents(traversal, controlling, audio, video, [release] { release(false); });
    if (!agents[0] && !agents[1])
        return false;
    // Those of calls whose description never went (no route to it) give way past a bound.
    constexpr std::size_t kMaxGatherings = 64;
    for (auto it = m_gathering.begin(); m_gathering.size() >= kMaxGatherings && it != m_gathering.end();)
        it = it->second.released ? m_gathering.erase(it) : std::next(it);
    Gathering &held = m_gathering[message.callId];
    held.round = round;
    held.controlling = controlling;
    held.agents = std::move(agents);
    held.waiting.push_back(message);
    QTimer::singleShot(kGatherTimeoutMs, this, [release] { release(true); });
    return true;
}

void SipTransport::releaseHeld(const std::string &callId, unsigned round, bool timeUp) {
    const auto held = m_gathering.find(callId);
    if (held == m_gathering.end() || held->second.round != round || held->second.released)
        return;
    if (!timeUp)
        for (const auto &agent : held->second.agents)
            if (agent && !agent->gathered())
                return;
    held->second.released = true;
    // Sent as the core gave them; the first one's description takes the agents, later when its destination is still
    // being looked up.
    const auto waiting = std::move(held->second.waiting);
    for (const auto &message : waiting)
        send(message);
    // A call whose media ended meanwhile takes none.
    if (const auto left = m_gathering.find(callId); left != m_gathering.end() && left->second.ended)
        m_gathering.erase(left);
}

void SipTransport::startIce(MediaSession &session, const std::string &callId, const SipNatTraversal &traversal,
                            bool controlling, bool audio, bool video, std::unique_lock<std::mutex> &lock) {
    audio = audio && session.rtp && !session.audioIce;
    video = video && session.video && !session.videoIce;
    if (!audio && !video)
        return;
    // The agents that gathered while the call's messages waited, done or out of time.
    std::array<std::shared_ptr<IceTransport>, 2> agents;
    if (const auto held = m_gathering.find(callId); held != m_gathering.end() && held->second.released) {
        if (held->second.controlling == controlling) {
            if (audio)
                agents[0] = std::move(held->second.agents[0]);
            if (video)
                agents[1] = std::move(held->second.agents[1]);
        }
        m_gathering.erase(held);
    }
    const bool ahead[2] = {agents[0] != nullptr, agents[1] != nullptr};
    // Any other is gathered here, holding the thread up to the time-out. Names are looked up and the candidates
    // gathered without the lock: the sessions live on this thread, the lock only keeps statistics readers off the
    // map meanwhile.
    lock.unlock();
    const auto fresh = startAgents(traversal, controlling, audio && !ahead[0], video && !ahead[1], {});
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < agents.size(); ++i) {
        if (!ahead[i])
            agents[i] = fresh[i];
        if (agents[i] &&
            !agents[i]->finishGathering(ahead[i] ? now : now + std::chrono::milliseconds(kGatherTimeoutMs)))
            agents[i].reset();
    }
    lock.lock();
    for (const auto &[wanted, name, agent] : {std::tuple{audio, "audio", agents[0]}, {video, "video", agents[1]}}) {
        if (!wanted)
            continue;
        if (!agent) {
            logWarning(std::string("no ICE candidates: the call's ") + name + " goes without ICE");
            continue;
        }
        std::string types;
        for (const auto &candidate : agent->candidates())
            for (const char *type : {" typ host", " typ srflx", " typ relay"})
                if (candidate.find(type) != std::string::npos && types.find(type + 5) == std::string::npos)
                    types += std::string(types.empty() ? "" : ", ") + (type + 5);
        logMessage(std::string("ICE candidates of the ") + name + " gathered (" + types + ")" +
                   (controlling ? ", controlling" : ", controlled"));
    }
    if (audio && agents[0]) {
        session.audioIce = agents[0];
        session.rtp->useIce(session.audioIce);
    }
    if (video && agents[1]) {
        session.videoIce = agents[1];
        session.video->useIce(session.videoIce);
    }
}

void SipTransport::answerIce(MediaSession &session, const std::string &callId, const SipNatTraversal &traversal,
                             sdp::LocalAudio &local, std::unique_lock<std::mutex> &lock) {
    // ICE on each stream for which both sides speak it; a stream offered without it gets a plain answer.
    const auto &offer = *session.remoteOffer;
    const bool audio = traversal.ice && !offer.iceUfrag.empty() && local.port != 0;
    const bool video =
        traversal.ice && local.video && session.video && offer.videoStream && !offer.videoStream->iceUfrag.empty();
    if (audio || video)
        startIce(session, callId, traversal, false, audio, video, lock);
    if (!audio && session.audioIce) {
        session.rtp->useIce(nullptr);
        session.audioIce.reset();
    }
    if (!video && session.videoIce) {
        if (session.video)
            session.video->useIce(nullptr);
        session.videoIce.reset();
    }
    useRemoteIce(session, offer);
    describeIce(session, local);
}

void SipTransport::describeIce(const MediaSession &session, sdp::LocalAudio &local) {
    const auto lines = [](const IceTransport &ice, int &port) {
        const auto rtp = ice.defaultEndpoint(IceTransport::Rtp);
        const auto rtcp = ice.defaultEndpoint(IceTransport::Rtcp);
        sdp::LocalAudio::Ice out;
        out.ufrag = ice.ufrag();
        out.password = ice.password();
        out.candidates = ice.candidates();
        out.address = rtp.address.toString().toStdString();
        out.rtcpPort = rtcp.port;
        port = rtp.port;
        return out;
    };
    if (session.audioIce) {
        local.ice = lines(*session.audioIce, local.port);
        local.rtcpPort = 0;
    }
    if (session.videoIce && local.video) {
        local.video->ice = lines(*session.videoIce, local.video->port);
        local.video->rtcpPort = 0;
    }
}

void SipTransport::useRemoteIce(MediaSession &session, const sdp::RemoteAudio &remote) {
    // A peer without ICE on a stream is sent to where its description says, from the host candidate's port.
    const auto aim = [](IceTransport &ice, const char *name, const std::string &ufrag, const std::string &password,
                        const std::vector<std::string> &candidates, const std::string &address, int port,
                        int rtcpPort) {
        if (!ufrag.empty()) {
            if (!ice.setRemote(ufrag, password, candidates))
                logWarning(std::string("none of the peer's ICE candidates for the ") + name + " is usable");
            return;
        }
        const quint16 rtp = quint16(port);
        const quint16 rtcp = rtcpPort ? quint16(rtcpPort) : quint16(rtp + 1);
        if (rtp != 0 && !ice.setPlainRemote(QHostAddress(QString::fromStdString(address)), rtp, rtcp))
            logWarning(std::string("the ") + name + " cannot be aimed at the peer");
        else
            logMessage(std::string("the peer answered without ICE: its ") + name + " goes to the address it gave");
    };
    if (session.audioIce)
        aim(*session.audioIce, "audio", remote.iceUfrag, remote.icePassword, remote.iceCandidates, remote.address,
            remote.port, remote.rtcpPort);
    if (session.videoIce && remote.videoStream) {
        const auto &video = *remote.videoStream;
        aim(*session.videoIce, "video", video.iceUfrag, video.icePassword, video.iceCandidates, video.address,
            video.port, video.rtcpPort);
    }
}

bool SipTransport::mediaStatistics(const std::string &callId, SipMediaStatistics &out) const {
    std::lock_guard lock(m_mediaMutex);
    const auto it = m_media.find(callId);
    if (it == m_media.end() || !it->second.rtp)
        return false;
    it->second.rtp->statistics(out);
    out.connectivityFailed = it->second.audioIce && it->second.audioIce->failed();
    if (it->second.video) {
        const auto video = it->second.video->counters();
        out.videoSentPackets = video.packetsSent;
        out.videoReceivedPackets = video.packetsReceived;
    }
    return true;
}

} // namespace vorlane
