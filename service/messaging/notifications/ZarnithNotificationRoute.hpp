#pragma once

#include <QJsonObject>
#include <QString>

// What a chat toast opens: the account scope, the channel ("team", "sms" or "live"), the conversation and
// the title shown. Carried in the toast's launch text as "zarnith-chat:" and the route's JSON in base64url.
struct ZarnithNotificationRoute {
    static constexpr qsizetype MaxTitle = 256;
    static constexpr qsizetype MaxLaunchText = 4096;

    QString scope;
    QString channel;
    QString target;
    QString title;

    // A 64-digit lower-case hex scope, a known channel, a target of that channel's form, a bounded title.
    [[nodiscard]] bool isValid() const;
    // The serialised route: version 1 and the four strings.
    [[nodiscard]] QJsonObject toJson() const;
    // Empty for another version; missing strings read as empty.
    [[nodiscard]] static ZarnithNotificationRoute fromJson(const QJsonObject &object);
    [[nodiscard]] QString launchText() const;
    // The JSON object of a launch text, empty for a text that is too long, of another prefix or not base64url.
    [[nodiscard]] static QJsonObject decodeLaunchText(const QString &text);
    // The title's first 256 UTF-16 units, one fewer when the cut would split a surrogate pair.
    [[nodiscard]] static QString cutTitle(const QString &title);

    bool operator==(const ZarnithNotificationRoute &) const = default;
};
