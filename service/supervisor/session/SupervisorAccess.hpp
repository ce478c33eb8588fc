#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "service/TolvarServiceFunctions.hpp"
#include "service/supervisor/session/SupervisorParts.hpp"

// Who may use the assistant and what the user allowed: the entry checks against the server, the authorized and
// loaded states, consent to AI sharing, whether the page is on screen, a phone call, the `error` line and the
// status poll. A new context starts every part over from here.
class SupervisorAccess : public QObject {
    Q_OBJECT
public:
    // Categories of `error`.
    enum ErrorKind { GeneralError = 0, ConversationError = 1, ListError = 2, DeliveryError = 3 };

    SupervisorAccess(SupervisorParts &parts, const QStringList &portalHosts, QObject *parent);

    // The status, reply poll, save and unconfirmed-delivery intervals of the parts.
    void setIntervals(int statusMs, int pollMs, int saveMs, int unconfirmedMs);
    // Installs the server context; one equal to the installed one changes nothing.
    void install(const QUrl &apiBase, const QString &identity, bool owner, SupervisorTransport transport,
                 SecureReadFunction read, SecureWriteFunction write);
    void enter();
    void allowAI(bool value);
    void setVisible(bool value);
    void setCallActive(bool active);
    // The common check before a new request; false with `error` set when it may not start.
    bool canRequest(bool text);

    [[nodiscard]] bool isAuthorized() const { return m_authorized; }
    // The setters below do not announce; they return whether the value changed.
    bool setAuthorized(bool value) { return std::exchange(m_authorized, value) != value; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    bool setBusy(bool value) { return std::exchange(m_busy, value) != value; }
    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    void setLoaded(bool value) { m_loaded = value; }
    [[nodiscard]] bool hasConsent() const { return m_consent; }
    void setConsent(bool value) { m_consent = value; }
    [[nodiscard]] bool isConsentSaving() const { return m_consentSaving; }
    // Consent was given, saved and not changed since `epoch`.
    [[nodiscard]] bool consentHolds(quint64 epoch) const {
        return m_consent && !m_consentSaving && m_consentEpoch == epoch;
    }
    [[nodiscard]] quint64 consentEpoch() const { return m_consentEpoch; }
    [[nodiscard]] bool isVisible() const { return m_visible; }
    [[nodiscard]] bool isCallActive() const { return m_callActive; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] int errorKind() const { return m_errorKind; }
    // Sets `error` and announces it.
    void setError(const QString &text, int kind);
    // Sets `error` without announcing it; `clearError` only empties the text.
    void placeError(const QString &text, int kind = GeneralError);
    void clearError() { m_error.clear(); }
    // Clears `error` when it is of `kind`, without announcing it.
    void clearErrorOf(int kind);
    void startStatusPoll() { m_statusTimer.start(); }
    void stopStatusPoll() { m_statusTimer.stop(); }

    // The status timer's tick: the notification status while authorized, else a new entry.
    void statusTick();

signals:
    void changed();

private:
    void reset();
    void leaveAuthorized();
    void identityAnswered(int status, const QJsonObject &reply);
    void supervisorAnswered(int status, const QJsonObject &reply);

    SupervisorParts &m_parts;
    const QStringList &m_portalHosts;
    bool m_authorized = false;
    bool m_busy = false;
    bool m_loaded = false;
    bool m_consent = false;
    bool m_consentSaving = false;
    bool m_visible = false;
    bool m_callActive = false;
    quint64 m_consentEpoch = 0;
    QString m_error;
    int m_errorKind = GeneralError;
    QTimer m_statusTimer;
};
