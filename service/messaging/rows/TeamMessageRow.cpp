/*
 * Converts a message map into a typed row value. Most fields go straight through the RowValue
 * helpers; the attachments keep the shape they came in, and the failure flag is worked out from
 * the raw status before its type is lost.
 */
#include "service/messaging/rows/TeamMessageRow.hpp"

#include "framework/list/RowValue.hpp"

namespace {
// Tells a status that arrived as a number from one that arrived as text, which a plain conversion
// to double would hide.
bool isNumber(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
} // namespace

TeamMessageRow TeamMessageRow::of(const QVariantMap &message) {
    using namespace RowValue;
    TeamMessageRow row;
    row.m_id = text(message, QStringLiteral("id"));
    row.m_msg = text(message, QStringLiteral("msg"));
    row.m_files = typed(message.value(QStringLiteral("files")), QVariant());
    // Absent attachments become the empty text, the same value a default-made row holds.
    if (!row.m_files.isValid())
        row.m_files = QString();
    row.m_from = text(message, QStringLiteral("from"));
    row.m_room = text(message, QStringLiteral("room"));
    row.m_phone = text(message, QStringLiteral("phone"));
    row.m_did = text(message, QStringLiteral("did"));
    row.m_dir = text(message, QStringLiteral("dir"));
    row.m_time = text(message, QStringLiteral("time"));
    const QVariant status = message.value(QStringLiteral("status"));
    row.m_status = number(message, QStringLiteral("status"));
    // The number 99 gives status 99 and failed; the text "99" gives status 99 but not failed.
    row.m_failed = isNumber(status) && status.toDouble() == 99;
    row.m_unread = flag(message, QStringLiteral("unread"));
    row.m_pending = flag(message, QStringLiteral("pending"));
    row.m_unconfirmed = flag(message, QStringLiteral("unconfirmed"));
    return row;
}
