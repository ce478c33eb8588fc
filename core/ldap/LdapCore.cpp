/*
 * Holds the settings of one LDAP directory for the UI and keeps them in step with a model on the
 * library thread. create builds the object on the library thread, where the constructor can read
 * the model directly, then links it and moves it to the UI thread. From then on the two sides
 * exchange values only through the connection made in setSelf. Most settings travel as soon as
 * they are written, while enabled waits in m_enabled until save, and m_saved tells whether a save
 * has followed its last change.
 */
#include "core/ldap/LdapCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/setting/SettingsCore.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/ldap/LdapModel.hpp"

QSharedPointer<LdapCore> LdapCore::create(const std::shared_ptr<vorlane::RemoteContactDirectory> &directory) {
    QSharedPointer<LdapCore> core(new LdapCore(directory), &deleteSharedLater);
    // The link needs the owning shared pointer, so it is made here and not in the constructor. It
    // comes before the move, while the object still lives on this thread.
    core->setSelf(core);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

LdapCore::LdapCore(const std::shared_ptr<vorlane::RemoteContactDirectory> &directory) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(Q_FUNC_INFO);
    // The fields below are filled directly, without signals, because nothing is connected yet.
    m_ldapModel = Utils::makeQObject_ptr<LdapModel>(directory);
    // The password is never copied: it stays in the library.
    m_serverUrl = m_ldapModel->getServerUrl();
    m_bindDn = m_ldapModel->getBindDn();
    m_authMethod = int(m_ldapModel->getAuthMethod());
    m_tls = m_ldapModel->getTls();
    m_serverCertificatesVerificationMode = int(m_ldapModel->getServerCertificatesVerificationMode());
    m_baseObject = m_ldapModel->getBaseObject();
    m_filter = m_ldapModel->getFilter();
    m_limit = m_ldapModel->getLimit();
    m_timeout = m_ldapModel->getTimeout();
    m_delay = m_ldapModel->getDelay();
    m_minCharacters = m_ldapModel->getMinCharacters();
    m_nameAttribute = m_ldapModel->getNameAttribute();
    m_sipAttribute = m_ldapModel->getSipAttribute();
    m_sipDomain = m_ldapModel->getSipDomain();
    m_debug = m_ldapModel->getDebug();
    m_enabled = m_ldapModel->getEnabled();
}

LdapCore::~LdapCore() {
    checkMainThread(Q_FUNC_INFO);
    // The connection goes before the model it is attached to.
    m_ldapModelConnection.reset();
    m_ldapModel.reset();
}

