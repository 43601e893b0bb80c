#pragma once
// The application's texts for the web interface and IPP clients (printer-strings-uri), in
// Apple .strings form as PAPPL reads them: English, and Chinese. The receipt options' names
// and choices say what the PPD driver's say.

#include <pappl/pappl.h>

// Registers the texts with PAPPL (/en.strings, /zh.strings).
void AddReceiptTexts(pappl_system_t* system);
