/*
 * Describes what a person is doing as a type plus free text. There are no setters, so a
 * PresenceModel changes its activity by putting in another object.
 */
#pragma once

#include <string>

namespace vorlane {

// One activity of a presence (the RFC 4480 activities, in alphabetical order).
class PresenceActivity {
public:
    // The explicit values keep each number fixed even if lines are reordered. Renumbering to fit
    // in a new entry, such as moving Busy from 3 to 4, would change the meaning of integers
    // converted earlier.
    enum class Type {
        Appointment = 0,
        Away = 1,
        Breakfast = 2,
        Busy = 3,
        Dinner = 4,
        Holiday = 5,
        InTransit = 6,
        LookingForWork = 7,
        Lunch = 8,
        Meal = 9,
        Meeting = 10,
        OnThePhone = 11,
        Other = 12,
        Performance = 13,
        PermanentAbsence = 14,
        Playing = 15,
        Presentation = 16,
        Shopping = 17,
        Sleeping = 18,
        Spectator = 19,
        Steering = 20,
        Travel = 21,
        TV = 22,
        Unknown = 23,
        Vacation = 24,
        Working = 25,
        Worship = 26
    };

    PresenceActivity(Type type, const std::string &description)
        : m_type(type)
        , m_description(description) {}
    [[nodiscard]] Type getType() const { return m_type; }
    [[nodiscard]] std::string getDescription() const { return m_description; }
    [[nodiscard]] std::string toString() const;

private:
    Type m_type;
    std::string m_description;
};

} // namespace vorlane
