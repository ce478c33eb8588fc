#pragma once

#include <QString>

class QJsonObject;

// Checks of the assistant's attachment uploads; stateless and reentrant.

// Bytes of one upload part; the last part holds the remainder.
inline constexpr qint64 kUploadPartSize = 8388608;
// The largest file an upload accepts.
inline constexpr qint64 kUploadMaxSize = 500000000;

// True when the text is a UUID (8-4-4-4-12 hex digits, version 1 to 8, variant 8, 9, a or b).
[[nodiscard]] bool isUploadId(const QString &text);
// The expected size of part `number` (from 1) of a file of `size` bytes.
[[nodiscard]] qint64 uploadPartBytes(qint64 size, qint64 number);
// True when the upload record is complete and well formed for this origin and conversation.
[[nodiscard]] bool validUploadRecord(const QJsonObject &record, const QString &origin, const QString &conversationId);
// True when the server's upload status describes exactly the upload of `record`.
[[nodiscard]] bool validUploadReply(const QJsonObject &reply, const QJsonObject &record);
// The user text for a failed upload step: by the reply's "error" code, then by HTTP status, else `fallback`.
[[nodiscard]] QString uploadErrorText(int status, const QJsonObject &reply, const QString &fallback);
