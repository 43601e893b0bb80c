#pragma once
// Waiting on the window's thread without freezing the window: a local event loop that keeps
// painting, timers and queued calls going and drops whatever the user does meanwhile (pointer,
// keys, wheel, touch, shortcuts, close requests), in every window of the program. Clicks made
// while it waits have no effect, and nothing waits for the user.
//
// Window thread only. Calls may nest.

#include <functional>

// Returns once done() holds; it is asked after each wake-up, at least every 20 ms.
void WaitWithoutInput(const std::function<bool()>& done);

// Runs call on a thread of its own and waits for it as above. The call must not touch
// widgets; what it shares with the window thread is for it alone until it returns.
void RunWithoutInput(const std::function<void()>& call);
