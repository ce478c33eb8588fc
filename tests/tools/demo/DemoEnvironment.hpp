#pragma once

#include <QDir>
#include <QList>
#include <QLockFile>
#include <QString>
#include <memory>
#include <utility>

class BusinessFake;
class DemoTransferPeer;
class KamailioServer;
class SippPeer;

// The local demo environment of the run script, in one folder and on free ports of 127.0.0.1: kamailio as
// registrar and proxy of the demo account's SIP domain, two SIPp peers (an echo extension and one that plays a
// short recording), a peer that answers and takes a transfer, and the fake of the maker's servers with the demo
// account. The development file it writes
// points the application at all of them; the folder's lock keeps a second environment from starting there.
class DemoEnvironment {
public:
    static constexpr auto kEchoUser = "echo";
    static constexpr auto kAnswerUser = "welcome";
    static constexpr auto kTransferUser = "desk";

    enum class Result { Started, Busy, Missing, Failed };

    // Everything is written below `folder`; temporary folders too once TMPDIR names `temporaryFolder()`.
    explicit DemoEnvironment(const QString &folder);
    ~DemoEnvironment();
    DemoEnvironment(const DemoEnvironment &) = delete;
    DemoEnvironment &operator=(const DemoEnvironment &) = delete;

    // A fresh start empties the application's data folder and forgets the fake's saved state first; otherwise both stay
    // from the last run.
    void setFresh(bool fresh) { m_fresh = fresh; }
    Result start();
    void stop();
    [[nodiscard]] QString error() const { return m_error; }

    [[nodiscard]] static QString temporaryFolder(const QString &folder) {
        return QDir(folder).absoluteFilePath(QStringLiteral("tmp"));
    }
    // The development file read through TOLVAR_BUSINESS_ENV; written last, once everything answers.
    // The authority of the SIP server's certificate, which the application trusts ("root_ca" of [sip]).
    [[nodiscard]] static QString sipAuthorityFile(const QString &folder) {
        return QDir(folder).absoluteFilePath(QStringLiteral("sip-authority.pem"));
    }
    [[nodiscard]] static QString developmentFile(const QString &folder) {
        return QDir(folder).absoluteFilePath(QStringLiteral("business-dev.json"));
    }
    // What users did on the fake business servers, saved when the environment stops and restored at its next start
    // unless that start is a fresh one.
    [[nodiscard]] static QString businessStateFile(const QString &folder) {
        return QDir(folder).absoluteFilePath(QStringLiteral("business-state.json"));
    }
    // The application's data folder (TOLVAR_DATA_DIR), its SIP transport kept on 127.0.0.1.
    [[nodiscard]] static QString applicationFolder(const QString &folder) {
        return QDir(folder).absoluteFilePath(QStringLiteral("app"));
    }
    // The application's settings file with these [sip] values set: the section's other lines and every other
    // section stay as they are; a missing section or key is added.
    [[nodiscard]] static QByteArray mergedSipSettings(const QByteArray &settings,
                                                      const QList<std::pair<QByteArray, QByteArray>> &values);
    // What runs where and the demo credentials, for the console.
    [[nodiscard]] QString summary() const;

private:
    bool prepareFolders();
    bool startPeers();
    bool startSipServer();
    bool startTransferPeer();
    bool startBusinessServers();
    // Reports on the error output a server or peer that ends while the environment runs.
    void watchServers();

    QString m_folder;
    bool m_fresh = false;
    bool m_stopping = false;
    QLockFile m_lock;
    std::unique_ptr<SippPeer> m_echo;
    std::unique_ptr<SippPeer> m_answer;
    std::unique_ptr<KamailioServer> m_sipServer;
    std::unique_ptr<DemoTransferPeer> m_transfer;
    std::unique_ptr<BusinessFake> m_fake;
    QString m_error;
};
