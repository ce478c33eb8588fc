#pragma once

#include <QVariant>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/AbstractListProxy.hpp"

// A list of plain values for QML ("VariantList" of module "Vorlane").
class VariantList : public AbstractListProxy<QVariant>, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(VariantList)
    Q_PROPERTY(QList<QVariant> model READ getModel WRITE setModel NOTIFY modelChanged)
public:
    explicit VariantList(QObject *parent = nullptr);
    ~VariantList() override;

    [[nodiscard]] QList<QVariant> getModel() const { return m_list; }
    // Replaces every item inside one model reset; modelChanged follows even for an equal list.
    void setModel(const QList<QVariant> &model);
    // The value at `index` for scripts, as the other lists offer it; invalid outside the list.
    Q_INVOKABLE [[nodiscard]] QVariant getAt(int index) const override { return AbstractListProxy::getAt(index); }

signals:
    void modelChanged();
};
