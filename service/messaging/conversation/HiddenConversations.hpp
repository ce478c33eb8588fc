#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>

#include "service/messaging/socket/ChatCalls.hpp"

// The conversations this user hid: "team:" + room id and "sms:" + phone key, kept in the account's settings and in
// step with the server by a walk over the loaded rooms and SMS parties after every load.
class HiddenConversations : public QObject {
    Q_OBJECT
public:
    // What the set uses of the messaging service: its chat API calls and the account's settings prefix.
    struct Access {
        ChatHttpCall chatHttp;
        std::function<QString()> settingsPrefix;
    };

    explicit HiddenConversations(Access access, QObject *parent = nullptr);

    [[nodiscard]] const QSet<QString> &keys() const { return m_keys; }
    [[nodiscard]] bool contains(const QString &key) const { return m_keys.contains(key); }
    // Hides one conversation and stores the set.
    void hide(const QString &key);
    // Stores the set as it stands.
    void store() const;
    // The set of the account signed in, as last stored; answers of walks sent before no longer apply.
    void reload();
    // Forgets the set; a walk under way must not fill the set of the next sign-in.
    void clear();
    // Replies of a walk sent before now no longer apply.
    void advance() { ++m_generation; }
    // Asks the server which of the rows from `offset` on are hidden, 200 per request, one request after the other;
    // a negative generation starts a walk under the current generation.
    void refresh(bool sms, const QVariantList &rows, int offset, int generation);

signals:
    // The set changed by a walk's answer.
    void changed();

private:
    Access m_access;
    QSet<QString> m_keys;
    // Advanced by every deletion attempt, every confirmed batch deletion and the sign-out; a walk's reply is applied
    // only while it is unchanged.
    int m_generation = 0;
};
