/*
 * Declares the object through which QML reads a conversation, sharing ownership of its core.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class ChatCore;
Q_MOC_INCLUDE("core/chat/ChatCore.hpp")

// QML handle of a conversation; keeps its ChatCore alive.
class ChatGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatGui)
    Q_PROPERTY(ChatCore *core READ getCore CONSTANT)

public:
    explicit ChatGui(QSharedPointer<ChatCore> core);
    ~ChatGui() override;

    [[nodiscard]] ChatCore *getCore() const;
    // Unlike getCore, the returned pointer keeps the conversation alive after this handle is gone.
    [[nodiscard]] QSharedPointer<ChatCore> getSharedCore() const { return m_core; }

private:
    QSharedPointer<ChatCore> m_core;
};
