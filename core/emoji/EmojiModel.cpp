#include "core/emoji/EmojiModel.hpp"

#include <QFile>
#include <QJsonDocument>
#include <QSet>

EmojiModel::EmojiModel(QObject *parent)
    : QObject(parent) {
    QFile file(QString::fromLatin1(CatalogueResource));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "[EmojiModel]: cannot read the emoji catalogue" << file.fileName();
        return;
    }
    const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    for (auto category = catalogue.begin(); category != catalogue.end(); ++category) {
        const QJsonArray emojis = category.value().toArray();
        m_emojiByCategory.insert(category.key(), emojis);
        for (const QJsonValue &value : emojis) {
            const QJsonObject emoji = value.toObject();
            for (const QJsonValue &keyword : emoji.value(QLatin1String("keywords")).toArray())
                m_emojiByKeyword[keyword.toString()].append(emoji);
        }
    }
}

EmojiModel::~EmojiModel() = default;

int EmojiModel::count(const QString &category) {
    return int(m_emojiByCategory[category].size());
}

QString EmojiModel::path(const QString &category, int index, int skinColor) {
    return imagePath(m_emojiByCategory[category].at(index).toObject(), skinColor);
}

QStringList EmojiModel::search(const QString &text, int skinColor) {
    QStringList result;
    QSet<QString> listed;
    // Keys starting with the text are contiguous in key order, from the first key not below it.
    for (auto keyword = m_emojiByKeyword.lowerBound(text);
         keyword != m_emojiByKeyword.end() && keyword.key().startsWith(text); ++keyword) {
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
