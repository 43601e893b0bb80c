#pragma once
// The console's choices to and from Portwise.ini (SettingsFile.h): which control each line and
// value goes into, what a file that lacks them leaves at its default, and what is written when
// the window closes (the console's own serial settings, also while a cycle page edits its rows
// with the combos). A file that cannot be written is said so in a message.

class ConsoleCore;

class ConsoleSettings {
public:
    static void Load(ConsoleCore& core);
    static void Save(ConsoleCore& core);
};
