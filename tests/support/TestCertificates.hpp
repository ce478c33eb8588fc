#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QStringList>

class QSslServer;

// A certificate authority made with openssl for one test, and a server certificate signed by it.
class TestCertificates {
public:
    // Writes "ca.pem" and the server's key and certificate into the folder; the certificate names
    // 127.0.0.1 and every DNS name given (an "IP:" name: that address). False when openssl fails.
    bool generate(const QString &folder, const QStringList &dnsNames = {});
    [[nodiscard]] QString caFilePath() const { return m_caFile; }
    // Server side TLS settings with the generated key and certificate; null key on failure.
    [[nodiscard]] QSslConfiguration serverConfiguration() const;
    // Makes the certificates in the folder and has the server listen with them on a free port of
    // 127.0.0.1. False when TLS or openssl is missing.
    bool listen(QSslServer &server, const QString &folder, const QStringList &dnsNames = {});
    // From now on listen() of this process copies into its folder the authority and server certificate for the same
    // names that the processes of this test run share (TestHome::runFolder, removed by the run's cleanup), made by the
    // first of them, instead of making its own: for processes that each start the same servers and need no authority
    // of their own. Outside a test launcher's run each makes its own.
    static void shareBetweenProcesses();

private:
    QString m_folder;
    QString m_caFile;
};
