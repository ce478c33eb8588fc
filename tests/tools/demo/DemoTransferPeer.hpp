#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

class VorlanePeer;
namespace vorlane {
class Account;
class CoreListener;
} // namespace vorlane

// The demo's peer that takes a transfer: a core of the project's own on the real SIP transport, registered at the
// demo's SIP server, that answers every call and, asked to by a REFER, calls the transfer's target and reports its
// progress back, as a phone does. Iterated on the event loop while it runs.
class DemoTransferPeer {
public:
    DemoTransferPeer();
    ~DemoTransferPeer();
    DemoTransferPeer(const DemoTransferPeer &) = delete;
    DemoTransferPeer &operator=(const DemoTransferPeer &) = delete;

    // Registers `user` of `domain` with its password at the server's `serverUri`; false with `error()` set.
    bool start(const QString &user, const QString &password, const QString &domain, const QString &serverUri);
    [[nodiscard]] QString error() const { return m_error; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<VorlanePeer> m_peer;
    std::shared_ptr<vorlane::Account> m_account;
    std::shared_ptr<vorlane::CoreListener> m_answering;
    QTimer m_iteration;
    QString m_error;
};
