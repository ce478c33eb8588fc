/*
 * Runs a local SIP and business server setup in one folder and takes it down again. start() locks
 * the folder, then goes through a chain of steps in which later ones use what earlier ones made:
 * the peers' ports go into the SIP server, the transfer peer registers there, and the business
 * configuration names its TLS port. A step that fails leaves its reason in m_error, and start()
 * then calls stop(), which discards whatever exists in reverse order. The held lock is also the
 * mark that there is something to stop.
 */
#include "DemoEnvironment.hpp"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include "DemoTransferPeer.hpp"
#include "support/KamailioServer.hpp"
#include "support/SippPeer.hpp"
#include "support/WavFile.hpp"
#include "support/business/BusinessFake.hpp"

namespace {

// SIP users a second device may register with, beside the demo account's own line.
struct DemoUser {
    const char *user;
    const char *password;
};
constexpr DemoUser kOtherUsers[] = {{"1002", "demo-1002"}, {"1003", "demo-1003"}};
constexpr auto kTransferPassword = "demo-desk";

// QSaveFile writes to a temporary file and puts it in place on commit(), so a reader finds either
// the old content or the complete new one. A failed open or a short write skips the commit and
// leaves the existing file untouched.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The sbin folders are searched as well because an ordinary user's PATH often leaves them out, and
// a server such as kamailio is commonly installed there.
bool installed(const QString &program) {
    return !QStandardPaths::findExecutable(program).isEmpty() ||
           !QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")})
                .isEmpty();
}

} // namespace

