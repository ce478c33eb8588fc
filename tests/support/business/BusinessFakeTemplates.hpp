#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

#include "support/business/HeldAnswers.hpp"

class BusinessFakeServer;

// The CRM's "mobile/messaging/templates" on the first portal host, kept in memory. GET of the collection
// answers a page ("page", "limit", "search" matched in titles and contents without regard to case) with the
// account's "permissions" and the "pagination"; GET, PATCH and DELETE of "/<id>" act on one template, a
// change or deletion only with its current "revision" (409 "template_changed" otherwise); POST creates one.
// Tests script the next answers, hold answers back, and read what was asked, addresses still encoded.
class BusinessFakeTemplates {
public:
    static constexpr auto kPath = "/app/api/v2/mobile/messaging/templates";

    struct Received {
        QByteArray method;
        // The request target as sent: path and query, percent-encoded.
        QByteArray target;
        // The template's identifier, decoded; empty for the collection.
        QString id;
        // The decoded query items, "+" read as a space as web servers do.
        QList<QPair<QString, QString>> query;
        QJsonObject body;
        [[nodiscard]] bool hasQuery(const QString &key) const;
        [[nodiscard]] QString queryValue(const QString &key) const;
    };

    explicit BusinessFakeTemplates(const QString &host);

    void install(BusinessFakeServer &server);
    void reset();

    // Adds a template; its identifier is returned.
    QString add(const QString &title, const QString &content, const QString &id = QString());
    // The number of stored templates.
    [[nodiscard]] int count() const { return int(m_templates.size()); }
    [[nodiscard]] QJsonObject find(const QString &id) const;
    void setPermissions(bool create, bool update, bool remove);
    // The next request gets this answer instead of being carried out.
    void answerNext(const HttpResponse &response) { m_scripted.append(response); }
    void answerNext(int status, const QJsonObject &body);
    // The next request is carried out but answered only at releaseHeld().
    void holdNext() { ++m_holds; }
    // Sends the held answers, oldest first; the number sent.
    int releaseHeld() { return m_held.release(); }
    [[nodiscard]] int heldCount() const { return m_held.count(); }
    [[nodiscard]] QList<Received> received(const QByteArray &method = {}) const;
    void clearReceived() { m_received.clear(); }

private:
    struct Template {
        QString id;
        QString title;
        QString content;
        int revision = 1;
    };
    [[nodiscard]] HttpResponse answer(const Received &request);
    [[nodiscard]] HttpResponse page(const Received &request) const;
    [[nodiscard]] qsizetype indexOf(const QString &id) const;
    [[nodiscard]] static QJsonObject full(const Template &entry);

    QString m_host;
    QList<Template> m_templates;
    int m_nextId = 1;
    QJsonObject m_permissions;
    QList<HttpResponse> m_scripted;
    int m_holds = 0;
    HeldAnswers m_held;
    QList<Received> m_received;
};
