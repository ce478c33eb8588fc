/*
 * Holds the composer's text in m_text and mirrors each accepted edit into a map of drafts by
 * conversation, which opening or moving a conversation reads back. An accepted edit also raises a
 * revision; captionSent records that number and takeCaption compares it to detect a later edit.
 */
#include "service/supervisor/sending/SupervisorDrafts.hpp"

#include <QStringList>

bool SupervisorDrafts::set(const QString &conversation, const QString &value) {
    if (value.size() > kMaxDraft || value == m_text)
        return false;
    ++m_revision;
    m_text = value;
    // An empty draft is removed rather than stored, so it takes no place under the limit.
    if (value.isEmpty())
        m_drafts.remove(conversation);
    else
        m_drafts.insert(conversation, value);
    while (m_drafts.size() > kMaxDrafts) {
        const QStringList keys = m_drafts.keys();
        m_drafts.remove(keys.first() == conversation ? keys.last() : keys.first());
    }
    return true;
}

void SupervisorDrafts::open(const QString &conversation) {
    m_text = m_drafts.value(conversation).toString();
}

void SupervisorDrafts::move(const QString &from, const QString &to) {
    if (m_drafts.contains(from))
        m_drafts.insert(to, m_drafts.take(from));
    open(to);
}

bool SupervisorDrafts::restore(const QString &conversation, const QString &text) {
    if (m_drafts.size() >= kMaxDrafts || text.size() > kMaxDraft)
        return false;
    m_drafts.insert(conversation, text);
    return true;
}

void SupervisorDrafts::captionSent(const QString &conversation) {
    m_captionRevision = m_revision;
    m_captionConversation = conversation;
}

bool SupervisorDrafts::takeCaption(const QString &conversation, const QString &caption) {
    // The revision catches text that was edited and typed back the same. The comparison uses the
    // trimmed text, so `caption` must come without surrounding spaces.
    const bool unchanged =
        m_captionConversation == conversation && m_captionRevision == m_revision && m_text.trimmed() == caption;
    m_captionConversation.clear();
    return unchanged;
}

void SupervisorDrafts::invalidateCaption() {
    ++m_revision;
    m_captionConversation.clear();
}

void SupervisorDrafts::clear() {
    m_drafts = QJsonObject();
    m_text.clear();
}
