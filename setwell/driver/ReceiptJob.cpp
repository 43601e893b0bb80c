/*
 * Writes the ESC/POS commands around a job: Begin first, EndPage for each page, EndCopy for each
 * copy, Finish last. uncut_ records printing since the last cut or feed, so blank pages and copies
 * add neither.
 */
#include "ReceiptJob.h"

#include "EscPosWriter.h"

void ReceiptJob::Kick() {
    EscPos::DrawerKick(out_.Buffer(), settings_.drawerPin, settings_.drawerPulseMs,
                       settings_.drawerPulseMs);
}

void ReceiptJob::Begin() {
    EscPos::Initialize(out_.Buffer());
    if (settings_.drawer == DrawerWhen::Before)
        Kick();
}

void ReceiptJob::EndPage(bool printed) {
    uncut_ = uncut_ || printed;
    // A cut after each page clears uncut_, so the EndCopy that follows adds nothing.
    if (settings_.cutWhen == CutWhen::Page && uncut_) {
        EscPos::Cut(out_.Buffer(), settings_.fullCut,
                    settings_.FeedUnitsForMm(settings_.cutFeedMm));
        uncut_ = false;
    }
}

void ReceiptJob::EndCopy() {
    if (uncut_) {
        // Without a cutter command, the feed covers cutterMm plus cutFeedMm.
        if (settings_.cutWhen == CutWhen::None)
            EscPos::Feed(out_.Buffer(),
                         settings_.FeedUnitsForMm(settings_.head.cutterMm + settings_.cutFeedMm));
        else
            EscPos::Cut(out_.Buffer(), settings_.fullCut,
                        settings_.FeedUnitsForMm(settings_.cutFeedMm));
        uncut_ = false;
    }
}

void ReceiptJob::Finish() {
    // Finish ends the last copy through EndCopy, so a copy already ended gets no second cut.
    EndCopy();
    if (settings_.drawer == DrawerWhen::After)
        Kick();
}
