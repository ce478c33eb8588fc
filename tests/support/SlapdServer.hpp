#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "support/TestCertificates.hpp"

// Debian's slapd for one test: a temporary folder with the core, cosine and inetorgperson schemas, an mdb
// database filled from an LDIF through slapadd, a server certificate from a CA made at test time, and
// plain LDAP (with StartTLS) and ldaps on free ports of 127.0.0.1. Stopped with the object.
class SlapdServer {
public:
    static constexpr const char *kSuffix = "dc=tolvar,dc=test";
    static constexpr const char *kRootDn = "cn=admin,dc=tolvar,dc=test";

    SlapdServer() = default;
    ~SlapdServer();
    SlapdServer(const SlapdServer &) = delete;
    SlapdServer &operator=(const SlapdServer &) = delete;

    // Loads the LDIF (entries below kSuffix; the suffix entry is added first) and starts the server; false
    // with `error()` set when slapd is missing or fails.
    bool start(const QByteArray &ldif, const QString &rootPassword = QStringLiteral("admin-secret"));
    // Before start: entries are readable only after a simple bind (anonymous clients may only bind).
    void setReadableOnlyAfterBind(bool boundOnly) { m_boundOnly = boundOnly; }
    void stop();

    [[nodiscard]] QString ldapUrl() const { return QStringLiteral("ldap://127.0.0.1:%1").arg(m_port); }
    [[nodiscard]] QString ldapsUrl() const { return QStringLiteral("ldaps://127.0.0.1:%1").arg(m_tlsPort); }
    [[nodiscard]] QString caFilePath() const { return m_certificates.caFilePath(); }
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    [[nodiscard]] QString error() const { return m_error; }
    // A port of 127.0.0.1 on which nothing listens.
    [[nodiscard]] static quint16 closedPort();

private:
    bool run(const QString &program, const QStringList &arguments);

    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    QString m_error;
    bool m_boundOnly = false;
};
