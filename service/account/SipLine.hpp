#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <utility>

class BusinessHttp;
class CrmSession;
class TolvarServiceConfig;

// The signed-in user's SIP line: the phone provisioning document, the line installed on the library thread, its
// registration state, the provisioning of a saved session through the CRM, and the line's active number.
class SipLine : public QObject {
    Q_OBJECT
public:
    // What the line reads of the business service: whether it is signed in, and the user's display name.
    struct Access {
        std::function<bool()> signedIn;
        std::function<QString()> displayName;
    };
    // Section name to entry name to text.
    using Sections = QHash<QString, QHash<QString, QString>>;

    SipLine(const TolvarServiceConfig &config, BusinessHttp &http, CrmSession &crm, Access access,
            QObject *parent = nullptr);
    ~SipLine() override;

    [[nodiscard]] static Sections parse(const QByteArray &document, bool *ok);
    // Installs the line a provisioning document describes.
    void import(const QByteArray &document);
    void install(const QString &identity, const QString &username, const QString &domain, const QString &realm,
                 const QString &ha1);
    // Removes the line of that bare identity, with its credentials, on the library thread.
    static void remove(const QString &identity);
    [[nodiscard]] static QString statusText(int registrationState);
    // Follows the registration state of the line from now on; once the VoIP core has started.
    void watchRegistration();
    // Provisions the line of a saved session through the CRM; a passing failure schedules `retryDue`.
    void fetch();
    [[nodiscard]] bool isRetryScheduled() const { return m_retryTimer.isActive(); }
    // Asks the CRM for the line's active number, now and then while the application is active.
    void refreshNumber();
    void startNumberPolling();
    // Stops the polling and the retries and forgets the number.
    void stop();
    // Forgets the line; its identity as it was.
    QString forget();

    [[nodiscard]] const QString &identity() const { return m_identity; }
    [[nodiscard]] const QString &callStatus() const { return m_callStatus; }
    [[nodiscard]] const QString &activeNumber() const { return m_activeNumber; }
    // Writes from outside; true when the value changed.
    bool setIdentity(const QString &identity) { return std::exchange(m_identity, identity) != identity; }
    bool setCallStatus(const QString &status) { return std::exchange(m_callStatus, status) != status; }
    bool setActiveNumber(const QString &number) { return std::exchange(m_activeNumber, number) != number; }

signals:
    // The call status or the active number changed.
    void changed();
    // The line could not be set up, with the failure text for the user.
    void failed(QString text);
    // The line is installed for the requests of the current generation.
    void installed();
    // A failed provisioning of a saved session is to be tried again.
    void retryDue();

private:
    void onNumberTimeout();

    const TolvarServiceConfig &m_config;
    BusinessHttp &m_http;
    CrmSession &m_crm;
    Access m_access;
    QString m_identity;
    QString m_callStatus = QStringLiteral("Offline");
    QString m_activeNumber;
    bool m_numberLoading = false;
    QTimer m_retryTimer;
    QTimer m_numberTimer;
    QMetaObject::Connection m_registrationConnection;
};
