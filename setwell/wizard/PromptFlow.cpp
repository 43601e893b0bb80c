/*
 * Moves the earlier-installation prompt through its states: Open resets to Opened, StartDeleting
 * enters Deleting, DeletingFinished ends in Deleted or Failed, and Install and Cancel record an
 * answer only when their button is enabled in the current state.
 */
#include "PromptFlow.h"

#include "SetwellTexts.h"

void PromptFlow::Open(int count, const QString& seriesName) {
    state_ = State::Opened;
    seriesName_ = seriesName;
    text_ = SetwellTexts::EarlierInstallations(count, seriesName);
    details_.clear();
}

// From Failed this starts a second deletion, so a failed removal can be tried again.
bool PromptFlow::StartDeleting() {
    if (!DeleteEnabled())
        return false;
    state_ = State::Deleting;
    text_ = SetwellTexts::Deleting(seriesName_);
    details_.clear();
    return true;
}

void PromptFlow::DeletingFinished(const RemovalResult& result) {
    // A finish that arrives outside Deleting, for example after a new Open, changes nothing.
    if (state_ != State::Deleting)
        return;
    state_ = result.ok ? State::Deleted : State::Failed;
    text_ = result.ok ? SetwellTexts::Deleted(seriesName_) : SetwellTexts::DeleteFailed();
    QStringList reasons = result.messages;
    if (result.refused)
        reasons << SetwellTexts::NoInstallRights();
    details_ = result.ok ? QString() : SetwellTexts::WhyDeleteFailed(reasons);
}

bool PromptFlow::Install() {
    if (!InstallEnabled())
        return false;
    result_ = kInstall;
    return true;
}

bool PromptFlow::Cancel() {
    if (!CancelEnabled())
        return false;
    result_ = kCancel;
    return true;
}
