// Network descriptions: domains, their users by HA1 and proxy hosts read from a JSON file, so that a
// developer's running application finds the accounts of a local fake server.
#include "vorlane/Switchboard.hpp"

#include "network/SwitchboardNetwork.hpp"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorlane {

namespace {

// Loads domains, proxy hosts, conference factories and users from a JSON file of at most 1 MiB by
// calling the switchboard's public controls. Since each control locks for itself, a load takes
// effect step by step and adds to what is already there. The path can come from an environment
// variable, in which case a failed load leaves only a warning.
constexpr qint64 kMaxDescriptionSize = 1024 * 1024;

// A missing key and a value that is not a string both give an empty text, which the callers treat
// as not set.
std::string text(const QJsonObject &object, const char *key) {
    return object.value(QLatin1String(key)).toString().trimmed().toStdString();
}

} // namespace

bool Switchboard::loadDescription(const std::string &path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDescriptionSize)
        return false;
    // Text that is not valid JSON gives a null document, whose object is empty, so the array check
    // below catches it too.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonValue domains = document.object().value(QLatin1String("domains"));
    if (!domains.isArray())
        return false;
    // All names are checked before anything is added, so one entry without a domain name refuses
    // the file and leaves the switchboard as it was.
    for (const QJsonValue &entry : domains.toArray())
        if (text(entry.toObject(), "domain").empty())
            return false;
    for (const QJsonValue &entry : domains.toArray()) {
        const QJsonObject domain = entry.toObject();
        const std::string name = text(domain, "domain");
        addDomain(name, text(domain, "realm"));
        for (const QJsonValue &host : domain.value(QLatin1String("proxyHosts")).toArray())
            addProxyHost(host.toString().trimmed().toStdString(), name);
        if (!text(domain, "chatConferenceFactory").empty())
            addChatConferenceFactory(text(domain, "chatConferenceFactory"));
        // The result is not looked at: a factory that does not start does not make the load fail.
        if (!text(domain, "audioVideoConferenceFactory").empty())
            addAudioVideoConferenceFactory(text(domain, "audioVideoConferenceFactory"));
        for (const QJsonValue &value : domain.value(QLatin1String("users")).toArray()) {
            const QJsonObject user = value.toObject();
            if (!text(user, "user").empty())
                addUserHa1(name, text(user, "user"), text(user, "ha1"), text(user, "authUsername"));
        }
    }
    return true;
}

void switchboard::loadDescriptionFromEnvironment() {
    const QString path = qEnvironmentVariable(Switchboard::kDescriptionVariable);
    if (path.isEmpty())
        return;
    if (!Switchboard::instance().loadDescription(path.toStdString()))
        qWarning().noquote() << QStringLiteral("The network description %1 cannot be used").arg(path);
}

} // namespace vorlane
