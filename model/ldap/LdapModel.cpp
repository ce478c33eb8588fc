/*
 * Edits one LDAP directory through two library objects used as a pair: the directory, with the
 * server URL, limits and enabled state, and its parameters, with the bind, search and attribute
 * settings. Getters read straight from these objects and setters write straight to them, so the
 * model holds no copy of a value. Saving removes the old directory from the core, builds another
 * from the parameters, copies the directory's own values over and adds it. From then on both
 * members point to the new pair, so pointers taken before a save refer to the former directory.
 */
#include "model/ldap/LdapModel.hpp"

#include <QDebug>
#include <algorithm>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/RemoteContactDirectory.hpp>

namespace {

// These defaults are used in three places that must agree: a new directory, the getters when there
// is no directory, and a save that has no directory to copy from.
constexpr int kDefaultDelay = 2000;
constexpr int kDefaultTimeout = 5;
constexpr int kDefaultLimit = 50;
constexpr int kDefaultMinCharacters = 0;
// Name under which save() looks up the list of copied contacts; it has to match the name used
// where that list is made.
constexpr const char *kLdapFriends = "ldap_friends";

// Null when the core model or its core does not exist; callers test the result before use.
std::shared_ptr<vorlane::Core> libraryCore() {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}

} // namespace

LdapModel::LdapModel(const std::shared_ptr<vorlane::RemoteContactDirectory> &directory) {
    checkLibraryThread(QStringLiteral("LdapModel"));
    if (directory) {
        m_directory = directory;
        // The parameters are taken from the directory itself, so that edits reach the
        // configuration it already has.
        m_params = directory->getLdapRemoteContactDirectory();
        return;
    }
    auto core = libraryCore();
    // Without a core both members stay null: getters then answer with their fallbacks and setters
    // do nothing.
    if (!core)
        return;
    m_params = core->createLdapParams();
    // TLS is switched on in the parameters before the directory is made from them.
    m_params->enableTls(true);
    m_directory = core->createLdapRemoteContactDirectory(m_params);
    m_directory->setDelay(kDefaultDelay);
    m_directory->setTimeout(kDefaultTimeout);
    m_directory->setLimit(kDefaultLimit);
    m_directory->setMinCharacters(kDefaultMinCharacters);
    // Enabled from the start, yet not added to the core: only save() does that.
    m_directory->enable(true);
}

LdapModel::~LdapModel() {
    checkLibraryThread(QStringLiteral("~LdapModel"));
}

bool LdapModel::isInCore() const {
    checkLibraryThread(Q_FUNC_INFO);
    auto core = libraryCore();
    if (!core || !m_directory)
        return false;
    const auto directories = core->getRemoteContactDirectories();
    // Compares pointers, not settings: another directory object with the same URL does not count
    // as this one.
    return std::find(directories.begin(), directories.end(), m_directory) != directories.end();
}

// --- Getters: the library's current values ---------------------------------------------------------------

bool LdapModel::getEnabled() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_directory && m_directory->enabled();
}

QString LdapModel::getServerUrl() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_directory ? Utils::fromCoreString(m_directory->getServerUrl()) : QString();
}

QString LdapModel::getBindDn() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_params ? Utils::fromCoreString(m_params->getBindDn()) : QString();
}

// Answers Anonymous when there are no parameters, so callers get a valid value and need no null
// test.
vorlane::Ldap::AuthMethod LdapModel::getAuthMethod() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_params ? m_params->getAuthMethod() : vorlane::Ldap::AuthMethod::Anonymous;
}

bool LdapModel::getTls() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_params && m_params->tlsEnabled();
}

vorlane::Ldap::CertVerificationMode LdapModel::getServerCertificatesVerificationMode() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_params ? m_params->getServerCertificatesVerificationMode() : vorlane::Ldap::CertVerificationMode::Default;
}

QString LdapModel::getBaseObject() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_params ? Utils::fromCoreString(m_params->getBaseObject()) : QString();
}

QString LdapModel::getFilter() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_params ? Utils::fromCoreString(m_params->getFilter()) : QString();
}

