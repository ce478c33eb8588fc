/*
 * Reads the emoji set from folders fixed at build time, switches the translation catalogue and the
 * default locale, and leaves the codecs to m_codecs. The helper holds at most one translator:
 * loadLanguage() drops the previous one before it loads the next, and the destructor uninstalls
 * the last.
 */
#include "support/quick/ScriptsTestHelper.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTranslator>

#include "framework/text/SystemLocale.hpp"
#include "support/ScriptsTestPaths.hpp"

namespace {

QByteArray readFile(const QString &path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, which emojiTexts() turns into an empty list.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ScriptsTestHelper::ScriptsTestHelper(QObject *parent)
    : QObject(parent) {}

ScriptsTestHelper::~ScriptsTestHelper() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator);
}

QStringList ScriptsTestHelper::emojiPictureNames() const {
    return QDir(QStringLiteral(TOLVAR_EMOJI_PICTURES_DIR)).entryList({QStringLiteral("*.svg")}, QDir::Files);
}

QStringList ScriptsTestHelper::emojiTexts() const {
    const QJsonArray entries =
        QJsonDocument::fromJson(readFile(QStringLiteral(TOLVAR_EMOJI_DATA_DIR "/en/data.json"))).array();
    QStringList texts;
    for (const QJsonValue &entry : entries) {
        texts.append(entry[QStringLiteral("emoji")].toString());
        // An entry without "skins" gives an empty array here, so it adds its own emoji alone.
        for (const QJsonValue &skin : entry[QStringLiteral("skins")].toArray())
            texts.append(skin[QStringLiteral("emoji")].toString());
    }
    return texts;
}

bool ScriptsTestHelper::loadLanguage(const QString &locale) {
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    if (locale.isEmpty())
        return true;
    // Kept in m_translator even when loading fails; the next call or the destructor clears it
    // away.
    m_translator = new QTranslator(this);
    return m_translator->load(locale, QStringLiteral(":/data/languages/")) &&
           QCoreApplication::installTranslator(m_translator);
}

void ScriptsTestHelper::setDefaultLocale(const QString &name) {
    QLocale::setDefault(name.isEmpty() ? SystemLocale::get() : QLocale(name));
}

QObject *ScriptsTestHelper::createCodec(const QString &kind) {
    return m_codecs.createCodec(kind);
}

int ScriptsTestHelper::archiveRequests() const {
    return m_codecs.archiveRequests();
}
