#pragma once
// The installation's progress bar: range 0 to 120 in steps of 2, so 60 steps fill it; a step
// past the end starts it again from the beginning, until the result arrives.

class ProgressBarModel {
public:
    static constexpr int kMinimum = 0;
    static constexpr int kMaximum = 120;
    static constexpr int kStep = 2;

    void Reset() { position_ = kMinimum; }
    void Step() {
        position_ += kStep;
        if (position_ > kMaximum)
            position_ = kMinimum + (position_ - kMaximum);
    }
    void Fill() { position_ = kMaximum; }
    int Position() const { return position_; }

private:
    int position_ = kMinimum;
};