void LdapCore::setSelf(const QSharedPointer<LdapCore> &me) {
    m_ldapModelConnection = SafeConnection<LdapCore, LdapModel>::create(me, m_ldapModel);
    auto link = m_ldapModelConnection;
    auto *model = m_ldapModel.get();

// The set-signal posts the value to the model; the model's report comes back as the property's change.
#define TOLVAR_LDAP_MIRROR(name, Name, Type, ModelType)                                                                \
    link->connectCoreSignal(&LdapCore::set##Name, [link, model](Type value) {                                          \
        link->runOnModelSide([model, value]() { model->set##Name(ModelType(value)); });                                \
    });                                                                                                                \
    link->connectModelSignal(&LdapModel::name##Changed, [this, link](ModelType value) {                                \
        link->runOnCoreSide([this, value]() {                                                                          \
            if (m_##name == Type(value))                                                                               \
                return;                                                                                                \
            m_##name = Type(value);                                                                                    \
            emit name##Changed();                                                                                      \
        });                                                                                                            \
    });

    // Writing limit 50 emits setLimit(50), and the model stores it on the library thread. Its
    // limitChanged(50) then sets m_limit on the UI thread and emits the property's own
    // limitChanged. A value equal to the field ends there without a signal.
    TOLVAR_LDAP_MIRROR(serverUrl, ServerUrl, QString, QString)
    TOLVAR_LDAP_MIRROR(bindDn, BindDn, QString, QString)
    // Write-only: an empty field keeps the stored password, and only the fact of a change comes back.
    link->connectCoreSignal(&LdapCore::setPassword, [link, model](QString value) {
        if (value.isEmpty())
            return;
        link->runOnModelSide([model, value]() { model->setPassword(value); });
    });
    link->connectModelSignal(&LdapModel::passwordChanged,
                             [this, link]() { link->runOnCoreSide([this]() { emit passwordChanged(); }); });
    // The enumerations are plain integers on the QML side and are cast to the library's type only
    // on the way to the model.
    TOLVAR_LDAP_MIRROR(authMethod, AuthMethod, int, vorlane::Ldap::AuthMethod)
    TOLVAR_LDAP_MIRROR(tls, Tls, bool, bool)
    TOLVAR_LDAP_MIRROR(serverCertificatesVerificationMode, ServerCertificatesVerificationMode, int,
                       vorlane::Ldap::CertVerificationMode)
    TOLVAR_LDAP_MIRROR(baseObject, BaseObject, QString, QString)
    TOLVAR_LDAP_MIRROR(filter, Filter, QString, QString)
    TOLVAR_LDAP_MIRROR(limit, Limit, int, int)
    TOLVAR_LDAP_MIRROR(timeout, Timeout, int, int)
    TOLVAR_LDAP_MIRROR(delay, Delay, int, int)
    TOLVAR_LDAP_MIRROR(minCharacters, MinCharacters, int, int)
    TOLVAR_LDAP_MIRROR(nameAttribute, NameAttribute, QString, QString)
    TOLVAR_LDAP_MIRROR(sipAttribute, SipAttribute, QString, QString)
    TOLVAR_LDAP_MIRROR(sipDomain, SipDomain, QString, QString)
    TOLVAR_LDAP_MIRROR(debug, Debug, bool, bool)
#undef TOLVAR_LDAP_MIRROR

    const auto announce = [link]() {
        // The settings object is signalled from the UI thread, although the model reports on the
        // library thread. A missing settings object is skipped.
        link->runOnCoreSide([]() {
            if (auto settings = SettingsCore::getInstance())
                emit settings->ldapConfigChanged();
        });
    };
    link->connectModelSignal(&LdapModel::saved, announce);
    link->connectModelSignal(&LdapModel::removed, announce);
}

void LdapCore::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
    // A changed value is not in the library yet. An equal one returned above and leaves the saved
    // mark alone.
    setSaved(false);
}

void LdapCore::setSaved(bool saved) {
    if (m_saved == saved)
        return;
    m_saved = saved;
    emit savedChanged();
}

void LdapCore::writeIntoModel(bool enabled) {
    checkLibraryThread(Q_FUNC_INFO);
    // Only enabled is written, since the other settings reached the model when they were edited.
    m_ldapModel->setEnabled(enabled);
}

void LdapCore::writeFromModel() {
    checkLibraryThread(Q_FUNC_INFO);
    // Read here and carried over as a copy, so the UI thread does not touch the model. If the
    // value differs, setEnabled also clears the saved mark.
    const bool enabled = m_ldapModel->getEnabled();
    m_ldapModelConnection->runOnCoreSide([this, enabled]() { setEnabled(enabled); });
}

void LdapCore::save() {
    checkMainThread(Q_FUNC_INFO);
    // Copied on the UI thread, which owns m_enabled; the library thread must not read the field
    // itself.
    const bool enabled = m_enabled;
    m_ldapModelConnection->runOnModelSide([this, enabled]() {
        checkLibraryThread(QStringLiteral("LdapCore::save"));
        // Has to precede the model's save, which would otherwise work with the former enabled
        // value.
        writeIntoModel(enabled);
        m_ldapModel->save();
        // Posted only after the model's save has returned, so the mark does not appear while the
        // work is still waiting.
        m_ldapModelConnection->runOnCoreSide([this]() { setSaved(true); });
    });
}

void LdapCore::undo() {
    checkMainThread(Q_FUNC_INFO);
    if (!m_ldapModel)
        return;
    m_ldapModelConnection->runOnModelSide([this]() { writeFromModel(); });
}

void LdapCore::remove() {
    checkMainThread(Q_FUNC_INFO);
    // The shared copy keeps the model alive until the posted call has run, and the call does not
    // need this object.
    auto model = m_ldapModel;
    m_ldapModelConnection->runOnModelSide([model]() {
        checkLibraryThread(QStringLiteral("LdapCore::remove"));
        model->remove();
    });
}

bool LdapCore::isValid() const {
    // Tests only that both texts are present, not their form, and looks at the values the model
    // has reported back.
    return !m_serverUrl.isEmpty() && !m_baseObject.isEmpty();
}
