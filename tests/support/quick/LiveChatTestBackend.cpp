/*
 * Passes a QML test's wishes on to the live-chat part of a fake business server, converting QML
 * lists and maps to JSON and back. A runner sets the fake with useFake; until then, or once the
 * fake is gone, setters do nothing and getters return empty values. Files to upload are written to
 * a temporary folder of the singleton, while pictures to download are handed to the fake as bytes.
 */
#include "support/quick/LiveChatTestBackend.hpp"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>

#include "support/business/BusinessFake.hpp"

// A guarded pointer that does not own the fake: it turns null when the fake is deleted, though the
// singleton lives on.
QPointer<BusinessFake> LiveChatTestBackend::s_fake;

LiveChatTestBackend *LiveChatTestBackend::create(QQmlEngine *, QJSEngine *) {
    // Shared by the engines of the process, so what a test set up stays until it is reset.
    static auto *instance = new LiveChatTestBackend();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

LiveChatTestBackend::LiveChatTestBackend(QObject *parent)
    : QObject(parent) {}

void LiveChatTestBackend::useFake(BusinessFake *fake) {
    s_fake = fake;
}

QVariantList LiveChatTestBackend::calls(const QString &operation) const {
    QVariantList found;
    if (!s_fake)
        return found;
    for (const BusinessFakeLiveChat::Call &call : s_fake->liveChat().calls(operation)) {
        // Body and query end up in one map. The query goes in last and replaces a body member of
        // the same name: body id 1 with query id 2 gives 2.
        QVariantMap items = call.body.toVariantMap();
        for (const auto &[key, value] : call.query)
            items.insert(key, value);
        found.append(items);
    }
    return found;
}

void LiveChatTestBackend::clearCalls() {
    if (s_fake)
        s_fake->liveChat().clearCalls();
}

void LiveChatTestBackend::reset() {
    if (s_fake)
        s_fake->liveChat().reset();
}

void LiveChatTestBackend::setSites(const QVariantList &sites) {
    if (s_fake)
        s_fake->liveChat().setSites(QJsonArray::fromVariantList(sites), QJsonArray());
}

void LiveChatTestBackend::setConversations(const QVariantList &conversations) {
    if (s_fake)
        s_fake->liveChat().setConversations(QJsonArray::fromVariantList(conversations));
}

QString LiveChatTestBackend::firstConversation() const {
    // On an empty array first() gives an undefined value, which turns into an empty object and
    // then an empty string.
    return s_fake ? s_fake->liveChat().conversations().first().toObject().value(QLatin1String("id")).toString()
                  : QString();
}

void LiveChatTestBackend::updateConversation(const QString &id, const QVariantMap &members) {
    if (s_fake)
        s_fake->liveChat().updateConversation(id, QJsonObject::fromVariantMap(members));
}

void LiveChatTestBackend::setMessages(const QString &conversationId, const QVariantList &messages) {
    if (s_fake)
        s_fake->liveChat().setMessages(conversationId, QJsonArray::fromVariantList(messages));
}

void LiveChatTestBackend::setAvailability(const QVariantMap &availability) {
    if (s_fake)
        s_fake->liveChat().setAvailability(QJsonObject::fromVariantMap(availability));
}

void LiveChatTestBackend::failNext(const QString &operation, int status) {
    if (s_fake)
        s_fake->liveChat().failNext(operation, status);
}

QUrl LiveChatTestBackend::writeFile(const QString &name, const QString &text) {
    QFile file(m_files.filePath(name));
    // An empty URL means that the file could not be opened; a file of the same name is
    // overwritten.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    // The file is closed, and its text flushed, when it goes out of scope here, before the caller
    // can use the URL.
    return QUrl::fromLocalFile(file.fileName());
}

void LiveChatTestBackend::servePicture(const QString &name) {
    if (!s_fake)
        return;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to tell the format from, so it is given.
    image.save(&buffer, "PNG");
    s_fake->liveChat().setFile(name, bytes);
}
