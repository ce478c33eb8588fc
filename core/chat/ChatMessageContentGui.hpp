#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class ChatMessageContentCore;
Q_MOC_INCLUDE("core/chat/ChatMessageContentCore.hpp")

// QML handle of a message content; keeps the content object alive. A handle may hold no content.
class ChatMessageContentGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ChatMessageContentGui)
    Q_PROPERTY(ChatMessageContentCore *core READ getCore CONSTANT)

public:
    explicit ChatMessageContentGui(QSharedPointer<ChatMessageContentCore> core);
    ~ChatMessageContentGui() override;

    [[nodiscard]] ChatMessageContentCore *getCore() const;
    [[nodiscard]] QSharedPointer<ChatMessageContentCore> getSharedCore() const { return m_core; }

private:
    QSharedPointer<ChatMessageContentCore> m_core;
};
