/*
 * Fills the fake server with one finished conversation and the media it shows. Picture, clip,
 * sound and PDF are produced as bytes, registered with the fake's uploads under fixed ids, and
 * then named by attachment parts that carry the same ids and the real byte sizes. The messages go
 * in last, and the conversation's id is returned so that a caller can open it. Ids and times are
 * constants, so seeded conversations look the same from run to run.
 */
#include "support/business/AssistantMediaSeed.hpp"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

#include "support/TestBuildPaths.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/business/VisitClipPath.hpp"
#include "support/business/WorkflowPlanFixture.hpp"

namespace {

constexpr qint64 kOwner = 4711;
// Used both to register the public picture and to build the link in the second message; the two
// have to agree for the link to lead to the picture.
constexpr auto kPublicMedia = "5f3c9a0d2e7b4c1a8f6e0d3b9a2c7e14";

// Tries three sources in turn, and a failure in one leads to the next. If even the stored clip
// cannot be opened the result is empty.
QByteArray video() {
    // Encoded by the build when ffmpeg was there; otherwise here, or the stored clip.
    if (QFile built(QStringLiteral(TOLVAR_TEST_VISIT_CLIP)); built.open(QIODevice::ReadOnly))
        return built.readAll();
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QTemporaryDir work;
    if (!ffmpeg.isEmpty() && work.isValid()) {
        const QString clip = work.filePath(QStringLiteral("visit.mp4"));
        QProcess make;
        // Two seconds at 10 frames a second: 20 frames of a generated pattern, so no input file is
        // needed.
        make.start(ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=10:duration=2",
                            "-c:v", "libx264", "-pix_fmt", "yuv420p", clip});
        QFile file(clip);
        // The exit code means something only after the process has finished, hence the order of
        // the checks. The bytes are read before returning because the temporary folder is deleted
        // with its object.
        if (make.waitForFinished(60000) && make.exitCode() == 0 && file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    QFile fallback(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/clip.mp4"));
    return fallback.open(QIODevice::ReadOnly) ? fallback.readAll() : QByteArray();
}

QJsonObject text(const QString &value) {
    return {{"type", "text"}, {"text", value}};
}

QJsonObject attachment(const char *id, const QString &name, const QString &mime, qint64 size) {
    return {{"type", "attachment"}, {"id", id}, {"name", name}, {"mime", mime}, {"size", double(size)}};
}

// Entries of `more` go into the metadata after the creation time, so a "createdAt" among them
// would replace the argument.
QJsonObject message(const QString &id, const QString &role, const QJsonArray &parts, const QString &createdAt,
                    const QJsonObject &more = {}) {
    QJsonObject metadata{{"createdAt", createdAt}};
    for (auto it = more.begin(); it != more.end(); ++it)
        metadata.insert(it.key(), it.value());
    return {{"id", id}, {"role", role}, {"parts", parts}, {"metadata", metadata}};
}

} // namespace

namespace AssistantMediaSeed {

// Draws a house on a lawn, with positions taken from the size. At 960 by 540 the lawn starts at y
// 360, the wall covers x 320 to 640 and y 180 to 360, and the roof runs from x 300 to 660 with its
// tip at (480, 67).
QByteArray photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x8f, 0xb8, 0xe8));
    sky.setColorAt(1, QColor(0xe8, 0xf0, 0xfb));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x5b, 0x8c, 0x4a));
    painter.drawRect(0, height * 2 / 3, width, height / 3);
    painter.setBrush(QColor(0xd9, 0x7b, 0x4a));
    painter.drawRect(width / 3, height / 3, width / 3, height / 3);
    painter.setBrush(QColor(0x6b, 0x3a, 0x2a));
    painter.drawPolygon(QPolygon(
        {QPoint(width / 3 - 20, height / 3), QPoint(width / 2, height / 8), QPoint(width * 2 / 3 + 20, height / 3)}));
    // Ends painting before the image is read for saving.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Writes a mono 16-bit WAV file with its 44-byte header. For 3000 ms that is 48000 samples, so
