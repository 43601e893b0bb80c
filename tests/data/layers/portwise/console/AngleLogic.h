#pragma once
// Reaches up with angle brackets: found all the same.
#include <UpperWidget.h>
