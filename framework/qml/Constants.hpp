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
    // The maker's website, the domain shown for it, its support address and the licence text.
    Q_PROPERTY(QString WebsiteUrl READ getWebsiteUrl CONSTANT)
    Q_PROPERTY(QString WebsiteDomain READ getWebsiteDomain CONSTANT)
    Q_PROPERTY(QString SupportUrl READ getSupportUrl CONSTANT)
    Q_PROPERTY(QString LicenceUrl READ getLicenceUrl CONSTANT)
    // The product's name, its maker, its licence and the years of its copyright.
    Q_PROPERTY(QString ApplicationName READ getApplicationName CONSTANT)
    Q_PROPERTY(QString ApplicationVendor READ getApplicationVendor CONSTANT)
    Q_PROPERTY(QString ApplicationLicence READ getApplicationLicence CONSTANT)
    Q_PROPERTY(QString CopyrightRangeDate READ getCopyrightRangeDate CONSTANT)
    Q_PROPERTY(QString DefaultFont READ getDefaultFont CONSTANT)
    Q_PROPERTY(QString DefaultLocale READ getDefaultLocale CONSTANT)
    Q_PROPERTY(int maxMosaicParticipants READ getMaxMosaicParticipants CONSTANT)
    Q_PROPERTY(QStringList reactionsList READ getReactionsList CONSTANT)
    Q_PROPERTY(QRegularExpression uriRegExp READ getUriRegExp CONSTANT)
public:
    explicit Constants(QObject *parent = nullptr);

    [[nodiscard]] static QString getPasswordRecoveryUrl() { return QString(); }
    [[nodiscard]] static QString getCguUrl() { return QStringLiteral("https://www.zarnith.example/terms"); }
    [[nodiscard]] static QString getPrivatePolicyUrl() { return QString(); }
    [[nodiscard]] static QString getContactUrl();
    [[nodiscard]] static QString getTranslationUrl() { return QString(); }
    [[nodiscard]] static QString getWebsiteUrl() { return QStringLiteral("https://www.zarnith.example"); }
    [[nodiscard]] static QString getWebsiteDomain() { return QStringLiteral("zarnith.example"); }
    [[nodiscard]] static QString getSupportUrl() { return QStringLiteral("mailto:support@zarnith.example"); }
    [[nodiscard]] static QString getLicenceUrl() { return QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html"); }
    [[nodiscard]] static QString getApplicationName() { return QStringLiteral("Zarnith"); }
    [[nodiscard]] static QString getApplicationVendor() { return QStringLiteral("Tolvar"); }
    [[nodiscard]] static QString getApplicationLicence() { return QStringLiteral("GPLv3"); }
    [[nodiscard]] static QString getCopyrightRangeDate() { return QStringLiteral("2024-2026"); }
    [[nodiscard]] static QString getDefaultFont();
    // The colour emoji font that draws the emoji the default font lacks.
    [[nodiscard]] static QString getEmojiFont();
    [[nodiscard]] static QString getDefaultLocale();
    [[nodiscard]] static int getMaxMosaicParticipants() { return 6; }
    // A new list on every read: red heart, thumbs up, tears of joy, open mouth, crying, angry.
    [[nodiscard]] static QStringList getReactionsList();
    // SIP or SIPS addresses that carry a lower-case ";transport=" parameter.
    [[nodiscard]] QRegularExpression getUriRegExp() const { return m_uriRegExp; }

private:
    QRegularExpression m_uriRegExp;
};
