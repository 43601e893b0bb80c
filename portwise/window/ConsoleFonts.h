#pragma once
// The fixed-pitch font of the receive and send panes: one column per Latin character (so the
// receive pane's line count is exact and HEX columns line up), with a CJK face of double width
// for Chinese.

#include <QFont>

QFont ConsoleFixedFont();
