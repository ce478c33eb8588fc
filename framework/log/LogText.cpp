/*
 * Rewrites text in two passes: passwords in URIs are masked by a regular expression, then the
 * masked text is walked character by character, and what could break or reorder a log line is
 * written as an escape. The length bound applies to the masked text, before escapes lengthen it.
 */
#include "framework/log/LogText.hpp"

#include <QRegularExpression>

namespace LogText {

QString withoutPasswords(const QString &text) {
    // A match needs both characters, so text lacking either skips the regular expression.
    if (!text.contains(u'@') || !text.contains(u':'))
        return text;
    // "scheme:user:password@" or "scheme://user:password@", whatever stands before the scheme.
    static const QRegularExpression password(
        QStringLiteral("([A-Za-z0-9+.-]+:(?://)?[^\\s:/@<>\"'`]+):[^\\s@<>\"'`]*@"));
    // "sip:bob:secret@host" becomes "sip:bob:***@host": the first group keeps the scheme and user.
    return QString(text).replace(password, QStringLiteral("\\1:***@"));
}

QString escaped(const QString &text, qsizetype bound) {
    const QString message = withoutPasswords(text);
    // A negative bound means no limit. Masking comes first because a cut could remove the '@' by
    // which a password is recognised.
    const qsizetype kept = bound >= 0 && message.size() > bound ? bound : message.size();
    QString line;
    line.reserve(kept + 16);
    for (qsizetype i = 0; i < kept; ++i) {
        const char16_t c = message.at(i).unicode();
        switch (c) {
        case u'\n':
            line += QLatin1String("\\n");
            continue;
        case u'\r':
            line += QLatin1String("\\r");
            continue;
        case u'\t':
            line += QLatin1String("\\t");
            continue;
        case u'\\':
            // Doubled only when it would read as one of the escapes above.
            line += i + 1 < message.size() && QStringView(u"nrtxu").contains(message.at(i + 1)) ? QLatin1String("\\\\")
                                                                                                : QLatin1String("\\");
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7f)
            line += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else if ((c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e) ||
                 (c >= 0x2066 && c <= 0x2069))
            line += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            line += QChar(c);
    }
    // With a bound of 8192, a text of 8200 characters ends in "…[8 more characters]".
    if (kept < message.size())
        line += QStringLiteral("…[%1 more characters]").arg(message.size() - kept);
    return line;
}

} // namespace LogText
