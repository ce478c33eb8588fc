#pragma once

#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/thread/SafeConnection.hpp"

class CoreModel;

// The LDAP directories of the library core, one LdapCore per row in the core's order; reloaded on `lUpdate`.
class LdapList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(LdapList)

public:
    [[nodiscard]] static QSharedPointer<LdapList> create();
    explicit LdapList(QObject *parent = nullptr);
    ~LdapList() override;
    void setSelf(const QSharedPointer<LdapList> &me);

    // Role 0 gives a new LdapGui of the row's core.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void lUpdate();

private:
    QSharedPointer<SafeConnection<LdapList, CoreModel>> m_modelConnection;
};
