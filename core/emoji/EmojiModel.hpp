#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>

// The emoji picker's catalogue (":/data/emoji/emoji.json"): emoji by category with their image paths and skin
// tones, and a search by keyword prefix. Read and indexed once per process, shared by the instances.
class EmojiModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString iconsPath READ getIconsPath WRITE setIconsPath)
    Q_PROPERTY(QString iconsType READ getIconsType WRITE setIconsType)

public:
    static constexpr auto CatalogueResource = ":/data/emoji/emoji.json";

    explicit EmojiModel(QObject *parent = nullptr);
    ~EmojiModel() override;

    [[nodiscard]] QString getIconsPath() const { return m_iconsPath; }
    void setIconsPath(const QString &path) { m_iconsPath = path; }
    [[nodiscard]] QString getIconsType() const { return m_iconsType; }
    void setIconsType(const QString &type) { m_iconsType = type; }

public slots:
    int count(const QString &category);
    // skinColor -1 is the plain emoji, 0 to 4 a skin tone, lightest first.
    QString path(const QString &category, int index, int skinColor = -1);
    // Image paths of the emoji with a keyword starting with `text` (with case), each once, by keyword.
    QStringList search(const QString &text, int skinColor = -1);

private:
    [[nodiscard]] QString imagePath(const QJsonObject &emoji, int skinColor) const;

    QString m_iconsPath;
    QString m_iconsType;
    QMap<QString, QJsonArray> m_emojiByCategory;
    QMap<QString, QList<QJsonObject>> m_emojiByKeyword;
};
