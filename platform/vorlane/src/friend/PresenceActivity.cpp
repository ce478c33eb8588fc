/*
 * Turns an activity into text: a fixed lower-case name picked by the numeric value of its type,
 * followed by the free description when there is one. The bare names also serve as XML element
 * names in presence documents, so changing one changes what is written there and what is
 * recognised on reading.
 */
#include "vorlane/PresenceActivity.hpp"

#include <array>

namespace vorlane {

std::string PresenceActivity::toString() const {
    static constexpr std::array<const char *, 27> kNames = {"appointment",
                                                            "away",
                                                            "breakfast",
                                                            "busy",
                                                            "dinner",
                                                            "holiday",
                                                            "in-transit",
                                                            "looking-for-work",
                                                            "lunch",
                                                            "meal",
                                                            "meeting",
                                                            "on-the-phone",
                                                            "other",
                                                            "performance",
                                                            "permanent-absence",
                                                            "playing",
                                                            "presentation",
                                                            "shopping",
                                                            "sleeping",
                                                            "spectator",
                                                            "steering",
                                                            "travel",
                                                            "tv",
                                                            "unknown",
                                                            "vacation",
                                                            "working",
                                                            "worship"};
    // The enum value is the array index, so the table has to keep the order of
    // PresenceActivity::Type. The conversion to size_t makes a negative value huge, so the single
    // bound check catches values on both sides of the range and yields "unknown".
    const auto index = static_cast<size_t>(m_type);
    const std::string name = index < kNames.size() ? kNames[index] : "unknown";
    // Index 3 gives "busy"; with the description "in a call" it gives "busy: in a call".
    return m_description.empty() ? name : name + ": " + m_description;
}

} // namespace vorlane
