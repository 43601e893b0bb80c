/*
 * Any non-digit, or digits that ConsoleSender::IntervalOf rejects, is Invalid; Intermediate is
 * never returned.
 */
#include "IntervalValidator.h"

#include "ConsoleSender.h"

QValidator::State IntervalValidator::validate(QString& input, int&) const {
    for (QChar c : input)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    return ConsoleSender::IntervalOf(input) ? Acceptable : Invalid;
}
