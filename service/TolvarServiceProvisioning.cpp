// SIP provisioning: the phone provisioning document, the SIP line installed on the library thread,
// its registration state, the restore of a saved session and the line number.
#include "service/TolvarService.hpp"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "model/core/CoreModel.hpp"
#include "service/ProvisionedSipLine.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

namespace {
// Turns a provisioning answer, XML after a sign-in or JSON for a saved session, into an installed
// SIP account. Both ways meet in installSipAccount(), which checks the values, queues the
// installation on the CoreModel's thread and returns to the UI thread to mark the service signed
// in and call bootstrap(). The number in m_requestGeneration is compared on both threads, so that
// work begun before a reset does not sign the user in. Registration changes also pass from the
// library thread to the UI thread, where they are matched against m_lineIdentity.
const QString kIncomplete = QStringLiteral("Incomplete phone provisioning.");
const QString kInvalidIdentity = QStringLiteral("Invalid SIP identity.");

// Runs `job` on the UI thread, where the service pointer may be read.
template <typename Job> void postToUi(Job job) {
    // The job is posted to the application object because the service may be destroyed before it
    // runs; each job therefore checks its QPointer first.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
}
} // namespace

// Collects the entry texts under the name of the section started last. For example, entry
// "reg_identity" inside section "proxy_0" ends up as sections["proxy_0"]["reg_identity"]. The
// result is all or nothing, and *ok tells an invalid document from one without entries.
TolvarService::ProvisioningSections TolvarService::parseProvisioning(const QByteArray &document, bool *ok) {
    ProvisioningSections sections;
    QXmlStreamReader reader(document);
    QString section;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("section")) {
            section = reader.attributes().value(QLatin1String("name")).toString();
        } else if (reader.name() == QLatin1String("entry")) {
            const QString name = reader.attributes().value(QLatin1String("name")).toString();
            // An element inside an entry is a reader error.
            const QString value = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            // After a reader error atEnd() turns true, so the loop ends here without storing the
            // partial text.
            if (!reader.hasError())
                sections[section].insert(name, value);
        }
    }
    *ok = !reader.hasError();
    // An error near the end also discards the sections read before it, so no half-read account is
    // installed.
    return *ok ? sections : ProvisioningSections();
}

void TolvarService::importProvisioning(const QByteArray &document) {
    bool ok = false;
    const ProvisioningSections sections = parseProvisioning(document, &ok);
    if (!ok) {
        fail(QStringLiteral("Invalid phone provisioning XML."));
        return;
    }
    // A missing section or entry yields an empty string, which installSipAccount() refuses as
    // incomplete.
    const QHash<QString, QString> auth = sections.value(QStringLiteral("auth_info_0"));
    installSipAccount(sections.value(QStringLiteral("proxy_0")).value(QStringLiteral("reg_identity")),
                      auth.value(QStringLiteral("username")), auth.value(QStringLiteral("domain")),
                      auth.value(QStringLiteral("realm")), auth.value(QStringLiteral("ha1")));
}

