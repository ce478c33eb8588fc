/*
 * Turns a loosely typed attachment map into a row value by reading each key through the RowValue
 * helpers, which supply the type; the two addresses stay separate, and neither stands in for the
 * other.
 */
#include "service/messaging/rows/AttachmentLinkRow.hpp"

#include "framework/list/RowValue.hpp"

AttachmentLinkRow AttachmentLinkRow::of(const QVariantMap &link) {
    using namespace RowValue;
    AttachmentLinkRow row;
    row.m_kind = text(link, QStringLiteral("kind"));
    row.m_name = text(link, QStringLiteral("name"));
    row.m_url = text(link, QStringLiteral("url"));
    row.m_originalUrl = text(link, QStringLiteral("originalUrl"));
    row.m_mimeType = text(link, QStringLiteral("mimeType"));
    row.m_sizeText = text(link, QStringLiteral("sizeText"));
    row.m_local = flag(link, QStringLiteral("local"));
    return row;
}
