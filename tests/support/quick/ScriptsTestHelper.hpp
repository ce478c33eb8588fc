#pragma once

#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QStringList>

#include "support/quick/TestCodecServer.hpp"

class QTranslator;

// What the script library's tests need from outside QML: the installed emoji set, the translation
// catalogues and downloadable codecs served by a local HTTP server.
class ScriptsTestHelper : public QObject {
    Q_OBJECT
public:
    explicit ScriptsTestHelper(QObject *parent = nullptr);
    ~ScriptsTestHelper() override;

    // File names of every picture of the emoji set; empty when the set is not installed.
    Q_INVOKABLE [[nodiscard]] QStringList emojiPictureNames() const;
    // Every emoji the set's data lists, skin tones included.
    Q_INVOKABLE [[nodiscard]] QStringList emojiTexts() const;
    // Installs the catalogue of the locale ("en", "de", "fr"); an empty locale removes it.
    Q_INVOKABLE bool loadLanguage(const QString &locale);
    // Makes `name` the default locale of dates and numbers ("fr", "en"...); an empty name restores the test's
    // (English unless the test names another).
    Q_INVOKABLE void setDefaultLocale(const QString &name);

    // A codec served as `kind`: "library" (a loadable library), "notLibrary", "brokenArchive" or
    // "badChecksum". The codecs folder is emptied first.
    Q_INVOKABLE QObject *createCodec(const QString &kind);
    // Requests the server received for the archive of the last codec.
    Q_INVOKABLE [[nodiscard]] int archiveRequests() const;

private:
    TestCodecServer m_codecs;
    QTranslator *m_translator = nullptr;
};
