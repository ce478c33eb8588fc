#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
namespace desktop {
class WebView;
} // namespace desktop

// Owner of the builder window, in which a workflow or agent plan opens in the CRM's own web builder. At
// most one window exists; opening another plan replaces it without a question.
class ZarnithSupervisorBuilder : public QObject {
    Q_OBJECT
public:
    using StillValid = std::function<bool()>;
    class Browser;

    explicit ZarnithSupervisorBuilder(QObject *parent = nullptr);
    ~ZarnithSupervisorBuilder() override;

    // The maker's account host (sign-in), allowed beside the page's own host.
    void setAccountHost(const QString &host) { m_accountHost = host; }
    // Development and tests only: authorities the page trusts beside the system's.
    void setExtraAuthorities(const QList<QSslCertificate> &authorities) { m_authorities = authorities; }

    // Deletes the current window; then opens a new one when the page data is not empty and `stillValid`
    // holds.
    void open(const QJsonObject &pageData, const StillValid &stillValid);
    // Deletes the current window, if any.
    void close();
    [[nodiscard]] Browser *browser() const { return m_browser; }

signals:
    void browserChanged();

private:
    QPointer<Browser> m_browser;
    QString m_accountHost;
    QList<QSslCertificate> m_authorities;
};

// The builder window: a hint line with Continue above the CRM's page in a private profile that is removed
// with the window.
class ZarnithSupervisorBuilder::Browser : public QWidget {
    Q_OBJECT
public:
    Browser(const QJsonObject &pageData, const StillValid &stillValid, const QString &accountHost,
            const QList<QSslCertificate> &authorities);
    ~Browser() override;

    // Starts the page; a start failure shows its hint.
    void start();

    [[nodiscard]] QString hintText() const;
    [[nodiscard]] bool canContinue() const;
    [[nodiscard]] bool isDraftOpened() const { return m_draftOpened; }
    [[nodiscard]] QString profilePath() const { return m_profileDir.path(); }
    [[nodiscard]] desktop::WebView *webView() const { return m_view; }
    // Runs the page script, as the Continue button does.
    void continueToDraft();

signals:
    // A message of the page that passed the origin and size checks.
    void messageAccepted(QJsonObject message);
    // The window closed; its owner deletes it.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool checkStillValid();
    void startFailure();
    void ready();
    bool allowNavigation(const QUrl &url);
    void navigationFinished(bool ok);
    void pageMessage(const QString &json, const QUrl &source);

    QJsonObject m_data;
    StillValid m_stillValid;
    QString m_accountHost;
    QList<QSslCertificate> m_authorities;
    QLabel *m_hint = nullptr;
    QWidget *m_host = nullptr;
    QPushButton *m_continueButton = nullptr;
    // Declared before the view so that the folder outlives it.
    QTemporaryDir m_profileDir;
    desktop::WebView *m_view = nullptr;
    bool m_draftOpened = false;
    bool m_closing = false;
};