// 96000 bytes of data and a RIFF size of 96036, which leaves out the first 8 bytes. The sample
// count is computed in int, so the length has to stay below about 134 seconds.
QByteArray tone(int milliseconds) {
    constexpr int kRate = 16000;
    const int samples = kRate * milliseconds / 1000;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // WAV numbers are little-endian while QDataStream defaults to big-endian. The tags use
    // writeRawData because streaming them with << would add a length.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // In order: length of the format block, PCM, one channel, sample rate, bytes per second, bytes
    // per sample frame, bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    // A 440 Hz sine whose peak of 8000 is about a quarter of the 16-bit range, so the conversion
    // cannot overflow.
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / kRate));
    return bytes;
}

// A single empty page of 595 by 842 points, which is A4.
QByteArray document() {
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                             "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
                             "trailer<</Root 1 0 R>>\n%%EOF\n");
}

QString add(BusinessFake &fake) {
    BusinessFakeAssistant &assistant = fake.assistant();
    // The bytes stay in local variables because the attachments below need their sizes as well.
    const QByteArray picture = photo(960, 540);
    const QByteArray clip = video();
    const QByteArray recording = tone(3000);
    const QByteArray quote = document();
    assistant.uploads().addMedia(QString::fromLatin1(kPhoto), picture, "image/jpeg");
    assistant.uploads().addMedia(QString::fromLatin1(kVideo), clip, "video/mp4");
    assistant.uploads().addMedia(QString::fromLatin1(kRecording), recording, "audio/wav");
    assistant.uploads().addMedia(QString::fromLatin1(kQuote), quote, "application/pdf");
    assistant.uploads().addPublicMedia(QString::fromLatin1(kPublicMedia), photo(640, 480), "image/jpeg");

    const QString mediaLink =
        QStringLiteral("https://%1/editor/studio/public-media/%2").arg(fake.config().publicMediaHost, kPublicMedia);
    // Oldest first. The first text holds a literal tag, an ampersand and a line break, the second
    // Markdown with links, and the later ones add sound, a PDF and a workflow design in the
    // metadata.
    const QJsonArray messages{
        message(QStringLiteral("6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c01"), QStringLiteral("user"),
                {text(QStringLiteral("What did we bring back from the Lindqvist site visit? <i>Today</i> & "
                                     "tomorrow\nPlease keep it short."))},
                QStringLiteral("2026-12-14T09:12:00.000Z")),
        message(QStringLiteral("6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c02"), QStringLiteral("assistant"),
                {text(QStringLiteral("Here is the **site visit** in short:\n\n- The floor plan is approved\n"
                                     "- Delivery is planned for *week 2*\n\nThe notes are on "
                                     "[the project page](https://app.zarnith.example/projects/lindqvist) and the "
                                     "[site photo](%1) is shared.")
                          .arg(mediaLink)),
                 attachment(kPhoto, QStringLiteral("entrance.jpg"), QStringLiteral("image/jpeg"), picture.size()),
                 attachment(kVideo, QStringLiteral("walkthrough.mp4"), QStringLiteral("video/mp4"), clip.size())},
                QStringLiteral("2026-12-14T09:12:20.000Z"), {{"actionIds", QJsonArray{QString::fromLatin1(kAction)}}}),
        message(
            QStringLiteral("6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c03"), QStringLiteral("assistant"),
            {text(QStringLiteral("The call with the site manager and the signed quote:")),
             attachment(kRecording, QStringLiteral("site-manager.wav"), QStringLiteral("audio/wav"), recording.size()),
             attachment(kQuote, QStringLiteral("signed-quote.pdf"), QStringLiteral("application/pdf"), quote.size())},
            QStringLiteral("2026-12-14T09:13:05.000Z")),
        message(QStringLiteral("6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c04"), QStringLiteral("user"),
                {text(QStringLiteral("Plan a follow-up for new leads from the site."))},
                QStringLiteral("2026-12-14T09:14:00.000Z")),
        message(QStringLiteral("6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c05"), QStringLiteral("assistant"),
                {text(QStringLiteral("Here is a plan for new leads from the site."))},
                QStringLiteral("2026-12-14T09:14:30.000Z"),
                {{"workflowDesign", WorkflowPlanFixture::design(kOwner, kOwner)}}),
    };
    // "updatedAt" equals the creation time of the last message, so the two have to change
    // together.
    assistant.addConversation({{"id", kConversation},
                               {"title", "Lindqvist site visit"},
                               {"channel", "text"},
                               {"updatedAt", "2026-12-14T09:14:30.000Z"}},
                              messages);
    return QString::fromLatin1(kConversation);
}

} // namespace AssistantMediaSeed