int LdapModel::getLimit() const {
    checkLibraryThread(Q_FUNC_INFO);
    // The library counts in unsigned numbers while the model's interface uses int, hence the cast
    // here and the reverse one in the setter.
    return m_directory ? int(m_directory->getLimit()) : kDefaultLimit;
}

int LdapModel::getTimeout() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_directory ? int(m_directory->getTimeout()) : kDefaultTimeout;
}

int LdapModel::getDelay() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_directory ? m_directory->getDelay() : kDefaultDelay;
}

int LdapModel::getMinCharacters() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_directory ? int(m_directory->getMinCharacters()) : kDefaultMinCharacters;
}

QString LdapModel::getNameAttribute() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_params ? Utils::fromCoreString(m_params->getNameAttribute()) : QString();
}

QString LdapModel::getSipAttribute() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_params ? Utils::fromCoreString(m_params->getSipAttribute()) : QString();
}

QString LdapModel::getSipDomain() const {
    checkLibraryThread(Q_FUNC_INFO);
    return m_params ? Utils::fromCoreString(m_params->getSipDomain()) : QString();
}

bool LdapModel::getDebug() const {
    checkLibraryThread(Q_FUNC_INFO);
    // Only the Verbose level counts as debug; any other level reads as false.
    return m_params && m_params->getDebugLevel() == vorlane::Ldap::DebugLevel::Verbose;
}

// --- Setters: written and announced only when the value changes -------------------------------------------

#define TOLVAR_LDAP_SETTER(Name, name, Type, object, write)                                                            \
    void LdapModel::set##Name(const Type &value) {                                                                     \
        checkLibraryThread(Q_FUNC_INFO);                                                                               \
        if (!object || get##Name() == value)                                                                           \
            return;                                                                                                    \
        object->write;                                                                                                 \
        emit name##Changed(value);                                                                                     \
    }

// Each line expands to one setter that compares through the getter of the same name. With a limit
// of 50, setLimit(50) returns without a signal, while setLimit(20) writes 20 to the directory and
// emits limitChanged(20). The object named in the line must be the one its getter reads, or the
// comparison would test the wrong value. These setters do not call save().
TOLVAR_LDAP_SETTER(Enabled, enabled, bool, m_directory, enable(value))
TOLVAR_LDAP_SETTER(ServerUrl, serverUrl, QString, m_directory, setServerUrl(Utils::toCoreString(value)))
TOLVAR_LDAP_SETTER(BindDn, bindDn, QString, m_params, setBindDn(Utils::toCoreString(value)))
TOLVAR_LDAP_SETTER(AuthMethod, authMethod, vorlane::Ldap::AuthMethod, m_params, setAuthMethod(value))
TOLVAR_LDAP_SETTER(Tls, tls, bool, m_params, enableTls(value))
TOLVAR_LDAP_SETTER(ServerCertificatesVerificationMode, serverCertificatesVerificationMode,
                   vorlane::Ldap::CertVerificationMode, m_params, setServerCertificatesVerificationMode(value))
TOLVAR_LDAP_SETTER(BaseObject, baseObject, QString, m_params, setBaseObject(Utils::toCoreString(value)))
TOLVAR_LDAP_SETTER(Filter, filter, QString, m_params, setFilter(Utils::toCoreString(value)))
TOLVAR_LDAP_SETTER(Limit, limit, int, m_directory, setLimit(unsigned(value)))
TOLVAR_LDAP_SETTER(Timeout, timeout, int, m_directory, setTimeout(unsigned(value)))
TOLVAR_LDAP_SETTER(Delay, delay, int, m_directory, setDelay(value))
TOLVAR_LDAP_SETTER(MinCharacters, minCharacters, int, m_directory, setMinCharacters(unsigned(value)))
TOLVAR_LDAP_SETTER(NameAttribute, nameAttribute, QString, m_params, setNameAttribute(Utils::toCoreString(value)))
TOLVAR_LDAP_SETTER(SipAttribute, sipAttribute, QString, m_params, setSipAttribute(Utils::toCoreString(value)))
TOLVAR_LDAP_SETTER(SipDomain, sipDomain, QString, m_params, setSipDomain(Utils::toCoreString(value)))
#undef TOLVAR_LDAP_SETTER

