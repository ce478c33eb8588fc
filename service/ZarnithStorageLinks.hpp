#pragma once

#include <QString>

class QJsonObject;
class TolvarServiceConfig;

// Checks of the signed object-storage links handed out for the assistant's attachments: a link must
// point into the attachment bucket, at the object of exactly this upload or attachment, and carry an
// AWS Signature Version 4 query. `nowMs` is the current time in milliseconds since the epoch (-1: the
// clock's).

// True when part `number` of the upload `record` may be sent to the entry's "url".
[[nodiscard]] bool validPartTicket(const QJsonObject &part, const QJsonObject &record, int number,
                                   const QString &apiHost, const TolvarServiceConfig &config, qint64 nowMs = -1);
// True when the "url" of a media link reply for attachment `id` may be fetched.
[[nodiscard]] bool validMediaLink(const QJsonObject &reply, const QString &id, const QString &apiHost,
                                  const TolvarServiceConfig &config, qint64 nowMs = -1);
