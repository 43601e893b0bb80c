#pragma once
// The numbers of the wizard window's radio buttons. The series table keys its rows by them, the
// wizard's flow takes clicks by them and the window gives them to its button groups.

namespace ControlId {
enum : int {
    // The model page's series.
    Series80 = 1030, // 80 mm thermal
    Series76 = 1031, // 76 mm dot matrix, in two paper widths
    Series58 = 1032, // 58 mm thermal
    // The 76 mm series' paper.
    Paper76 = 1005,
    Paper57 = 1006,
};
} // namespace ControlId