void LdapModel::setPassword(const QString &password) {
    checkLibraryThread(Q_FUNC_INFO);
    const std::string value = Utils::toCoreString(password);
    // Written by hand because the macro needs a getter and a signal with a value, and the password
    // has neither. The comparison is made against the parameters directly.
    if (!m_params || m_params->getPassword() == value)
        return;
    m_params->setPassword(value);
    emit passwordChanged();
}

void LdapModel::setDebug(const bool &debug) {
    checkLibraryThread(Q_FUNC_INFO);
    // An unchanged value must stop here, as going on could rebuild the directory for nothing.
    if (!m_params || getDebug() == debug)
        return;
    // The level is written before save(), which builds the new directory from these parameters.
    // For a directory in the core, a successful save emits saved() ahead of debugChanged().
    m_params->setDebugLevel(debug ? vorlane::Ldap::DebugLevel::Verbose : vorlane::Ldap::DebugLevel::Off);
    // A directory not yet in the core stays out of it until the user saves it.
    if (isInCore())
        save();
    emit debugChanged(debug);
}

// --- Core -------------------------------------------------------------------------------------------------

void LdapModel::save() {
    checkLibraryThread(Q_FUNC_INFO);
    auto core = libraryCore();
    if (!core || !m_params)
        return;
    // Every directory value crosses to the rebuilt directory, whatever the library keeps in the parameters.
    bool enabled = true;
    // Starting value for the case without a directory; otherwise the directory's own URL replaces
    // it below.
    std::string serverUrl = m_params->getServer();
    int delay = kDefaultDelay;
    unsigned timeout = kDefaultTimeout, limit = kDefaultLimit, minCharacters = kDefaultMinCharacters;
    // Reads the old values while m_directory still points to the old object. A limit of 20, for
    // example, is held in `limit` and written to the new directory below; without this step the
    // new one would be given 50.
    if (m_directory) {
        enabled = m_directory->enabled();
        serverUrl = m_directory->getServerUrl();
        delay = m_directory->getDelay();
        timeout = m_directory->getTimeout();
        limit = m_directory->getLimit();
        minCharacters = m_directory->getMinCharacters();
        // Taken out before its successor is added, so the core does not hold both.
        core->removeRemoteContactDirectory(m_directory);
    }
    auto directory = core->createLdapRemoteContactDirectory(m_params);
    if (!directory) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("LDAP Server not saved: no directory"));
        return;
    }
    m_directory = directory;
    m_directory->setServerUrl(serverUrl);
    m_directory->setDelay(delay);
    m_directory->enable(enabled);
    m_directory->setTimeout(timeout);
    m_directory->setLimit(limit);
    m_directory->setMinCharacters(minCharacters);
    // Added only after every value is set, so the core receives a fully configured directory.
    core->addRemoteContactDirectory(m_directory);
    qDebug().noquote() << logFormat().arg(QStringLiteral("LDAP Server saved"));
    // Later setters have to write to the parameters of the new directory, so the member follows
    // it. If the directory gives none, the former parameters stay in use.
    if (auto params = m_directory->getLdapRemoteContactDirectory())
        m_params = params;
    // Contacts copied from the former configuration go with their list; it is made again when next needed.
    if (auto ldapFriends = core->getFriendListByName(kLdapFriends))
        core->removeFriendList(ldapFriends);
    // Emitted last, when the members and the core already show the new state.
    emit saved();
}

void LdapModel::remove() {
    checkLibraryThread(Q_FUNC_INFO);
    // m_directory is not reset, so the getters go on working and save() can read its values again.
    // The signal follows even when there was no core to remove it from.
    if (auto core = libraryCore(); core && m_directory)
        core->removeRemoteContactDirectory(m_directory);
    qDebug().noquote() << logFormat().arg(QStringLiteral("LDAP Server removed"));
    emit removed();
}
