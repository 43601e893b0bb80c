#pragma once
// Why a port did not open, or was lost, in the user's words: the step that failed with what the
// system tells about it (which program holds a busy port, which group may open a node, what a
// network printer's web server and print port did). The window and portwise-cli say the same.

#include "CommonUtils.h"

#include <QString>

#include <string>

// The latest failed open of link. address and tcpPort: what a network open was given.
// Call it right after the open: a busy port's holder is looked up now.
QString WhyOpenFailed(const CommonUtils& link, const std::string& address = {}, int tcpPort = 0);

// What the system says of an errno value, in the user's language where it has one.
QString ErrnoText(int err);

// A port of that kind reported lost with err (WM_LINK_LOST's wParam; 0 a hang-up).
QString WhyLost(LinkKind kind, int err);
