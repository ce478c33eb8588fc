#pragma once

#include <QSharedPointer>

#include "core/chat/Reaction.hpp"
#include "framework/base/AbstractObject.hpp"
#include "framework/list/AbstractListProxy.hpp"

// The reactions of one message, one row per participant.
class EmojiList : public AbstractListProxy<Reaction>, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(EmojiList)

public:
    [[nodiscard]] static QSharedPointer<EmojiList> create();
    ~EmojiList() override;

    [[nodiscard]] QList<Reaction> getReactions() const { return m_list; }
    // Replaces every row in one reset.
    void setReactions(const QList<Reaction> &list);

private:
    EmojiList();
};
