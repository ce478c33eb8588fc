#include "core/emoji/EmojiModel.hpp"

#include "framework/provider/EmojiResource.hpp"

#include <QFile>
#include <QJsonDocument>
#include <QSet>

#include <utility>

namespace {

// The catalogue read and indexed once for every model: it is a resource that never changes, and each composer
// makes a picker.
struct Catalogue {
    QMap<QString, QJsonArray> byCategory;
    QMap<QString, QList<QJsonObject>> byKeyword;
};

Catalogue readCatalogue() {
    Catalogue read;
    EmojiResource::ensureRegistered();
    QFile file(QString::fromLatin1(EmojiModel::CatalogueResource));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "[EmojiModel]: cannot read the emoji catalogue" << file.fileName();
        return read;
    }
    const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    for (auto category = catalogue.begin(); category != catalogue.end(); ++category) {
        const QJsonArray emojis = category.value().toArray();
        read.byCategory.insert(category.key(), emojis);
        for (const QJsonValue &value : emojis) {
            const QJsonObject emoji = value.toObject();
            for (const QJsonValue &keyword : emoji.value(QLatin1String("keywords")).toArray())
                read.byKeyword[keyword.toString()].append(emoji);
        }
    }
    return read;
}

} // namespace

EmojiModel::EmojiModel(QObject *parent)
    : QObject(parent) {
    static const Catalogue catalogue = readCatalogue();
    // Shared copies: the maps are copied on write only.
    m_emojiByCategory = catalogue.byCategory;
    m_emojiByKeyword = catalogue.byKeyword;
}

EmojiModel::~EmojiModel() = default;

int EmojiModel::count(const QString &category) {
    return int(m_emojiByCategory.value(category).size());
}

QString EmojiModel::path(const QString &category, int index, int skinColor) {
    return imagePath(m_emojiByCategory.value(category).at(index).toObject(), skinColor);
}

QStringList EmojiModel::search(const QString &text, int skinColor) {
    QStringList result;
    QSet<QString> listed;
    // Keys starting with the text are contiguous in key order, from the first key not below it.
    // Read through the const map: the shared catalogue is not copied.
    const auto &byKeyword = std::as_const(m_emojiByKeyword);
    for (auto keyword = byKeyword.lowerBound(text); keyword != byKeyword.cend() && keyword.key().startsWith(text);
         ++keyword) {
        for (const QJsonObject &emoji : keyword.value()) {
            const QString image = imagePath(emoji, skinColor);
            if (!listed.contains(image)) {
                listed.insert(image);
                result << image;
            }
        }
    }
    return result;
}

QString EmojiModel::imagePath(const QJsonObject &emoji, int skinColor) const {
    QString code;
    if (skinColor >= 0)
        code = emoji.value(QLatin1String("types")).toArray().at(skinColor).toString();
    // No variants, or a tone outside the five: the plain emoji.
    if (code.isEmpty())
        code = emoji.value(QLatin1String("code")).toString();
    return m_iconsPath + code + m_iconsType;
}
