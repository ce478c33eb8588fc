// Upload records and upload status replies of the assistant's attachments, and the user texts of
// failed upload steps.
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "service/ZarnithUploadChecks.hpp"
#include "support/TestRunner.hpp"

namespace {
// The 4 that starts the third group and the 9 that starts the fourth are the version and variant
// digits. The rows below change one of them at a time.
const QString kId = QStringLiteral("3f2a9c4e-8b1d-4e7a-9c3b-0a1b2c3d4e5f");
const QString kOrigin = QStringLiteral("app.zarnith.example");
const QString kConversation = QStringLiteral("conv-7");
// 24 characters ending in "==". Dropping the last one, as a row below does with left(23), leaves a
// single "=".
const QString kDigest = QStringLiteral("1B2M2Y8AsgTpgAmY7PhCfg==");
const QString kSha = QString(64, QLatin1Char('a'));

// Repeats one well-formed digest, since the record rows depend on the number of digests and their
// form. A count of 0 gives an empty list.
QJsonArray digests(int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(kDigest);
    return list;
}

QJsonObject record(const QString &name = QStringLiteral("photo.jpg"), double size = 20000000) {
    // Rounds up to whole parts: (20000000 + 8388607) / 8388608 gives 3. A size of 0 gives 0 parts.
    // The digest list therefore fits the size, and a row that changes the size doesn't fail over
    // the count.
    const int parts = int((qint64(size) + 8388607) / 8388608);
    return {{"version", 1},
            {"id", kId},
            {"conversationId", kConversation},
            {"origin", kOrigin},
            {"file",
             QJsonObject{{"name", name},
                         {"mime", QStringLiteral("image/jpeg")},
                         {"size", size},
                         {"sha256", kSha},
                         {"partMD5", digests(qMax(parts, 0))}}}};
}

// toObject() returns a copy, so the changed "file" has to be put back into the target. Changing
// the copy alone would leave the record as it was.
QJsonObject withFile(QJsonObject target, const char *key, const QJsonValue &value) {
    QJsonObject file = target.value("file").toObject();
    file.insert(QLatin1String(key), value);
    target.insert("file", file);
    return target;
}

// Changes a top-level key of a copy. Fields below "file" need withFile() instead.
QJsonObject with(QJsonObject target, const char *key, const QJsonValue &value) {
    target.insert(QLatin1String(key), value);
    return target;
}

// The status of the upload of `record()`: 20000000 bytes in three parts.
QJsonObject reply(const QString &state, const QJsonArray &uploaded = {}) {
    // The values repeat those of record(), because a reply is checked against the record it
    // answers. The attachment is present whatever the state, so rows can show in which state its
    // content matters.
    return {{"version", 1},        {"id", kId},           {"conversationId", kConversation},
            {"size", 20000000},    {"sha256", kSha},      {"partSize", 8388608},
            {"partCount", 3},      {"uploaded", uploaded}, {"state", state},
            {"attachment", QJsonObject{{"id", kId}, {"name", "photo.jpg"}, {"size", 20000000},
                                       {"mime", "image/jpeg"}, {"sha256", kSha}}}};
}

QJsonObject part(int number, qint64 size) {
    return {{"number", number}, {"size", size}};
}
} // namespace

class TestZarnithUploadChecks : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void replies_data();
    void replies();
    void errorTexts_data();
    void errorTexts();
};

