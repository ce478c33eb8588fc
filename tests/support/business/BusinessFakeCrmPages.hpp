#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class BusinessFakeServer;

// The CRM's own web pages on the API host, as the builder window shows them: "/app/dashboard" with a few
// links (another host, a new tab, an "api" path, the sign-in page), the builder pages "/app/workflow/new",
// "/app/buyer-workspaces/<id>/workflow/new" and "/app/voiceai/wizard" (showing what the page script left in
// session storage), the sign-in page "/signin" on the account host, which sets a session cookie for the
// maker's domain, and the review endpoint, which records every plan it receives and answers the design set
// by the test to a signed-in session.
class BusinessFakeCrmPages : public QObject {
    Q_OBJECT
public:
    static constexpr auto kReviewPath = "/app/api/v2/mobile/workflows/designer/review";
    static constexpr auto kSessionCookie = "crm_session=signed-in";

    BusinessFakeCrmPages(const QString &apiHost, const QString &accountHost, QObject *parent = nullptr);

    void install(BusinessFakeServer &server);
    // The reviewed design the endpoint answers with; empty answers {"success": false}.
    void setReviewedDesign(const QJsonObject &design) { m_reviewed = design; }
    // Whether the review answers without a signed-in session (the default asks for one).
    void setSignInRequired(bool required) { m_signInRequired = required; }
    // The plans the review endpoint received, in order.
    [[nodiscard]] QList<QJsonObject> reviewedPlans() const { return m_plans; }
    void reset();

signals:
    void planReviewed(QJsonObject plan);

private:
    QString m_apiHost;
    QString m_accountHost;
    QJsonObject m_reviewed;
    bool m_signInRequired = true;
    QList<QJsonObject> m_plans;
};
