#include "support/TestCertificates.hpp"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include "support/TestHome.hpp"

namespace {
bool runOpenssl(const QString &folder, const QStringList &arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "openssl" << arguments.join(QLatin1Char(' ')) << "failed:" << process.readAll();
        return false;
    }
    return true;
}

// Set by shareBetweenProcesses().
bool g_shared = false;

// The folder of the certificates shared for these names today: they are valid two days, so one made today lasts
// the day out. Empty when the test processes share no folder.
QString sharedFolder(const QStringList &dnsNames) {
    const QString prefix = TestHome::sharedPrefix();
    if (prefix.isEmpty())
        return {};
    const QByteArray names =
        QCryptographicHash::hash(dnsNames.join(QLatin1Char(',')).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return prefix + QStringLiteral("-certificates-%1-%2")
                        .arg(QString::fromLatin1(names), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
}

bool complete(const QString &folder) {
    for (const char *file : {"ca.pem", "server.key", "server.pem"})
        if (!QFileInfo(QDir(folder).filePath(QLatin1String(file))).isFile())
            return false;
    return true;
}

} // namespace

void TestCertificates::shareBetweenProcesses() {
    g_shared = true;
}

bool TestCertificates::generate(const QString &folder, const QStringList &dnsNames) {
    m_folder = folder;
    m_caFile = QDir(folder).filePath(QStringLiteral("ca.pem"));
    QStringList names{QStringLiteral("IP:127.0.0.1")};
    for (const QString &name : dnsNames)
        names.append(QStringLiteral("DNS:") + name);
    {
        QFile ext(QDir(folder).filePath(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly))
            return false;
        ext.write("subjectAltName=" + names.join(QLatin1Char(',')).toUtf8() +
                  "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    }
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    return runOpenssl(folder, QStringList{"req", "-x509"} + ec +
                                  QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                              "/CN=Tolvar Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                                              "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
           runOpenssl(folder,
                      QStringList{"req"} + ec +
                          QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) &&
           runOpenssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                               "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
}

QSslConfiguration TestCertificates::serverConfiguration() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QFile keyFile(QDir(m_folder).filePath(QStringLiteral("server.key")));
    if (!keyFile.open(QIODevice::ReadOnly))
        return configuration;
    const QSslKey key(&keyFile, QSsl::Ec);
    const auto certificates = QSslCertificate::fromPath(QDir(m_folder).filePath(QStringLiteral("server.pem")));
    if (key.isNull() || certificates.isEmpty())
        return configuration;
    configuration.setLocalCertificate(certificates.first());
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

bool TestCertificates::listen(QSslServer &server, const QString &folder, const QStringList &dnsNames) {
    if (!QSslSocket::supportsSsl() || folder.isEmpty())
        return false;
    if (const QString shared = g_shared ? sharedFolder(dnsNames) : QString(); !shared.isEmpty()) {
        if (!complete(shared)) {
            // Made whole in a folder of its own and renamed into place: a process beside this one sees all of the
            // files or none, and the first rename wins.
            QTemporaryDir made(shared + QStringLiteral("-XXXXXX"));
            if (!made.isValid() || !generate(made.path(), dnsNames))
                return false;
            if (QDir().rename(made.path(), shared))
                made.setAutoRemove(false);
            else if (!complete(shared))
                return false;
        }
        m_folder = shared;
        m_caFile = QDir(shared).filePath(QStringLiteral("ca.pem"));
    } else if (!generate(folder, dnsNames)) {
        return false;
    }
    const QSslConfiguration configuration = serverConfiguration();
    if (configuration.privateKey().isNull())
        return false;
    server.setSslConfiguration(configuration);
    return server.listen(QHostAddress::LocalHost, 0);
}
