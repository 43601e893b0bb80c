#pragma once
// The interval field ("T=", milliseconds) takes digits only, and no number larger than the
// interval can hold: a key that would make one is refused, so the field always shows the
// number that is used.

#include <QValidator>

class IntervalValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
