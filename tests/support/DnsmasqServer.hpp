#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A DNS server on 127.0.0.1 for one test: dnsmasq on a free port, answering only the records it was given and
// forwarding nothing. Stopped with the object.
class DnsmasqServer {
public:
    DnsmasqServer() = default;
    ~DnsmasqServer();
    DnsmasqServer(const DnsmasqServer &) = delete;
    DnsmasqServer &operator=(const DnsmasqServer &) = delete;

    // A SRV record: `name` (e.g. "_sip._udp.example.test") names the server `target` on `port`.
    void addService(const QString &name, const QString &target, quint16 port, int priority = 0, int weight = 0);
    // A NAPTR record with the "s" flag: `name` offers `service` ("SIPS+D2T", "SIP+D2T", "SIP+D2U") under the SRV
    // name `replacement`.
    void addNaptr(const QString &name, int order, int preference, const QString &service, const QString &replacement);
    // An A record.
    void addHost(const QString &name, const QString &address);
    // False, with the reason in error(), when dnsmasq is missing or does not start.
    bool start();
    // "127.0.0.1:<port>", as the SIP settings name a DNS server.
    [[nodiscard]] QString nameserver() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    [[nodiscard]] QString error() const { return m_error; }
    // What dnsmasq logged, its queries included.
    [[nodiscard]] QString output();

private:
    QProcess m_process;
    QStringList m_records;
    QString m_output;
    QString m_error;
    quint16 m_port = 0;
};
