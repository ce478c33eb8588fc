/*
 * Declares the object through which QML reaches a chat message.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class ChatMessageCore;
// The property's type is only forward-declared here; moc's generated code gets the full one from
// this include.
Q_MOC_INCLUDE("core/chat/ChatMessageCore.hpp")

// QML handle of a chat message; keeps the message object alive.
class ChatMessageGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageGui)
    Q_PROPERTY(ChatMessageCore *core READ getCore CONSTANT)

public:
    explicit ChatMessageGui(QSharedPointer<ChatMessageCore> core);
    ~ChatMessageGui() override;

    // The raw pointer carries no ownership; code that keeps the message longer takes
    // getSharedCore().
    [[nodiscard]] ChatMessageCore *getCore() const;
    [[nodiscard]] QSharedPointer<ChatMessageCore> getSharedCore() const { return m_core; }

private:
    QSharedPointer<ChatMessageCore> m_core;
};
