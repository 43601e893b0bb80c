#pragma once
// Qt works in UTF-8 only. Where the environment gives no UTF-8 locale (LANG=C or nothing, as
// cron, CI and service units often do), Qt picks one itself and says so in four lines on
// stderr of every program, which scripts reading our stderr would take for a message of ours.

// Makes the character type UTF-8 before the application object exists, silently: the user's
// language with UTF-8 ("de_DE.ISO-8859-1" -> "de_DE.UTF-8") when that is installed, else
// C.UTF-8. Only the character type changes: messages, numbers and dates stay as the user set
// them. The environment is changed to match, so Qt (and what the program starts) finds the
// same. Call it first thing in main.
void ChooseUtf8Locale();