void TolvarService::installSipAccount(const QString &identity, const QString &username, const QString &domain,
                                      const QString &realm, const QString &ha1) {
    // An MD5 digest written in hex has exactly 32 digits, so a plain password or a truncated hash
    // is normally refused here.
    static const QRegularExpression hexDigest(QStringLiteral("^[a-fA-F0-9]{32}$"));
    if (identity.isEmpty() || username.isEmpty() || domain.isEmpty() || realm.isEmpty() ||
        !hexDigest.match(ha1).hasMatch()) {
        fail(kIncomplete);
        return;
    }
    const auto address = vorlane::Factory::get()->createAddress(identity.toStdString());
    if (!address) {
        fail(kInvalidIdentity);
        return;
    }
    // The URI-only form is kept because watchLineRegistration() derives the same form from the
    // account and compares the two strings.
    m_lineIdentity = QString::fromStdString(address->asStringUriOnly());
    m_session.insert(QStringLiteral("sip_identity"), m_lineIdentity);
    m_callStatus = QStringLiteral("Registering…");

    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    if (!coreModel) {
        fail(QStringLiteral("The phone line cannot be set up before the VoIP core has started."));
        return;
    }
    // The values are copied into standard strings here, so the library thread reads no member of
    // the service.
    const ProvisionedSipLine::Values values{m_lineIdentity.toStdString(),
                                            username.toStdString(),
                                            domain.toStdString(),
                                            realm.toStdString(),
                                            ha1.toStdString(),
                                            m_displayName.toStdString(),
                                            m_config.sipProxyHost.toStdString()};
    // The weak pointer lets the library thread notice that the counter is gone without touching
    // the service or keeping the counter alive.
    const std::weak_ptr<std::atomic<quint32>> generationRef = m_requestGeneration;
    const quint32 generation = *m_requestGeneration;
    QPointer<TolvarService> self(this);
    QMetaObject::invokeMethod(
        coreModel.get(),
        [generationRef, generation, values, self] {
            const auto current = generationRef.lock();
            const std::shared_ptr<CoreModel> model = CoreModel::getInstance();
            // A sign-out or new sign-in while this job was queued has advanced the generation; the
            // account then must not be installed any more.
            if (!current || *current != generation || !model)
                return;
            const bool installed = ProvisionedSipLine::install(model->getCore(), values);
            postToUi([self, generation, installed] {
                if (!self)
                    return;
                if (!installed) {
                    self->fail(kInvalidIdentity);
                    return;
                }
                // The generation is compared again because a reset may have happened on the UI
                // thread while the account was being installed.
                if (*self->m_requestGeneration != generation)
                    return;
                // The state is complete before the signals go out, so their handlers see a service
                // that is signed in, idle and without an error.
                self->m_signedIn = true;
                self->m_busy = false;
                // A restore that succeeded on a retry leaves no stale failure behind.
                self->m_error.clear();
                self->saveSession();
                emit self->changed();
                emit self->authenticated();
                self->bootstrap();
            });
        },
        Qt::QueuedConnection);
}

// Queues the removal on the library thread. The job carries its own copy of the identity and no
// pointer to the service, so it does not depend on the service or on the caller's string living
// on.
void TolvarService::removeSipAccount(const QString &identity) {
    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    if (!coreModel || identity.isEmpty())
        return;
    QMetaObject::invokeMethod(
        coreModel.get(),
        [identity = identity.toStdString()] {
            // The model is looked up again because it may have been shut down while the job was
            // waiting.
            if (const std::shared_ptr<CoreModel> model = CoreModel::getInstance())
                ProvisionedSipLine::remove(model->getCore(), identity);
        },
        Qt::QueuedConnection);
}

QString TolvarService::lineStatusText(int registrationState) {
    switch (static_cast<vorlane::RegistrationState>(registrationState)) {
    case vorlane::RegistrationState::Progress:
        return QStringLiteral("Registering…");
    case vorlane::RegistrationState::Ok:
        return QStringLiteral("Registered");
    case vorlane::RegistrationState::Failed:
        return QStringLiteral("Registration failed");
    // States other than the three above, including those in which no registration is under way,
    // read as offline.
    default:
        return QStringLiteral("Offline");
    }
}

void TolvarService::watchLineRegistration() {
    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    // An existing connection is kept, since a second one would handle each change twice. Without a
    // core nothing is stored, so a later call can still connect.
    if (!coreModel || m_registrationConnection)
        return;
    QPointer<TolvarService> self(this);
    // The identity is read on the library thread, the only one that may touch the account.
    m_registrationConnection = connect(
        coreModel.get(), &CoreModel::accountRegistrationStateChanged, coreModel.get(),
        [self](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &account,
               vorlane::RegistrationState state, const std::string &) {
            const QString identity =
                QString::fromStdString(account->getParams()->getIdentityAddress()->asStringUriOnly());
            postToUi([self, identity, state] {
                // Changes of other accounts are ignored, as are those arriving while no line
                // identity is set. The comparison waits until the UI thread because m_lineIdentity
                // belongs to it.
                if (!self || self->m_lineIdentity.isEmpty() || identity != self->m_lineIdentity)
                    return;
                self->m_callStatus = lineStatusText(int(state));
                emit self->changed();
            });
        },
        Qt::DirectConnection);
}

