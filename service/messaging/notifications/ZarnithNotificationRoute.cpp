/*
 * Converts a toast's route to launch text and back, and decides which routes are acceptable.
 * launchText() wraps the JSON of toJson() in base64url behind a prefix; decodeLaunchText() and
 * fromJson() undo this in two steps. Both answer bad input with an empty result instead of an
 * error, and isValid() then rejects it, so callers must check isValid() after decoding.
 */
#include "service/messaging/notifications/ZarnithNotificationRoute.hpp"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {
const QString kPrefix = QStringLiteral("zarnith-chat:");
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool matches(const QRegularExpression &pattern, const QString &text) {
    return pattern.match(text).hasMatch();
}
} // namespace

// The scope test comes first and fails for a default-constructed route. Each channel has its own
// target form: a team target may be "1" but not "0" or "007", an SMS target has 5 to 15 digits
// without a plus sign, and a live target is a hyphenated UUID without braces.
bool ZarnithNotificationRoute::isValid() const {
    static const QRegularExpression scopePattern(QStringLiteral("^[a-f0-9]{64}$"));
    static const QRegularExpression teamPattern(QStringLiteral("^[1-9][0-9]{0,17}$"));
    static const QRegularExpression smsPattern(QStringLiteral("^[0-9]{5,15}$"));
    static const QRegularExpression livePattern(
        QStringLiteral("^[a-fA-F0-9]{8}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{12}$"));
    if (!matches(scopePattern, scope) || title.size() > MaxTitle)
        return false;
    if (channel == QLatin1String("team"))
        return matches(teamPattern, target);
    if (channel == QLatin1String("sms"))
        return matches(smsPattern, target);
    if (channel == QLatin1String("live"))
        return matches(livePattern, target);
    return false;
}

QJsonObject ZarnithNotificationRoute::toJson() const {
    return QJsonObject{{QStringLiteral("version"), 1},
                       {QStringLiteral("scope"), scope},
                       {QStringLiteral("channel"), channel},
                       {QStringLiteral("target"), target},
                       {QStringLiteral("title"), title}};
}

ZarnithNotificationRoute ZarnithNotificationRoute::fromJson(const QJsonObject &object) {
    const QJsonValue version = object.value(QLatin1String("version"));
    // The type is checked as well: the string "1" is refused, the number 1.0 accepted.
    if (!version.isDouble() || version.toDouble() != 1)
        return {};
    const auto text = [&object](const char *key) { return object.value(QLatin1String(key)).toString(); };
    return {text("scope"), text("channel"), text("target"), text("title")};
}

QString ZarnithNotificationRoute::launchText() const {
    // The base64url alphabet without padding holds no character that needs escaping in the toast's
    // XML attribute.
    return kPrefix + QString::fromLatin1(QJsonDocument(toJson()).toJson(QJsonDocument::Compact).toBase64(kBase64));
}

QJsonObject ZarnithNotificationRoute::decodeLaunchText(const QString &text) {
    // The length is checked before decoding, which bounds the work spent on a foreign text.
    if (text.size() > MaxLaunchText || !text.startsWith(kPrefix))
        return {};
    // Without the abort flag Qt skips illegal characters and decodes the rest. Characters outside
    // Latin-1 do not survive toLatin1() as base64url digits, so they end in the same refusal.
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(kPrefix.size()).toLatin1(),
                                                        kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QJsonDocument::fromJson(*decoded).object();
}

QString ZarnithNotificationRoute::cutTitle(const QString &title) {
    if (title.size() <= MaxTitle)
        return title;
    // For 300 units with the first half of a pair at index 255, the size drops from 256 to 255 and
    // the whole pair is left out.
    qsizetype size = MaxTitle;
    // A high surrogate left alone at the end would make the toast's XML invalid.
    if (title.at(size - 1).isHighSurrogate())
        --size;
    return title.left(size);
}
