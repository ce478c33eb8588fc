/*
 * Checks upload records and the server's status replies, and turns failed upload steps into text
 * for the user. validUploadRecord tests a record on its own terms: identity, file name, type, size
 * and digests. validUploadReply compares a reply with such a record without repeating those tests,
 * so the record must have passed validUploadRecord first. Sizes of single parts come from
 * uploadPartBytes, which the link checks use as well, so both agree on where a file is cut.
 */
#include "service/ZarnithUploadChecks.hpp"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "service/ZarnithMediaFacts.hpp"

namespace {
constexpr qsizetype kMaxNameBytes = 240;
constexpr qsizetype kMaxCaptionBytes = 8000;

// anchoredPattern makes the pattern cover the whole text, so callers write no anchors and a
// trailing line break does not match.
bool matches(const QString &pattern, const QString &text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Controls, path separators and bidirectional overrides and isolates.
bool unsafeNameCharacter(char16_t c) {
    // The listed ranges all lie below the surrogates, so looking at single UTF-16 units is enough;
    // characters stored as surrogate pairs pass.
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == u'/' || c == u'\\' || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool validName(const QString &name) {
    // The limit counts UTF-8 bytes, not characters: 120 letters of two bytes each already reach
    // 240.
    if (name.isEmpty() || name.toUtf8().size() > kMaxNameBytes)
        return false;
    for (const QChar c : name)
        if (unsafeNameCharacter(c.unicode()))
            return false;
    return true;
}

qint64 partCount(qint64 size) {
    // Rounds up: 8388608 bytes make one part, 8388609 make two, and the largest allowed file of
    // 500000000 makes 60.
    return (size + kUploadPartSize - 1) / kUploadPartSize;
}

// A JSON number holding a whole value, or -1.
qint64 wholeNumber(const QJsonValue &value) {
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    // The round trip through qint64 drops a fraction, so 5.0 gives 5 while 5.5 gives -1. Callers
    // accept only positive numbers, so -1 always fails their tests.
    return number == double(qint64(number)) ? qint64(number) : -1;
}

bool isVersionOne(const QJsonValue &value) {
    return value.isDouble() && value.toDouble() == 1.0;
}
} // namespace

bool isUploadId(const QString &text) {
    return matches(QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[1-8][0-9A-Fa-f]{3}-[89abAB][0-9A-Fa-f]{3}-"
                                  "[0-9A-Fa-f]{12}"),
                   text);
}

qint64 uploadPartBytes(qint64 size, qint64 number) {
    // For 10000000 bytes, part 1 has 8388608 and part 2 has 1611392. A number past the last part
    // gives zero or less, so callers check the range themselves.
    return qMin(size - (number - 1) * kUploadPartSize, kUploadPartSize);
}

bool validUploadRecord(const QJsonObject &record, const QString &origin, const QString &conversationId) {
    if (!isVersionOne(record.value(QLatin1String("version"))))
        return false;
    const QJsonValue id = record.value(QLatin1String("id"));
    if (!id.isString() || !isUploadId(id.toString()))
        return false;
    // Compared as JSON values, so a missing field does not equal even an empty string.
    if (record.value(QLatin1String("conversationId")) != QJsonValue(conversationId) ||
        record.value(QLatin1String("origin")) != QJsonValue(origin))
        return false;
    const QJsonObject file = record.value(QLatin1String("file")).toObject();
    const QString name = file.value(QLatin1String("name")).toString();
    if (!validName(name))
        return false;
    // The type is worked out again from the name, and the record's own "mime" has to agree with
    // it.
    const QString mime = mimeForName(name);
    if (mime.isEmpty() || file.value(QLatin1String("mime")) != QJsonValue(mime))
        return false;
    const qint64 size = wholeNumber(file.value(QLatin1String("size")));
    const QJsonArray digests = file.value(QLatin1String("partMD5")).toArray();
    // Ties the digest list to the size: a file of 10000000 bytes needs exactly two. Later checks
    // rely on this when they take the part count from the list.
    if (size < 1 || size > kUploadMaxSize || digests.size() != partCount(size))
        return false;
    if (!matches(QStringLiteral("[a-f0-9]{64}"), file.value(QLatin1String("sha256")).toString()))
        return false;
    // A missing caption reads as an empty text and passes.
    if (record.value(QLatin1String("caption")).toString().toUtf8().size() > kMaxCaptionBytes)
        return false;
    for (const QJsonValue &digest : digests)
        if (!digest.isString() || !matches(QStringLiteral("[A-Za-z0-9+/]{22}=="), digest.toString()))
            return false;
    return true;
}

bool validUploadReply(const QJsonObject &reply, const QJsonObject &record) {
    const QJsonObject file = record.value(QLatin1String("file")).toObject();
    const qint64 parts = file.value(QLatin1String("partMD5")).toArray().size();
    const qint64 size = wholeNumber(file.value(QLatin1String("size")));
    // Two absent values would compare equal here, which is why the record has to be valid
    // beforehand.
    if (!isVersionOne(reply.value(QLatin1String("version"))) ||
        reply.value(QLatin1String("id")) != record.value(QLatin1String("id")) ||
        reply.value(QLatin1String("conversationId")) != record.value(QLatin1String("conversationId")) ||
        reply.value(QLatin1String("size")) != file.value(QLatin1String("size")) ||
        reply.value(QLatin1String("sha256")) != file.value(QLatin1String("sha256")))
        return false;
    // The server must cut the file as this side does; with another part size the recorded digests
    // would belong to different bytes.
    if (wholeNumber(reply.value(QLatin1String("partSize"))) != kUploadPartSize ||
        wholeNumber(reply.value(QLatin1String("partCount"))) != parts)
        return false;
    static const QSet<QString> states{QStringLiteral("creating"),   QStringLiteral("uploading"),
                                      QStringLiteral("completing"), QStringLiteral("validating"),
                                      QStringLiteral("ready"),      QStringLiteral("aborting"),
                                      QStringLiteral("aborted"),    QStringLiteral("rejected")};
    const QJsonValue state = reply.value(QLatin1String("state"));
    if (!reply.value(QLatin1String("uploaded")).isArray() || !state.isString() || !states.contains(state.toString()))
        return false;
    // Parts may be listed in any order and with gaps, and an empty list is fine, but a number may
    // appear only once.
    QSet<qint64> seen;
    for (const QJsonValue &entry : reply.value(QLatin1String("uploaded")).toArray()) {
        const QJsonObject part = entry.toObject();
        const qint64 number = wholeNumber(part.value(QLatin1String("number")));
        if (number < 1 || number > parts || seen.contains(number) ||
            wholeNumber(part.value(QLatin1String("size"))) != uploadPartBytes(size, number))
            return false;
        seen.insert(number);
    }
    // The attachment is looked at only in this state; a reply in another known state is already
    // accepted here.
    if (state.toString() != QLatin1String("ready"))
        return true;
    const QJsonObject attachment = reply.value(QLatin1String("attachment")).toObject();
    for (const char *key : {"name", "size", "mime", "sha256"})
        if (attachment.value(QLatin1String(key)) != file.value(QLatin1String(key)))
            return false;
    return attachment.value(QLatin1String("id")) == record.value(QLatin1String("id"));
}

QString uploadErrorText(int status, const QJsonObject &reply, const QString &fallback) {
    // The order of the tests matters, because some of them also look at the status. A quota code
    // wins over status 410, but 410 together with media_upload_closed gives the text for an
    // expired upload.
    const QString code = reply.value(QLatin1String("error")).toString();
    const QString expired = QStringLiteral("This upload has expired. Remove it and select the file again.");
    const QString integrity = QStringLiteral(
        "The uploaded file did not pass its integrity check. Remove it and select the original file again.");
    const QString closed = QStringLiteral("This upload is closed. Remove it and select the file again.");
    if (code == QLatin1String("media_quota_reached"))
        return QStringLiteral("Your attachment storage is full. Remove an unfinished upload before trying again.");
    if (code == QLatin1String("media_upload_expired") || code == QLatin1String("media_attachment_expired") ||
        status == 410)
        return expired;
    if (code == QLatin1String("media_type_unsupported"))
        return QStringLiteral(
            "This file format is not supported. Choose an image, MP4/MOV video, WAV/MP3 audio or document.");
    if (code == QLatin1String("media_size_invalid") || status == 413)
        return QStringLiteral("The file exceeds the 500 MB upload limit.");
    if (code == QLatin1String("media_name_invalid"))
        return QStringLiteral(
            "The filename is too long or contains unsupported characters. Rename the file and select it again.");
    if (code == QLatin1String("media_part_digest_mismatch") || code == QLatin1String("media_object_mismatch"))
        return integrity;
    if (code == QLatin1String("media_request_conflict"))
        return QStringLiteral("This upload no longer matches the saved request. Remove it and select the file again.");
    if (code == QLatin1String("media_upload_closed") || code == QLatin1String("media_upload_not_writable"))
        return closed;
    // Reached only when no code above matched; other statuses, such as 500, leave the wording to
    // the caller.
    switch (status) {
    case 401:
        return QStringLiteral("Sign in again to continue this upload. The selected file is saved.");
    case 403:
        return QStringLiteral("This account cannot upload to this conversation. Check your account access.");
    case 404:
        return QStringLiteral(
            "This upload or conversation is no longer available. Remove the file and select it again.");
    case 429:
        return QStringLiteral("Uploads are temporarily limited. Wait a moment, then resume.");
    default:
        return fallback;
    }
}
