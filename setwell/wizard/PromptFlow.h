#pragma once
// The earlier-installation prompt without widgets: its state (opened, deleting, deleted,
// failed), its text, which of Delete, Install and Cancel may be pressed, and its answer.

#include "DeleteThread.h"

#include <QString>

class PromptFlow {
public:
    enum class State { Opened, Deleting, Deleted, Failed };
    // PromptResult values.
    static constexpr int kNoAnswer = 0;
    static constexpr int kInstall = 1;
    static constexpr int kCancel = 2;

    // A new showing for count earlier installations of seriesName: all three buttons enabled.
    void Open(int count, const QString& seriesName);

    // Delete pressed: false when it may not be now.
    bool StartDeleting();
    void DeletingFinished(const RemovalResult& result);

    // Install and Cancel; closing the prompt any other way (Escape, the window's close button)
    // is Cancel. False when the button may not be pressed now.
    bool Install();
    bool Cancel();
    bool Close() { return Cancel(); }

    State CurrentState() const { return state_; }
    const QString& SeriesName() const { return seriesName_; }
    // The prompt text in the product's long-standing wording ("\r\n" line breaks included).
    const QString& Text() const { return text_; }
    // Why a deletion failed, one reason a line; empty otherwise.
    const QString& Details() const { return details_; }
    bool DeleteEnabled() const { return state_ == State::Opened || state_ == State::Failed; }
    bool InstallEnabled() const { return state_ == State::Opened || state_ == State::Deleted; }
    bool CancelEnabled() const { return state_ != State::Deleting; }
    // Kept from one showing to the next, as the wizard reads it after the prompt closed.
    int Result() const { return result_; }

private:
    State state_ = State::Opened;
    QString seriesName_;
    QString text_;
    QString details_;
    int result_ = kNoAnswer;
};
