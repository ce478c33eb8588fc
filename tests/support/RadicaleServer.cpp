/*
 * Sets up a Radicale CardDAV server in a temporary folder and runs it over HTTPS on loopback with
 * one user and one address book. start() writes the certificates, password file, collection and
 * cards first, then the configuration once a port is given, and launches the process. Cards are
 * written, removed and read back directly as files in the collection folder, so a test can prepare
 * or check the storage without going through the protocol.
 */
#include "RadicaleServer.hpp"

#include "LocalDaemon.hpp"

#include <QDir>
#include <QFile>

namespace {

// Replaces any earlier content; a write that takes fewer bytes than given counts as a failure.
bool writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

RadicaleServer::~RadicaleServer() {
    stop();
}

// The cards differ on purpose in what a parser must handle: versions 3.0 and 4.0, escaped commas
// and semicolons, and phone numbers as text or as a tel: URI. Bob's note is folded inside a word:
// "more th", a line break and " an one line" unfold to "more than one line", since the break and
// the one space after it are dropped.
QMap<QString, QByteArray> RadicaleServer::defaultCards() {
    return {
        {QStringLiteral("bob.vcf"),
         QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bob-1\r\nFN:Bob Martin\r\nN:Martin;Bob;;;\r\n"
                    "ORG:Martin\\, Sons & Co;Sales\r\nTITLE:Head of sales\\; north\r\n"
                    "TEL;TYPE=WORK,VOICE:+33 1 23 45 67 89\r\nX-SIP:bob@example.org\r\n"
                    "NOTE:A note long enough to be folded by the writer of this card into more th\r\n"
                    " an one line\\, with an escaped comma\r\nEND:VCARD\r\n")},
        {QStringLiteral("carol.vcf"),
         QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:carol-2\r\nFN:carol Ng\r\nN:Ng;carol;;;\r\n"
                    "IMPP:sip:carol@example.org\r\nEMAIL:carol@example.org\r\nEND:VCARD\r\n")},
        {QStringLiteral("dave.vcf"),
         QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:dave-3\r\nFN:Dave Smith\r\nN:Smith;Dave;;;\r\n"
                    "TEL;VALUE=uri;TYPE=cell:tel:+44-20-7946-0000\r\nIMPP:sip:dave@example.org\r\n"
                    "END:VCARD\r\n")},
    };
}

// The user and book parts must match those in bookUrl(), as the server maps the address path onto
// folders below collection-root.
QString RadicaleServer::bookFolder() const {
    return m_dir.filePath(
        QStringLiteral("storage/collection-root/%1/%2").arg(QLatin1String(kUser), QLatin1String(kBook)));
}

QString RadicaleServer::bookUrl() const {
    return QStringLiteral("https://127.0.0.1:%1/%2/%3/").arg(m_port).arg(QLatin1String(kUser), QLatin1String(kBook));
}

bool RadicaleServer::start(const QMap<QString, QByteArray> &cards) {
    if (!m_dir.isValid() || !QDir().mkpath(bookFolder()) || !QDir(m_dir.path()).mkpath(QStringLiteral("tls"))) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString tls = m_dir.filePath(QStringLiteral("tls"));
    if (!m_certificates.generate(tls)) {
        m_error = QStringLiteral("openssl failed");
        return false;
    }
    // The -apr1 option yields the salted MD5 form of htpasswd files, which the htpasswd_encryption
    // = md5 setting below has to match.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("passwd"), QStringLiteral("-apr1"), QString::fromLatin1(kPassword)});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl passwd failed");
        return false;
    }
    const QByteArray hash = openssl.readAllStandardOutput().trimmed();
    const QString users = m_dir.filePath(QStringLiteral("users"));
    // The properties file marks the folder as an address book through its VADDRESSBOOK tag; the
    // folder itself was made at the top of start().
    if (!writeFile(users, QByteArray(kUser) + ':' + hash + '\n') ||
        !writeFile(bookFolder() + QStringLiteral("/.Radicale.props"),
                   R"({"D:displayname": "Contacts", "tag": "VADDRESSBOOK"})")) {
        m_error = QStringLiteral("cannot write the server's files");
        return false;
    }
    // On failure writeCard() has already set the error text.
    for (auto it = cards.begin(); it != cards.end(); ++it)
        if (!writeCard(it.key(), it.value()))
            return false;

    const QString config = m_dir.filePath(QStringLiteral("config"));
    bool written = true;
    // Needs at least one port, and stores the first in m_port so that bookUrl() names the port
    // written to the configuration. It captures locals of start() by reference, so it must not be
    // called after start() returns.
    const auto arguments = [&](const QList<quint16> &ports) {
        m_port = ports.first();
        QString text;
        text += QStringLiteral(
                    "[server]\nhosts = 127.0.0.1:%1\nssl = True\ncertificate = %2/server.pem\nkey = %2/server.key\n")
                    .arg(m_port)
                    .arg(tls);
        text += QStringLiteral("[auth]\ntype = htpasswd\nhtpasswd_filename = %1\nhtpasswd_encryption = md5\n"
                               "realm = %2\ndelay = 0\n")
                    .arg(users, QLatin1String(kRealm));
        text += QStringLiteral("[rights]\ntype = owner_only\n");
        text += QStringLiteral("[storage]\nfilesystem_folder = %1\n").arg(m_dir.filePath(QStringLiteral("storage")));
        text += QStringLiteral("[web]\ntype = none\n[logging]\nlevel = warning\n");
        // Once a write has failed, the flag stays false and later calls skip writing.
        written = written && writeFile(config, text.toUtf8());
        return QStringList{QStringLiteral("--config"), config};
    };
    QList<quint16> ports;
    const bool started = LocalDaemon::start(m_process, QStringLiteral("radicale"), 1, arguments, ports, 30000, m_error);
    // Replaces whatever error the launch left, because the unwritten configuration is the
    // underlying cause.
    if (!written)
        m_error = QStringLiteral("cannot write the configuration");
    return started && written;
}

void RadicaleServer::stop() {
    LocalDaemon::stop(m_process);
}

// Reads what is on disk at this moment, keyed by file name. The filter leaves out .Radicale.props,
// and a file that cannot be opened is missing from the result rather than reported.
QMap<QString, QByteArray> RadicaleServer::storedCards() const {
    QMap<QString, QByteArray> cards;
    const QDir folder(bookFolder());
    for (const QString &name : folder.entryList({QStringLiteral("*.vcf")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            cards.insert(name, file.readAll());
    }
    return cards;
}

bool RadicaleServer::writeCard(const QString &fileName, const QByteArray &card) {
    if (!writeFile(QDir(bookFolder()).filePath(fileName), card)) {
        m_error = QStringLiteral("cannot write ") + fileName;
        return false;
    }
    return true;
}

// Also returns false when no such file exists, and leaves m_error unchanged.
bool RadicaleServer::removeCard(const QString &fileName) {
    return QFile::remove(QDir(bookFolder()).filePath(fileName));
}