// The folder is made absolute once, so a later change of the working directory moves nothing.
// Nothing is created on disk before start().
DemoEnvironment::DemoEnvironment(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
    , m_lock(QDir(folder).absoluteFilePath(QStringLiteral("environment.lock"))) {
    // Only a lock whose process has gone is taken over.
    m_lock.setStaleLockTime(0);
}

DemoEnvironment::~DemoEnvironment() {
    stop();
}

DemoEnvironment::Result DemoEnvironment::start() {
    if (!QDir().mkpath(m_folder)) {
        m_error = QStringLiteral("Cannot create %1").arg(m_folder);
        return Result::Failed;
    }
    // The folder has to exist by now because the lock file lies in it. A timeout of 0 gives up at
    // once instead of waiting for the other environment to end.
    if (!m_lock.tryLock(0)) {
        qint64 pid = 0;
        QString host, application;
        m_lock.getLockInfo(&pid, &host, &application);
        m_error = QStringLiteral("A demo environment is already running in %1 (process %2).").arg(m_folder).arg(pid);
        return Result::Busy;
    }
    // Checked before prepareFolders(), so a missing program costs no application data even when a
    // fresh start was asked for.
    for (const char *program : {"kamailio", "sipp"})
        if (!installed(QString::fromLatin1(program))) {
            m_error = QStringLiteral("%1 is not installed; scripts/install-deps.sh installs it.")
                          .arg(QString::fromLatin1(program));
            return Result::Missing;
        }
    // The order matters: startSipServer() reads the ports of both peers, and the last two steps
    // read the SIP server's address or port. The first failure ends the chain, and stop() copes
    // with the members that are still null.
    if (!prepareFolders() || !startPeers() || !startSipServer() || !startTransferPeer() || !startBusinessServers()) {
        stop();
        return Result::Failed;
    }
    watchServers();
    return Result::Started;
}

bool DemoEnvironment::prepareFolders() {
    // The servers' files of an earlier run go; the application's data stays unless this start is a fresh one. A kept
    // session finds the servers again: the next sign-in asks the fake for its SIP line, on this run's ports.
    QFile::remove(developmentFile(m_folder));
    const QString application = applicationFolder(m_folder);
    if (m_fresh) {
        QDir(application).removeRecursively();
        QFile::remove(businessStateFile(m_folder));
    }
    // The program's main() has already made this folder and pointed TMPDIR at it, so what lies
    // here is left over from earlier. Anything that creates temporary files there has to run after
    // this line or it loses them.
    QDir(temporaryFolder(m_folder)).removeRecursively();
    // The SIP settings are written once the SIP server's authority is known.
    if (!QDir().mkpath(temporaryFolder(m_folder)) || !QDir().mkpath(application + QStringLiteral("/config"))) {
        m_error = QStringLiteral("Cannot prepare the folders below %1").arg(m_folder);
        return false;
    }
    return true;
}

bool DemoEnvironment::startPeers() {
    m_echo = std::make_unique<SippPeer>();
    m_answer = std::make_unique<SippPeer>();
    // Two seconds of a 440 Hz tone at half scale, looped while the call lasts.
    if (!WavFile::writeSine(QDir(m_answer->folder()).filePath(QStringLiteral("welcome.wav")), 8000, 1, 2000, 0.5,
                            WavFile::Format::MuLaw)) {
        m_error = QStringLiteral("Cannot write the answering peer's recording");
        return false;
    }
    if (!m_echo->serve(QStringLiteral("answeropus"), QString::fromLatin1(kEchoUser), true) ||
        !m_answer->serve(QStringLiteral("play"), QString::fromLatin1(kAnswerUser), false)) {
        m_error = QStringLiteral("SIPp did not start: ") + m_echo->error() + m_answer->error();
        return false;
    }
    return true;
}

// Edits the text line by line so that everything else survives. For example, with "[sip]",
// "root_ca=/old", an empty line and "[video]", the section starts at 0 and ends at 3. A new
// bind_address goes in at index 2, before the empty line, and the end becomes 4; root_ca is then
// found at index 1 and replaced in place. Empty input yields just "[sip]" and the given values.
QByteArray DemoEnvironment::mergedSipSettings(const QByteArray &settings,
                                              const QList<std::pair<QByteArray, QByteArray>> &values) {
    QList<QByteArray> lines = settings.split('\n');
    // A final newline splits into one empty last element. Dropping it keeps the file from growing
    // by a line at each start, as the return adds the newline again.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype section = -1;
    qsizetype end = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (!line.startsWith('['))
            continue;
        // The first header after [sip] closes the section. When none follows, the end stays at the
        // last line of the file.
        if (section >= 0) {
            end = i;
            break;
        }
        if (line == "[sip]")
            section = i;
    }
    if (section < 0) {
        lines.append("[sip]");
        section = lines.size() - 1;
        end = lines.size();
    }
    for (const auto &[key, value] : values) {
        const QByteArray entry = key + '=' + value;
        qsizetype found = -1;
        // The '=' is part of the comparison so that a key does not match a longer one that begins
        // with it; a line holding the bare key counts too.
        for (qsizetype i = section + 1; i < end; ++i)
            if (lines.at(i).trimmed().startsWith(key + '=') || lines.at(i).trimmed() == key)
                found = i;
        if (found >= 0) {
            lines[found] = entry;
        } else {
            // After the section's last setting, before any blank lines that close it.
            qsizetype at = end;
            // Stopping at section + 1 keeps the entry below the header even when the section holds
            // nothing but blank lines.
            while (at > section + 1 && lines.at(at - 1).trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
            // The insertion moved the section's end down by one; without this the next key's
            // search would miss the last line.
            ++end;
        }
    }
    return lines.join('\n') + '\n';
}

// The settings are written only after the server has started, so a failure before that leaves the
// application's file from the last run as it was.
bool DemoEnvironment::startSipServer() {
    const BusinessFakeAccount::SipLine line = BusinessFakeAccount::sipLine();
    m_sipServer = std::make_unique<KamailioServer>();
    m_sipServer->setDomain(line.domain);
    m_sipServer->addUser(line.username, line.password);
    for (const DemoUser &user : kOtherUsers)
        m_sipServer->addUser(QString::fromLatin1(user.user), QString::fromLatin1(user.password));
    m_sipServer->addUser(QString::fromLatin1(kTransferUser), QString::fromLatin1(kTransferPassword));
    m_sipServer->addStaticUser(QString::fromLatin1(kEchoUser), m_echo->port());
    m_sipServer->addStaticUser(QString::fromLatin1(kAnswerUser), m_answer->port());
    // The provisioned line speaks TLS: the server's authority is the one the application trusts.
    if (!m_sipServer->enableTls()) {
        m_error = QStringLiteral("Cannot make the SIP server's certificates (is openssl installed?)");
        return false;
    }
    if (!m_sipServer->start()) {
        m_error = QStringLiteral("kamailio did not start: ") + m_sipServer->error();
        return false;
    }
    const QString authority = sipAuthorityFile(m_folder);
    // QFile::copy() does not overwrite, so the authority of an earlier run has to go first.
    QFile::remove(authority);
    // The demo's lines join the application's own settings, which a next run keeps.
    const QString settings = applicationFolder(m_folder) + QStringLiteral("/config/vorlanerc");
    QFile current(settings);
    // On a first run there is no file to open, and the empty text makes mergedSipSettings() create
    // the section.
    const QByteArray kept = current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
    current.close();
    if (!QFile::copy(m_sipServer->certificateAuthority(), authority) ||
        !writeFile(settings,
                   mergedSipSettings(kept, {{"bind_address", "127.0.0.1"}, {"root_ca", authority.toUtf8()}}))) {
        m_error = QStringLiteral("Cannot write the application's SIP settings");
        return false;
    }
    return true;
}

bool DemoEnvironment::startTransferPeer() {
    m_transfer = std::make_unique<DemoTransferPeer>();
    if (!m_transfer->start(QString::fromLatin1(kTransferUser), QString::fromLatin1(kTransferPassword),
                           BusinessFakeAccount::sipLine().domain, m_sipServer->serverUri())) {
        m_error = m_transfer->error();
        return false;
    }
    return true;
}

bool DemoEnvironment::startBusinessServers() {
    m_fake = std::make_unique<BusinessFake>();
    m_fake->seedForDevelopment();
    if (!m_fake->restoreState(businessStateFile(m_folder))) {
        // Kept aside for a look, and never written over: this run starts from the fixtures.
        const QString kept = businessStateFile(m_folder) + QStringLiteral(".damaged");
        // QFile::rename() does not replace an existing file either, so only the latest damaged
        // state is kept. Moving it away matters because stop() saves to the original name.
        QFile::remove(kept);
        QFile::rename(businessStateFile(m_folder), kept);
        QTextStream(stderr) << "The saved state of the business servers could not be read; it is kept as " << kept
                            << " and this run starts afresh." << Qt::endl;
    }
    if (!m_fake->start()) {
        m_error = QStringLiteral("The fake business servers did not start (is openssl installed?)");
        return false;
    }
    // The line the sign-in provisions registers with the local SIP server.
    TolvarServiceConfig config = m_fake->config();
    // This is the TLS port, not the UDP one that summary() prints.
    config.sipProxyHost = QStringLiteral("127.0.0.1:%1").arg(m_sipServer->tlsPort());
    // A waiting script or test takes this file as the sign that the environment is up, so a step
    // that can fail belongs before it.
    if (!writeFile(developmentFile(m_folder), config.toJson(m_fake->server().caFilePath()))) {
        m_error = QStringLiteral("Cannot write %1").arg(developmentFile(m_folder));
        return false;
    }
    return true;
}

// The outer lambda binds a name and returns the actual handler, which holds its own copy of that
// name and so outlives this call.
void DemoEnvironment::watchServers() {
    const auto report = [this](const QString &what) {
        return [this, what](const QString &output) {
            // stop() sets the flag before it discards the servers, so their intended end is not
            // reported.
            if (m_stopping)
                return;
            QTextStream(stderr) << what << " stopped; calls to it fail until the demo starts again.\n"
                                << output.trimmed().right(600) << Qt::endl;
        };
    };
    m_echo->onStopped(report(QStringLiteral("The echo peer (sip:%1)").arg(QString::fromLatin1(kEchoUser))));
    m_answer->onStopped(report(QStringLiteral("The answering peer (sip:%1)").arg(QString::fromLatin1(kAnswerUser))));
    m_sipServer->onStopped(report(QStringLiteral("The SIP server (kamailio)")));
}

// Without the lock this does nothing, which makes a second call harmless and keeps a start that
// ended as Busy from deleting the running environment's development file.
void DemoEnvironment::stop() {
    if (!m_lock.isLocked())
        return;
    m_stopping = true;
    QFile::remove(developmentFile(m_folder));
    // A port of 0 means the fake never came up, so the state saved by the last run is left alone.
    if (m_fake && m_fake->server().port() != 0 && !m_fake->saveState(businessStateFile(m_folder)))
        QTextStream(stderr) << "The state of the business servers could not be saved to " << businessStateFile(m_folder)
                            << Qt::endl;
    m_fake.reset();
    m_transfer.reset();
    m_sipServer.reset();
    m_answer.reset();
    m_echo.reset();
    // Released last: another environment could otherwise start here and empty the temporary folder
    // while these servers still use it.
    m_lock.unlock();
}

QString DemoEnvironment::summary() const {
    if (!m_sipServer || !m_fake)
        return QString();
    const BusinessFakeAccount::SipLine line = BusinessFakeAccount::sipLine();
    QString users;
    for (const DemoUser &user : kOtherUsers)
        users += QStringLiteral("%1 / %2  ").arg(QString::fromLatin1(user.user), QString::fromLatin1(user.password));
    // The arg() chain fills the lowest remaining number first, wherever it stands in the text.
    // After the folder (%1) and the port (%2), the call with four strings fills %3 to %6, and %3
    // is replaced in all four places. The transfer peer is printed early but numbered %13, so its
    // value comes last; a further value would take %14 and follow it.
    return QStringLiteral("Local demo environment in %1\n"
                          "  SIP server:        udp 127.0.0.1:%2, domain %3\n"
                          "  Echo extension:    sip:%4@%3\n"
                          "  Answering peer:    sip:%5@%3 (plays a short recording)\n"
                          "  Transfer peer:     sip:%13@%3 (answers, and follows a transfer to its target)\n"
                          "  Other SIP users:   %6\n"
                          "  Business servers:  127.0.0.1:%7 behind the proxy 127.0.0.1:%8\n"
                          "  Sign in with:      %9 / %10 (e-mail code %12)\n"
                          "  Development file:  %11\n")
        .arg(m_folder)
        .arg(m_sipServer->port())
        .arg(line.domain, QString::fromLatin1(kEchoUser), QString::fromLatin1(kAnswerUser), users.trimmed())
        .arg(m_fake->server().port())
        .arg(m_fake->proxy().port())
        .arg(QString::fromLatin1(BusinessFake::kDemoUser), QString::fromLatin1(BusinessFake::kDemoPassword),
             developmentFile(m_folder), QString::fromLatin1(BusinessFakeAccount::kCode))
        .arg(QString::fromLatin1(kTransferUser));
}
