#pragma once

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

// Link (IRI) and mention patterns for message texts, built once and shared read-only by every thread.
// Copies of a pattern share its compiled form, so splits may run on any thread without a lock.
class UriPatterns {
public:
    // Pieces of a text in order: (true, matched text) or (false, text between matches).
    using Pieces = QList<QPair<bool, QString>>;

    [[nodiscard]] static Pieces splitByPattern(const QString &text, const QRegularExpression &pattern);
    [[nodiscard]] static Pieces extractLinks(const QString &text);
    [[nodiscard]] static Pieces extractMentions(const QString &text);

    // True when a found link may become clickable: schemes http, https, sip, sips, tel, mailto, or the "www." form.
    [[nodiscard]] static bool isClickableLink(const QString &link);

    [[nodiscard]] static const QRegularExpression &linkPattern();
    [[nodiscard]] static const QRegularExpression &mentionPattern();

private:
    UriPatterns();
    [[nodiscard]] static const UriPatterns &instance();

    QRegularExpression m_link;
    QRegularExpression m_mention;
};
