// The published lists as keyed row models: one diff in C++ per change of a list, row by row, for the views.
#include "service/TolvarService.hpp"

#include <QSet>

#include "framework/list/FollowedRows.hpp"

KeyedRowModel *TolvarService::getUserModel() {
    return followedRows(m_userModel, this, &TolvarService::usersChanged, [this] { return getUsers(); });
}

KeyedRowModel *TolvarService::getRoomModel() {
    return followedRows(m_roomModel, this, &TolvarService::roomsChanged, [this] { return getRooms(); });
}

KeyedRowModel *TolvarService::getSmsPartyModel() {
    return followedRows(
        m_smsPartyModel, this, &TolvarService::smsPartiesChanged, [this] { return getSmsParties(); },
        QStringLiteral("phone"));
}

KeyedRowModel *TolvarService::getMessageModel() {
    if (m_messageModel)
        return m_messageModel;
    followedRows(
        m_messageModel, this, &TolvarService::messagesChanged, [this] { return getMessages(); }, QStringLiteral("id"),
        QStringLiteral("message"));
    // The message search of the page filters by text.
    m_messageModel->setFilterField(QStringLiteral("msg"));
    return m_messageModel;
}

QVariantList TolvarService::messagesWithIds(const QStringList &ids) const {
    const QSet<QString> chosen(ids.cbegin(), ids.cend());
    QVariantList rows;
    for (const QVariant &row : getMessages())
        if (chosen.contains(row.toMap().value(QStringLiteral("id")).toString()))
            rows.append(row);
    return rows;
}
