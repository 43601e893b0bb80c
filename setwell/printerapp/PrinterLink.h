#pragma once
// The printer's status over its open device, and what the application makes of it: IPP's
// printer-state-reasons and the paper roll's printer-supply, and jobs that wait while the
// printer cannot print instead of sending into a printer that only buffers (or drops) them.

#include "EscPosStatus.h"

#include <pappl/pappl.h>

// Asks the real-time status and reads the answers (the device's read waits a bounded time).
// answered is false when the printer did not answer: no back channel, or gone.
EscPosStatus AskStatus(pappl_device_t* device);

// printer-state-reasons (media-empty, media-low, door-open, offline, other) and the paper
// roll supply as the status says. No answer changes nothing.
void ShowStatus(pappl_printer_t* printer, const EscPosStatus& status);
// The roll before the printer was asked.
void ShowRollUnknown(pappl_printer_t* printer);
// The device cannot be opened: the printer is offline.
void ShowUnreachable(pappl_printer_t* printer);

// Before or during a job: asks the printer and, while it cannot print, shows why and waits,
// asking again every second. False when the job was cancelled or the application stops.
bool WaitUntilReady(pappl_job_t* job, pappl_device_t* device);
