#pragma once

#include <list>
#include <memory>
#include <string>

namespace vorlane {

// Numbering plan of one country.
class DialPlan {
public:
    DialPlan(const std::string &country, const std::string &isoCountryCode, const std::string &callingCode,
             int nationalNumberLength, const std::string &internationalCallPrefix);

    // Every known plan, the same objects in the same order on every call.
    static const std::list<std::shared_ptr<DialPlan>> &all();
    // The first plan with that calling code; a generic plan with that code when none matches.
    static std::shared_ptr<DialPlan> byCcc(const std::string &callingCode);

    [[nodiscard]] std::string getFlag() const;
    [[nodiscard]] std::string getCountry() const { return m_country; }
    [[nodiscard]] std::string getIsoCountryCode() const { return m_iso; }
    [[nodiscard]] std::string getCountryCallingCode() const { return m_callingCode; }
    [[nodiscard]] int getNationalNumberLength() const { return m_nationalNumberLength; }
    [[nodiscard]] std::string getInternationalCallPrefix() const { return m_internationalCallPrefix; }
    [[nodiscard]] bool isGeneric() const { return m_country.empty(); }

    // "+<code><digits>" without a leading national 0; "00" instead of "+" when escapePlus.
    [[nodiscard]] std::string formatPhoneNumber(const std::string &number, bool escapePlus) const;

private:
    std::string m_country, m_iso, m_callingCode;
    int m_nationalNumberLength = 0;
    std::string m_internationalCallPrefix;
};

} // namespace vorlane
