#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "support/TestCertificates.hpp"

// Debian's radicale for one test: a CardDAV server over https on a free port of 127.0.0.1, with a
// certificate from a CA made at test time, one htpasswd user (an apr1 hash from openssl) and a temporary
// storage folder holding one address book. Stopped with the object.
class RadicaleServer {
public:
    static constexpr const char *kUser = "alice";
    static constexpr const char *kPassword = "s3cret-Carddav!";
    static constexpr const char *kRealm = "Tolvar address books";
    static constexpr const char *kBook = "contacts";

    RadicaleServer() = default;
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer &) = delete;
    RadicaleServer &operator=(const RadicaleServer &) = delete;

    // Three cards: a vCard 3.0 with folded lines and escapes, two vCards 4.0. File name -> card.
    [[nodiscard]] static QMap<QString, QByteArray> defaultCards();

    // False with `error()` set when radicale or openssl is missing or the server does not come up.
    bool start(const QMap<QString, QByteArray> &cards = defaultCards());
    void stop();

    // "https://127.0.0.1:<port>/alice/contacts/"
    [[nodiscard]] QString bookUrl() const;
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString caFilePath() const { return m_certificates.caFilePath(); }
    [[nodiscard]] QString error() const { return m_error; }

    // The cards the server keeps, read from its storage folder: file name -> card.
    [[nodiscard]] QMap<QString, QByteArray> storedCards() const;
    // Changes or adds a card behind the server's back, as another client would have.
    bool writeCard(const QString &fileName, const QByteArray &card);
    bool removeCard(const QString &fileName);

private:
    [[nodiscard]] QString bookFolder() const;

    QTemporaryDir m_dir;
    TestCertificates m_certificates;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
