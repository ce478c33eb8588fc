/*
 * Holds a fixed table of countries with their calling codes, and uses it to look up a plan, draw
 * its flag and put phone numbers in international form. The table is turned once into a list of
 * shared plan objects, which lookups by calling code then search in table order. A code that is
 * not in the table still gets a plan, so formatting works with it too.
 */
#include "vorlane/DialPlan.hpp"

#include <cctype>

namespace vorlane {

namespace {

// Holds literals and an int alone, which lets the table be constexpr; the strings are copied when
// all() builds the plans.
struct PlanData {
    const char *country, *iso, *ccc;
    int nationalLength;
    const char *internationalPrefix;
};

// Ordered by country name, except that the United States and Canada, who share calling code 1, stand in
// each other's place, as in the library, whose order is not the names' one. Positions are stored by callers,
// so only append.
constexpr PlanData kPlans[] = {
    {"Algeria", "DZ", "213", 9, "00"},
    {"Argentina", "AR", "54", 10, "00"},
    {"Australia", "AU", "61", 9, "0011"},
    {"Austria", "AT", "43", 10, "00"},
    {"Belgium", "BE", "32", 9, "00"},
    {"Brazil", "BR", "55", 11, "00"},
    {"United States", "US", "1", 10, "011"},
    {"Chile", "CL", "56", 9, "00"},
    {"China", "CN", "86", 11, "00"},
    {"Colombia", "CO", "57", 10, "00"},
    {"Czech Republic", "CZ", "420", 9, "00"},
    {"Denmark", "DK", "45", 8, "00"},
    {"Egypt", "EG", "20", 10, "00"},
    {"Finland", "FI", "358", 10, "00"},
    {"France", "FR", "33", 9, "00"},
    {"Germany", "DE", "49", 11, "00"},
    {"Greece", "GR", "30", 10, "00"},
    {"Hungary", "HU", "36", 9, "00"},
    {"India", "IN", "91", 10, "00"},
    {"Indonesia", "ID", "62", 10, "001"},
    {"Ireland", "IE", "353", 9, "00"},
    {"Israel", "IL", "972", 9, "00"},
    {"Italy", "IT", "39", 10, "00"},
    {"Japan", "JP", "81", 10, "010"},
    {"Luxembourg", "LU", "352", 9, "00"},
    {"Mexico", "MX", "52", 10, "00"},
    {"Morocco", "MA", "212", 9, "00"},
    {"Netherlands", "NL", "31", 9, "00"},
    {"New Zealand", "NZ", "64", 9, "00"},
    {"Nigeria", "NG", "234", 10, "009"},
    {"Norway", "NO", "47", 8, "00"},
    {"Poland", "PL", "48", 9, "00"},
    {"Portugal", "PT", "351", 9, "00"},
    {"Romania", "RO", "40", 9, "00"},
    {"Russia", "RU", "7", 10, "810"},
    {"Saudi Arabia", "SA", "966", 9, "00"},
    {"Senegal", "SN", "221", 9, "00"},
    {"Singapore", "SG", "65", 8, "000"},
    {"South Africa", "ZA", "27", 9, "00"},
    {"South Korea", "KR", "82", 10, "001"},
    {"Spain", "ES", "34", 9, "00"},
    {"Sweden", "SE", "46", 9, "00"},
    {"Switzerland", "CH", "41", 9, "00"},
    {"Tunisia", "TN", "216", 8, "00"},
    {"Turkey", "TR", "90", 10, "00"},
    {"Ukraine", "UA", "380", 9, "00"},
    {"United Arab Emirates", "AE", "971", 9, "00"},
    {"United Kingdom", "GB", "44", 10, "00"},
    {"Canada", "CA", "1", 10, "011"},
    {"Vietnam", "VN", "84", 9, "00"},
};

} // namespace

DialPlan::DialPlan(const std::string &country, const std::string &isoCountryCode, const std::string &callingCode,
                   int nationalNumberLength, const std::string &internationalCallPrefix)
    : m_country(country)
    , m_iso(isoCountryCode)
    , m_callingCode(callingCode)
    , m_nationalNumberLength(nationalNumberLength)
    , m_internationalCallPrefix(internationalCallPrefix) {}

// The list is built on the first call and kept for the life of the program, and initialization of
// a local static is thread-safe. Callers share the same plan objects, in the order of kPlans.
const std::list<std::shared_ptr<DialPlan>> &DialPlan::all() {
    static const std::list<std::shared_ptr<DialPlan>> plans = [] {
        std::list<std::shared_ptr<DialPlan>> list;
        for (const auto &plan : kPlans)
            list.push_back(std::make_shared<DialPlan>(plan.country, plan.iso, plan.ccc, plan.nationalLength,
                                                      plan.internationalPrefix));
        return list;
    }();
    return plans;
}

// One leading '+' is dropped, so "+33" and "33" both find France. The first match wins: "1" gives
// the United States, which stands before Canada in the table. An unknown code gives a new plan
// with that code, no country and a length of 0, so the result is not null.
std::shared_ptr<DialPlan> DialPlan::byCcc(const std::string &callingCode) {
    std::string code = callingCode;
    if (!code.empty() && code.front() == '+')
        code.erase(0, 1);
    for (const auto &plan : all())
        if (plan->m_callingCode == code)
            return plan;
    return std::make_shared<DialPlan>("", "", code, 0, "00");
}

// The flag is the two letters of the ISO code as regional indicators, which fonts join into one
// picture. For "FR", F is 5 past A and gives U+1F1EB, bytes F0 9F 87 AB; R gives U+1F1F7, bytes F0
// 9F 87 B7. A code that is not two characters long gives an empty string.
std::string DialPlan::getFlag() const {
    if (m_iso.size() != 2)
        return {};
    std::string flag;
    for (const char letter : m_iso) {
        // Regional indicator symbol U+1F1E6 + (letter - 'A'), in UTF-8.
        const unsigned cp = 0x1F1E6u + static_cast<unsigned>(std::toupper(static_cast<unsigned char>(letter)) - 'A');
        // Code points this high take four bytes in UTF-8, carrying 3, 6, 6 and 6 bits from the top
        // down.
        flag += static_cast<char>(0xF0 | (cp >> 18));
        flag += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        flag += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        flag += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return flag;
}

// Spaces, dots and other separators are lost, since digits alone are kept. With the plan of
// France, "06 12" becomes "+33612", or "0033612" with escapePlus, while "+49 30" keeps its own
// code and becomes "+4930".
std::string DialPlan::formatPhoneNumber(const std::string &number, bool escapePlus) const {
    std::string digits;
    for (const char c : number)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    // The sign is looked for in the original text, because the digits no longer hold it. Leading
    // blanks are skipped; a blank or empty number has no first character and counts as national.
    const auto first = number.find_first_not_of(" \t");
    const bool international = first != std::string::npos && number[first] == '+';
    const std::string plus = escapePlus ? "00" : "+";
    // A number already in international form keeps its own calling code.
    if (international)
        return plus + digits;
    // Removes a single leading zero, the prefix dialled inside the country, before the calling
    // code goes in front.
    if (!digits.empty() && digits.front() == '0')
        digits.erase(0, 1);
    return plus + m_callingCode + digits;
}

} // namespace vorlane
