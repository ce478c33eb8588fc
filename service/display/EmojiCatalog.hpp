#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <mutex>

// The emoji artwork of the business views: the catalogue of entries, the lookup from emoji text to picture code,
// and what the views build from them. A catalogue reads its file once, on first use, safely against concurrent
// first use; a missing or damaged file leaves it empty.
class EmojiCatalog {
public:
    static constexpr auto kResourcePath = ":/data/tolvar-emoji/catalog.json";

    // A catalogue over a file of the same format (the process-wide one reads the resource).
    explicit EmojiCatalog(QString path);
    ~EmojiCatalog();
    EmojiCatalog(const EmojiCatalog &) = delete;
    EmojiCatalog &operator=(const EmojiCatalog &) = delete;

    // The process-wide catalogue over kResourcePath.
    [[nodiscard]] static const EmojiCatalog &shared();
    // The process-wide table from emoji text to picture code.
    [[nodiscard]] static const QHash<QString, QString> &emojiLookup();
    // "qrc:/data/tolvar-emoji/images/<code>.png".
    [[nodiscard]] static QString pictureUrl(const QString &code);

    [[nodiscard]] const QHash<QString, QString> &lookup() const;
    // Length in UTF-16 code units of the longest lookup key.
    [[nodiscard]] int longestKey() const;
    // Times the file was read: one at most.
    [[nodiscard]] int loads() const;

    // Entries in catalogue order, each with "source", its picture URL (empty without one).
    [[nodiscard]] QVariantList search(const QString &query, const QString &category, int tone) const;
    // Picture URL of an exact lookup key, empty for an unknown text.
    [[nodiscard]] QString image(const QString &emoji) const;
    // The text as rich text: longest known emoji sequences as pictures of size x size, everything else escaped.
    [[nodiscard]] QString richText(const QString &text, int size) const;

private:
    struct Table;
    const Table &table() const;

    QString m_path;
    mutable std::once_flag m_once;
    mutable std::unique_ptr<Table> m_table;
    mutable std::atomic<int> m_loads = 0;
};
