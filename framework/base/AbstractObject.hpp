/*
 * Lets log lines carry the name of the class that writes them. The macro implements nameOfClass()
 * from its argument, and logFormat() builds the prefix from that name at run time. The macro's
 * staticLogFormat() gives the same text where there is no object. Because the macro ends with a
 * private label, the members after it are private until the class states another access.
 */
#pragma once

#include <QString>

// Mix-in that gives a class its name and its log prefix "[Name]: %1".
class AbstractObject {
public:
    virtual ~AbstractObject() = default;
    // Pure virtual, so a class stays abstract until it uses the macro or overrides this itself.
    [[nodiscard]] virtual QString nameOfClass() const = 0;
    [[nodiscard]] virtual QString logFormat() const;
};

// Declares nameOfClass() for a class; its log lines use log().arg(...).
#define TOLVAR_ABSTRACT_OBJECT(Name)                                                                                   \
public:                                                                                                                \
    [[nodiscard]] QString nameOfClass() const override {                                                               \
        return QStringLiteral(#Name);                                                                                  \
    }                                                                                                                  \
    [[nodiscard]] static QString staticLogFormat() {                                                                   \
        return QStringLiteral("[" #Name "]: %1");                                                                      \
    }                                                                                                                  \
                                                                                                                       \
private:
