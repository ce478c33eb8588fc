/*
 * Sets up and runs a slapd for a test from files in a temporary folder. start() makes the folders
 * and certificates, writes the configuration and the LDIF, loads the data with slapadd through
 * run(), and then starts slapd through LocalDaemon on two ports, which the URLs are built from.
 * Each step needs the files of those before it, and the first that fails ends the start.
 */
#include "SlapdServer.hpp"

#include "LocalDaemon.hpp"

#include <QDir>
#include <QFile>
#include <QThread>

// Runs before the members are destroyed, so the stop comes before the temporary folder is removed.
SlapdServer::~SlapdServer() {
    stop();
}

quint16 SlapdServer::closedPort() {
    return LocalDaemon::freePort();
}

// Runs a program to its end; a crash, a non-zero exit code and more than 60 s all count as
// failure. One still running then is killed as the local QProcess is destroyed.
bool SlapdServer::run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        m_error = program + QStringLiteral(" is not installed");
        return false;
    }
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool SlapdServer::start(const QByteArray &ldif, const QString &rootPassword) {
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("db")) ||
        !QDir(m_dir.path()).mkpath(QStringLiteral("tls"))) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_certificates.generate(m_dir.filePath(QStringLiteral("tls")))) {
        m_error = QStringLiteral("openssl failed");
        return false;
    }
    const QString tls = m_dir.filePath(QStringLiteral("tls"));
    const QString config = m_dir.filePath(QStringLiteral("slapd.conf"));
    {
        // The block closes the file, so its text is on disk before slapadd reads it.
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QString text;
        // The order matters: inetorgperson builds on definitions of cosine, and cosine on those of
        // core.
        for (const char *schema : {"core", "cosine", "inetorgperson"})
            text += QStringLiteral("include /etc/ldap/schema/%1.schema\n").arg(QLatin1String(schema));
        text += QStringLiteral("pidfile %1/slapd.pid\n").arg(m_dir.path());
        text += QStringLiteral("modulepath /usr/lib/ldap\nmoduleload back_mdb\n");
        text += QStringLiteral("TLSCACertificateFile %1/ca.pem\n").arg(tls);
        text += QStringLiteral("TLSCertificateFile %1/server.pem\n").arg(tls);
        text += QStringLiteral("TLSCertificateKeyFile %1/server.key\n").arg(tls);
        // Needs the back_mdb module loaded above. The size limit is 10 * 1024 * 1024 bytes, 10
        // MiB.
        text += QStringLiteral("database mdb\nmaxsize 10485760\n");
        text += QStringLiteral("suffix \"%1\"\nrootdn \"%2\"\nrootpw %3\n")
                    .arg(QLatin1String(kSuffix), QLatin1String(kRootDn), rootPassword);
        text += QStringLiteral("directory %1/db\n").arg(m_dir.path());
        // slapd takes the first access rule that matches, so the one for passwords must precede
        // the one for everything. `auth` lets an anonymous client bind with a password without
        // reading it. The root DN is not bound by these rules.
        text += QStringLiteral("access to attrs=userPassword by self write by anonymous auth by * none\n");
        text += m_boundOnly ? QStringLiteral("access to * by users read by anonymous auth by * none\n")
                            : QStringLiteral("access to * by * read\n");
        file.write(text.toUtf8());
    }
    const QString data = m_dir.filePath(QStringLiteral("fixture.ldif"));
    {
        QFile file(data);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // A parent must come before its children, so the suffix entry leads; the empty line ends
        // it, and the caller's first entry starts anew. Its DN repeats kSuffix and must change
        // with it.
        file.write("dn: dc=tolvar,dc=test\nobjectClass: dcObject\nobjectClass: organization\no: Tolvar Test\n"
                   "dc: tolvar\n\n");
        file.write(ldif);
    }
    if (!run(QStringLiteral("slapadd"), {QStringLiteral("-f"), config, QStringLiteral("-l"), data}))
        return false;

    // -d keeps slapd in the foreground, so the object owns the process.
    const auto arguments = [&](const QList<quint16> &ports) {
        // The ports are stored first because ldapUrl() and ldapsUrl() below build the listening
        // addresses from them.
        m_port = ports.at(0);
        m_tlsPort = ports.at(1);
        return QStringList{QStringLiteral("-f"), config,
                           QStringLiteral("-h"), QStringLiteral("%1/ %2/").arg(ldapUrl(), ldapsUrl()),
                           QStringLiteral("-d"), QStringLiteral("0")};
    };
    QList<quint16> ports;
    return LocalDaemon::start(m_process, QStringLiteral("slapd"), 2, arguments, ports, 20000, m_error);
}

void SlapdServer::stop() {
    LocalDaemon::stop(m_process);
}
