#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

// QML singleton "ConstantsCpp": constant values read by the views.
class Constants : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString PasswordRecoveryUrl READ getPasswordRecoveryUrl CONSTANT)
    Q_PROPERTY(QString CguUrl READ getCguUrl CONSTANT)
    Q_PROPERTY(QString PrivatePolicyUrl READ getPrivatePolicyUrl CONSTANT)
    Q_PROPERTY(QString ContactUrl READ getContactUrl CONSTANT)
    Q_PROPERTY(QString TranslationUrl READ getTranslationUrl CONSTANT)
    Q_PROPERTY(QString DefaultFont READ getDefaultFont CONSTANT)
    Q_PROPERTY(QString DefaultLocale READ getDefaultLocale CONSTANT)
    Q_PROPERTY(int maxMosaicParticipants READ getMaxMosaicParticipants CONSTANT)
    Q_PROPERTY(QStringList reactionsList READ getReactionsList CONSTANT)
    Q_PROPERTY(QRegularExpression uriRegExp READ getUriRegExp CONSTANT)
public:
    explicit Constants(QObject *parent = nullptr);

    [[nodiscard]] static QString getPasswordRecoveryUrl() { return QString(); }
    [[nodiscard]] static QString getCguUrl() { return QString(); }
    [[nodiscard]] static QString getPrivatePolicyUrl() { return QString(); }
    [[nodiscard]] static QString getContactUrl();
    [[nodiscard]] static QString getTranslationUrl() { return QString(); }
    [[nodiscard]] static QString getDefaultFont();
    [[nodiscard]] static QString getDefaultLocale();
    [[nodiscard]] static int getMaxMosaicParticipants() { return 6; }
    // A new list on every read: red heart, thumbs up, tears of joy, open mouth, crying, angry.
    [[nodiscard]] static QStringList getReactionsList();
    // SIP or SIPS addresses that carry a lower-case ";transport=" parameter.
    [[nodiscard]] QRegularExpression getUriRegExp() const { return m_uriRegExp; }

private:
    QRegularExpression m_uriRegExp;
};