void TestZarnithUploadChecks::records_data() {
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<bool>("valid");
    const QString jpg = QStringLiteral(".jpg");
    QTest::newRow("well formed") << record() << true;
    // A record may hold its id in upper case, whereas the attachment id in a "ready" reply has to
    // match the record's spelling.
    QTest::newRow("upper-case id") << with(record(), "id", kId.toUpper()) << true;
    QTest::newRow("version 2") << with(record(), "version", 2) << false;
    // The number 1 is required; text that reads the same doesn't count.
    QTest::newRow("version as text") << with(record(), "version", "1") << false;
    QTest::newRow("id version digit 9") << with(record(), "id", "3f2a9c4e-8b1d-9e7a-9c3b-0a1b2c3d4e5f") << false;
    QTest::newRow("id variant digit c") << with(record(), "id", "3f2a9c4e-8b1d-4e7a-cc3b-0a1b2c3d4e5f") << false;
    QTest::newRow("other conversation") << with(record(), "conversationId", "conv-8") << false;
    QTest::newRow("other origin") << with(record(), "origin", "crm.zarnith.example") << false;
    // The limit counts UTF-8 bytes: 118 letters of 2 bytes make 236, and ".jpg" brings it to 240.
    QTest::newRow("name of 240 bytes") << record(QString(118, QChar(0x00E9)) + jpg) << true;
    // 235 + 2 + 4 = 241 bytes in just 240 characters, so a check that counted characters would let
    // this name through.
    QTest::newRow("name of 241 bytes") << record(QString(235, 'n') + QChar(0x00E9) + jpg) << false;
    // U+202E reverses the display direction of the text that follows it. It is refused even at the
    // very end of a name, where nothing follows.
    QTest::newRow("name ends with override") << record(QStringLiteral("gpj.exe") + jpg + QChar(0x202E)) << false;
    // U+2067 starts a right-to-left isolate, another invisible character that can change the order
    // in which a name is shown.
    QTest::newRow("isolate in name") << record(QStringLiteral("a") + QChar(0x2067) + jpg) << false;
    QTest::newRow("backslash") << record(QStringLiteral("dir\\photo.jpg")) << false;
    QTest::newRow("slash") << record(QStringLiteral("dir/photo.jpg")) << false;
    QTest::newRow("C1 control") << record(QStringLiteral("a") + QChar(0x0085) + jpg) << false;
    QTest::newRow("empty name") << record(QString()) << false;
    QTest::newRow("mime differs from suffix") << record(QStringLiteral("clip.mp4")) << false;
    // An empty type must not count as a match for a suffix that has no known type, which a plain
    // comparison of two empty results would allow.
    QTest::newRow("unknown suffix") << withFile(record(QStringLiteral("a.gif")), "mime", "") << false;
    QTest::newRow("size 0") << record(jpg, 0) << false;
    // (500000000 + 8388607) / 8388608 gives 60, the digest count of the largest accepted file. The
    // name here is just ".jpg", which is accepted.
    QTest::newRow("500000000 in 60 parts") << record(jpg, 500000000) << true;
    // 500000001 bytes also give 60 parts, so the digest count is right and the size itself is what
    // gets refused.
    QTest::newRow("one byte over") << record(jpg, 500000001) << false;
    QTest::newRow("one part short") << withFile(record(), "partMD5", digests(2)) << false;
    // JSON numbers are doubles, so a fraction can arrive. It has to be refused and not cut off to
    // the matching 20000000.
    QTest::newRow("fractional size") << withFile(record(), "size", 20000000.5) << false;
    QTest::newRow("upper-case sha256") << withFile(record(), "sha256", QString(64, 'A')) << false;
    QTest::newRow("caption of 8000 bytes") << with(record(), "caption", QString(8000, 'c')) << true;
    // 7999 + 2 = 8001 bytes but 8000 characters. The caption limit is in bytes, like that of the
    // name.
    QTest::newRow("caption of 8001 bytes") << with(record(), "caption", QString(7999, 'c') + QChar(0x00E9)) << false;
    QTest::newRow("digest with one =") << withFile(record(), "partMD5", QJsonArray{kDigest, kDigest, kDigest.left(23)})
                                       << false;
    QTest::newRow("digest not text") << withFile(record(), "partMD5", QJsonArray{kDigest, kDigest, 5}) << false;
}

void TestZarnithUploadChecks::records() {
    // Inside this function the name means the fetched object and hides the helper record().
    QFETCH(QJsonObject, record);
    QFETCH(bool, valid);
    QCOMPARE(validUploadRecord(record, kOrigin, kConversation), valid);
}

void TestZarnithUploadChecks::replies_data() {
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("valid");
    // 20000000 - 16777216 = 3222784, the size part 3 must report.
    const qint64 last = 20000000 - 2 * 8388608;
    QTest::newRow("uploading, nothing held") << reply("uploading") << true;
    // Held parts may come in any order and with gaps: part 3 is listed before part 1, and part 2
    // is absent.
    QTest::newRow("uploading, parts held") << reply("uploading", {part(3, last), part(1, 8388608)}) << true;
    // Both entries are correct taken singly. The repeated number is what makes the list invalid.
    QTest::newRow("part 2 twice") << reply("uploading", {part(2, 8388608), part(2, 8388608)}) << false;
    QTest::newRow("part 0") << reply("uploading", {part(0, 8388608)}) << false;
    QTest::newRow("part after the last") << reply("uploading", {part(4, 1)}) << false;
    QTest::newRow("full last part") << reply("uploading", {part(3, 8388608)}) << false;
    // States are compared exactly, so the capital letter makes this an unknown state.
    QTest::newRow("unknown state") << reply("Ready") << false;
    QTest::newRow("uploaded not a list") << with(reply("creating"), "uploaded", QJsonObject{}) << false;
    QTest::newRow("other id") << with(reply("creating"), "id", "x") << false;
    // The reply has to describe the same file as the record, so a size that differs by one byte is
    // refused.
    QTest::newRow("other size") << with(reply("creating"), "size", 20000001) << false;
    QTest::newRow("other part size") << with(reply("creating"), "partSize", 5242880) << false;
    QTest::newRow("other part count") << with(reply("creating"), "partCount", 4) << false;
    // QJsonValue() is a null value, so the key stays in the object holding null. It is refused
    // like a wrong version.
    QTest::newRow("version missing") << with(reply("creating"), "version", QJsonValue()) << false;
    QTest::newRow("ready") << reply("ready") << true;
    QJsonObject otherMime = reply("ready");
    // The attachment is taken out, changed and inserted again, because toObject() gives a copy.
    otherMime.insert("attachment", with(otherMime.value("attachment").toObject(), "mime", "image/png"));
    QTest::newRow("ready, other mime") << otherMime << false;
    // The same wrong type that is refused in "ready" is accepted here, so the attachment's type
    // isn't held against the record while the upload is still validating.
    QTest::newRow("validating, other mime") << with(otherMime, "state", "validating") << true;
    QJsonObject otherAttachment = reply("ready");
    otherAttachment.insert("attachment", with(otherAttachment.value("attachment").toObject(), "id", kId.toUpper()));
    QTest::newRow("ready, id case differs") << otherAttachment << false;
    QTest::newRow("ready without attachment") << with(reply("ready"), "attachment", QJsonValue()) << false;
}

