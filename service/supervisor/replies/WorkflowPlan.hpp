#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>

// Workflow and agent plans of assistant replies, and what the builder window needs to open one.

// A string of at most `limit` UTF-16 units without control characters other than tab, LF and CR.
[[nodiscard]] bool isCleanText(const QJsonValue &value, int limit);
// An array of at most `limit` clean texts of at most 4,000.
[[nodiscard]] bool isTextList(const QJsonValue &value, int limit);
// A whole number above 0 and at most 2,147,483,647.
[[nodiscard]] bool isPlanId(const QJsonValue &value);

// The plan as the views and the builder read it, or an empty object when any rule fails. A result passes
// again unchanged.
[[nodiscard]] QJsonObject normalisePlan(const QJsonObject &design);

// {"origin", "url", "script", "title"} for the target ("workflow" or "agent") of a plan that fits the
// identity and an https API base on one of `apiHosts`, or an empty object.
[[nodiscard]] QJsonObject builderPageData(const QJsonObject &design, const QUrl &apiBase, const QString &identity,
                                          const QString &target, const QStringList &apiHosts);
// Whether the builder window may navigate to `url`: https on the origin's host or the account host, with no
// "api" path segment however it is written.
[[nodiscard]] bool builderNavigationAllowed(const QUrl &url, const QUrl &origin, const QString &accountHost);
// Whether `url` is https on the origin's host, port 443 or none, and without user info.
[[nodiscard]] bool isBuilderOrigin(const QUrl &url, const QUrl &origin);
