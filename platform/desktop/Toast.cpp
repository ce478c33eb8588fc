/*
 * Stores a toast's document and labels; a label of 64 UTF-16 units is accepted, one of 65 is
 * refused and the previous value stays.
 */
#include "desktop/Toast.hpp"

namespace desktop {

namespace {
constexpr qsizetype kMaxTagLength = 64;
}

Toast::Toast(std::shared_ptr<const ToastDocument> document)
    : m_document(std::move(document)) {}

long Toast::setTag(const QString &tag) {
    if (tag.size() > kMaxTagLength)
        return InvalidArgument;
    m_tag = tag;
    return 0;
}

long Toast::setGroup(const QString &group) {
    if (group.size() > kMaxTagLength)
        return InvalidArgument;
    m_group = group;
    return 0;
}

} // namespace desktop