void TestZarnithUploadChecks::replies() {
    QFETCH(QJsonObject, reply);
    QFETCH(bool, valid);
    // The local name hides the helper reply(), while record() is still the helper: each reply is
    // checked against the default record of 20000000 bytes.
    QCOMPARE(validUploadReply(reply, record()), valid);
}

void TestZarnithUploadChecks::errorTexts_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("text");
    const QString expired = "This upload has expired. Remove it and select the file again.";
    const QString integrity =
        "The uploaded file did not pass its integrity check. Remove it and select the original file again.";
    const QString closed = "This upload is closed. Remove it and select the file again.";
    const QString full = "Your attachment storage is full. Remove an unfinished upload before trying again.";
    // The quota code is looked at before the status. Otherwise 410 would give the expired text
    // here, and 401 the sign-in text in the next row.
    QTest::newRow("quota wins over status") << 410 << "media_quota_reached" << full;
    QTest::newRow("quota with 401") << 401 << "media_quota_reached" << full;
    // Status 400 has no text of its own in these rows, so the result comes from the error code.
    QTest::newRow("upload expired") << 400 << "media_upload_expired" << expired;
    QTest::newRow("attachment expired") << 400 << "media_attachment_expired" << expired;
    QTest::newRow("410 without error") << 410 << "" << expired;
    // Status 410 comes before the code for an unsupported type, so the order of the checks is
    // quota, then expiry, then type.
    QTest::newRow("410 before type row") << 410 << "media_type_unsupported" << expired;
    QTest::newRow("type") << 400 << "media_type_unsupported"
                          << "This file format is not supported. Choose an image, MP4/MOV video, WAV/MP3 audio or document.";
    QTest::newRow("size") << 400 << "media_size_invalid" << "The file exceeds the 500 MB upload limit.";
    QTest::newRow("413") << 413 << "" << "The file exceeds the 500 MB upload limit.";
    QTest::newRow("name") << 400 << "media_name_invalid"
                          << "The filename is too long or contains unsupported characters. Rename the file and select it again.";
    QTest::newRow("part digest") << 409 << "media_part_digest_mismatch" << integrity;
    QTest::newRow("object") << 409 << "media_object_mismatch" << integrity;
    QTest::newRow("conflict") << 409 << "media_request_conflict"
                              << "This upload no longer matches the saved request. Remove it and select the file again.";
    QTest::newRow("closed") << 409 << "media_upload_closed" << closed;
    QTest::newRow("not writable") << 409 << "media_upload_not_writable" << closed;
    QTest::newRow("401") << 401 << "" << "Sign in again to continue this upload. The selected file is saved.";
    // An unknown code doesn't lead to the fallback if the status has its own text.
    QTest::newRow("403 with unknown code") << 403 << "other"
                                           << "This account cannot upload to this conversation. Check your account access.";
    QTest::newRow("404") << 404 << ""
                         << "This upload or conversation is no longer available. Remove the file and select it again.";
    QTest::newRow("429") << 429 << "" << "Uploads are temporarily limited. Wait a moment, then resume.";
    QTest::newRow("500") << 500 << "" << "Fallback.";
    // Status 0 stands for a request without an answer. With no code and no text for that status,
    // the caller's fallback is returned.
    QTest::newRow("no answer") << 0 << "" << "Fallback.";
    // Codes are compared with their case, so this one is unknown and doesn't give the quota text.
    QTest::newRow("code case differs") << 400 << "MEDIA_QUOTA_REACHED" << "Fallback.";
}

void TestZarnithUploadChecks::errorTexts() {
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QString, text);
    // An empty column means a body without the "error" key, not one with empty text, so these rows
    // cover a reply that carries no code.
    const QJsonObject body = error.isEmpty() ? QJsonObject{} : QJsonObject{{"error", error}};
    QCOMPARE(uploadErrorText(status, body, QStringLiteral("Fallback.")), text);
}

TOLVAR_TEST_GUILESS_MAIN(TestZarnithUploadChecks)
#include "tst_ZarnithUploadChecks.moc"
