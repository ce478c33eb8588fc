/*
 * Carries the details of a dial plan to QML as constant properties, with two getters for the C++
 * code that filters, sorts and searches.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
// Declared only: the header uses it behind a shared pointer, so users of this class need not
// include the library.
class DialPlan;
} // namespace vorlane

// The numbering plan of one country, for the prefix picker.
class PhoneNumber : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(PhoneNumber)
    Q_PROPERTY(QString flag MEMBER m_flag CONSTANT)
    Q_PROPERTY(int nationalNumberLength MEMBER m_nationalNumberLength CONSTANT)
    Q_PROPERTY(QString countryCallingCode MEMBER m_countryCallingCode CONSTANT)
    Q_PROPERTY(QString isoCountryCode MEMBER m_isoCountryCode CONSTANT)
    Q_PROPERTY(QString internationalCallPrefix MEMBER m_internationalCallPrefix CONSTANT)
    Q_PROPERTY(QString country MEMBER m_country CONSTANT)

public:
    // Library thread; the object is moved to the application's thread.
    [[nodiscard]] static QSharedPointer<PhoneNumber> create(const std::shared_ptr<vorlane::DialPlan> &dialPlan);
    // Library thread as well; accepts null, which leaves the defaults below.
    explicit PhoneNumber(const std::shared_ptr<vorlane::DialPlan> &dialPlan);
    ~PhoneNumber() override;

    [[nodiscard]] QString getCountry() const { return m_country; }
    [[nodiscard]] QString getCountryCallingCode() const { return m_countryCallingCode; }

private:
    // Written in the constructor alone, which is what allows CONSTANT properties without change
    // signals.
    QString m_flag;
    int m_nationalNumberLength = 0;
    QString m_countryCallingCode;
    QString m_isoCountryCode;
    QString m_internationalCallPrefix;
    QString m_country;
};
