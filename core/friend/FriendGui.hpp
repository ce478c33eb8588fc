#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class FriendCore;

// QML handle of a contact. Created in QML, it starts a new contact that is stored at its first save.
class FriendGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(FriendGui)
    Q_PROPERTY(FriendCore *core READ getCore CONSTANT)
    Q_PROPERTY(bool isStored READ getIsStored NOTIFY isStoredChanged)

public:
    explicit FriendGui(QObject *parent = nullptr);
    explicit FriendGui(QSharedPointer<FriendCore> core);
    ~FriendGui() override;

    [[nodiscard]] FriendCore *getCore() const;
    [[nodiscard]] bool getIsStored() const;
    Q_INVOKABLE void createContact(const QString &address);

signals:
    void isStoredChanged();

private:
    QSharedPointer<FriendCore> m_core;
};
