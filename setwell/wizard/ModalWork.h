#pragma once
// Waits for work on another thread while the window keeps painting and takes no input: a
// local event loop that lets timers, painting and layout through and drops every mouse, key,
// wheel, touch and close event of the whole application meanwhile, so clicks made while it
// waits have no effect.

#include <functional>

// Returns once finished() says so (it is asked every few milliseconds on this thread).
void WaitDiscardingInput(const std::function<bool()>& finished);
