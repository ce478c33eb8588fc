#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class LdapCore;

// QML handle of an LDAP directory's settings. Created in QML, it starts a new directory that its first save
// puts into the library core.
class LdapGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(LdapGui)
    Q_PROPERTY(LdapCore *core READ getCore CONSTANT)

public:
    explicit LdapGui(QObject *parent = nullptr);
    explicit LdapGui(QSharedPointer<LdapCore> core);
    ~LdapGui() override;

    [[nodiscard]] LdapCore *getCore() const { return m_core.get(); }

private:
    QSharedPointer<LdapCore> m_core;
};
