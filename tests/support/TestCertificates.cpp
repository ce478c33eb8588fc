#include "support/TestCertificates.hpp"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include "support/TestHome.hpp"

namespace {
// The environment openssl makes certificates in. Under a moved system clock (libfaketime, scripts/test.sh --at)
// their validity starts a day before this process's time: a test started later in the run, whose clock starts at
// the same moment again, still takes the run's shared certificates as valid, and so does a process whose clock is
// a little behind. openssl has no option for the start of the validity before OpenSSL 3.4.
QProcessEnvironment opensslEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(QStringLiteral("FAKETIME")).isEmpty() ||
        !environment.value(QStringLiteral("LD_PRELOAD")).contains(QLatin1String("faketime")))
        return environment;
    const QDateTime dayBefore = QDateTime::currentDateTimeUtc().addDays(-1);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.insert(QStringLiteral("FAKETIME"),
                       QLatin1Char('@') + dayBefore.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return environment;
}

bool runOpenssl(const QString &folder, const QStringList &arguments) {
    QProcess process;
    process.setProcessEnvironment(opensslEnvironment());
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

// The files a server of the authority needs; the authority's key stays with the process that made it.
constexpr const char *kSharedFiles[] = {"ca.pem", "server.key", "server.pem"};

// The name of the run's folder of the certificates for these names.
QString sharedName(const QStringList &dnsNames) {
    const QByteArray names =
        QCryptographicHash::hash(dnsNames.join(QLatin1Char(',')).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("certificates-") + QString::fromLatin1(names);
}

// Copies the shared files from one folder into another; false when one is missing or cannot be copied.
bool copyCertificates(const QString &from, const QString &to) {
    for (const char *file : kSharedFiles) {
        const QString target = QDir(to).filePath(QLatin1String(file));
        QFile::remove(target);
        if (!QFile::copy(QDir(from).filePath(QLatin1String(file)), target))
            return false;
    }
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
        names.append(name.startsWith(QLatin1String("IP:")) ? name : QStringLiteral("DNS:") + name);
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
                                  QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "3", "-subj",
                                              "/CN=Tolvar Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                                              "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
           runOpenssl(folder,
                      QStringList{"req"} + ec +
                          QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) &&
           runOpenssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                               "-CAcreateserial", "-out", "server.pem", "-days", "3", "-extfile", "server.ext"});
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
    // A process copies the run's certificates into its own folder: the run's cleanup may remove the run's folder while
    // the process still serves (a second ctest in the same build runs the cleanup as it ends).
    const QString name = sharedName(dnsNames);
    const QString shared = g_shared ? TestHome::runFolder(name) : QString();
    if (!shared.isEmpty() && copyCertificates(shared, folder)) {
        m_folder = folder;
        m_caFile = QDir(folder).filePath(QStringLiteral("ca.pem"));
    } else if (!generate(folder, dnsNames)) {
        return false;
    } else if (!shared.isEmpty()) {
        // Published whole under the run's name: a process beside this one finds all of the files or none.
        const QString made = QDir(folder).filePath(QStringLiteral("run-certificates"));
        if (!QDir().mkpath(made) || !copyCertificates(folder, made) || !TestHome::publishForRun(made, name))
            QDir(made).removeRecursively();
    }
    const QSslConfiguration configuration = serverConfiguration();
    if (configuration.privateKey().isNull())
        return false;
    server.setSslConfiguration(configuration);
    return server.listen(QHostAddress::LocalHost, 0);
}
