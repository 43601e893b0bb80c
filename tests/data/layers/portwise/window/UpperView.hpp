#pragma once
// A widget header with a C++-only suffix.
