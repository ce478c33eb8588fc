/*
 * Supplies the fixed values that views read as constant properties. The regular expression is
 * built once in the constructor and handed out from there, while the strings are made on each
 * read.
 */
#include "framework/qml/Constants.hpp"

Constants::Constants(QObject *parent)
    : QObject(parent)
    , m_uriRegExp(QStringLiteral("(sip|sips):[[:alnum:]]+[.]*[[[:alnum:]]+[.]*[[:alnum:]]+]*:?[0-9]*?;transport=(tls|"
                                 "tcp|udp|dtls)")) {}

QString Constants::getContactUrl() {
    return QStringLiteral("https://www.tolvar.example/contact");
}

QString Constants::getDefaultFont() {
    return QStringLiteral("Noto Sans");
}

QString Constants::getEmojiFont() {
    return QStringLiteral("Noto Color Emoji");
}

QString Constants::getDefaultLocale() {
    return QStringLiteral("en_EN");
}

QStringList Constants::getReactionsList() {
    // U+FE0F asks for the emoji form of the heart, which has a plain text form too.
    return {QStringLiteral(u"\u2764\uFE0F"),  QString::fromUcs4(U"\U0001F44D"), QString::fromUcs4(U"\U0001F602"),
            QString::fromUcs4(U"\U0001F62E"), QString::fromUcs4(U"\U0001F622"), QString::fromUcs4(U"\U0001F620")};
}
