// A .cc source that reaches up.
#include "UpperView.hpp"
