#pragma once
// setwell-cli doctor: examines the receipt queues, says each finding (or, with --json, writes
// them for scripts), and with --fix mends what the print system can.

#include "PrintSystem.h"

#include <QStringList>
#include <QTextStream>

struct DoctorRequest {
    QStringList queues; // none: every receipt queue
    bool fix = false;
    bool json = false;
};

// Exit status: 0 when nothing was found (with fix: when all found was mended), 1 otherwise.
int RunDoctor(const DoctorRequest& request, PrintSystem& system, QTextStream& out);
