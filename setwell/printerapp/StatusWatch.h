#pragma once
// Asks each idle printer for its status every few seconds, so that printer-state-reasons and
// the paper roll are current before anyone prints (a phone shows "paper empty" before it
// sends). One thread per printer, started when the printer is created (or loaded) and joined
// when PAPPL deletes it; jobs ask for themselves while they print.

#include <pappl/pappl.h>

// PAPPL's printer creation callback.
void StartStatusWatch(pappl_printer_t* printer, void* data);
// The driver's delete callback: stops and joins the printer's watch.
void StopStatusWatch(pappl_printer_t* printer, pappl_pr_driver_data_t* data);