// Rebuilds the phone line from a saved session without asking for credentials. m_session must
// already hold the tokens and the CRM base URL, which crmRequest() needs. A temporary failure
// starts the retry timer, a refusal asks the user to sign in again.
void TolvarService::restoreProvisioning() {
    if (m_session.isEmpty() || m_signedIn || m_busy)
        return;
    // A retry still pending is dropped, as this attempt takes its place.
    m_provisioningRetryTimer.stop();
    m_remember = true;
    m_busy = true;
    // The name is set before the request because installSipAccount() passes it on with the line's
    // values.
    m_displayName = m_session.value(QLatin1String("user")).toObject().value(QLatin1String("name")).toString();
    emit changed();
    crmRequest(
        crmUrl(QStringLiteral("provisioning")), QJsonObject(), false,
        [this](int status, const QByteArray &bytes) {
            const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
            const bool success = status >= 200 && status <= 299;
            if (success && answer.value(QLatin1String("success")) == QJsonValue(true)) {
                const QJsonObject sip =
                    answer.value(QLatin1String("data")).toObject().value(QLatin1String("sip")).toObject();
                const auto field = [&sip](const char *key) { return sip.value(QLatin1String(key)).toString(); };
                const QString username = field("username");
                const QString realm = field("realm");
                // SIP digest authentication uses MD5 of "username:realm:password" as its HA1, so
                // "100", "example" and "pw" are hashed as "100:example:pw". installSipAccount()
                // thus receives the hash, as in the XML case, and not the password.
                const QByteArray ha1 =
                    QCryptographicHash::hash(
                        (username + QLatin1Char(':') + realm + QLatin1Char(':') + field("password")).toUtf8(),
                        QCryptographicHash::Md5)
                        .toHex();
                installSipAccount(field("identity"), username, field("domain"), realm, QString::fromLatin1(ha1));
                return;
            }
            // Only a refusal that waiting will not cure ends here, such as 401 or 404. Statuses 0,
            // 408, 429 and 503 go on to the retry below, and so does a 200 without "success" true.
            if (!success && status != 0 && status != 408 && status != 429 && status < 500) {
                fail(QStringLiteral("Please sign in again to restore your Zarnith session."));
                return;
            }
            fail(QStringLiteral("Could not reconnect to your saved account. Check your connection. Zarnith will try "
                                "again shortly."));
            m_provisioningRetryTimer.start();
        },
        true, m_config.timing.request, QByteArray());
}

void TolvarService::refreshLineNumber() {
    if (!m_signedIn || m_lineNumberLoading)
        return;
    m_lineNumberLoading = true;
    api(
        QStringLiteral("provisioning"),
        [this](bool ok, const QJsonValue &data) {
            // The flag is cleared before the result is checked, otherwise one failed request would
            // block later ones.
            m_lineNumberLoading = false;
            if (!ok)
                return;
            const QJsonObject sip = data.toObject().value(QLatin1String("sip")).toObject();
            // The number counts only if the answer describes the installed line. For another
            // identity it becomes empty, which also clears a number known earlier.
            const QString number = sip.value(QLatin1String("identity")).toString() == m_lineIdentity
                                       ? sip.value(QLatin1String("active_number")).toString().trimmed()
                                       : QString();
            if (number == m_activeNumber)
                return;
            m_activeNumber = number;
            emit changed();
        },
        true);
}
