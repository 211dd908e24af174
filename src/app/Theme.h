#pragma once

class QApplication;

namespace livrana {

// The program's blue look: Fusion with a blue palette.
void applyBlueTheme(QApplication &app);

} // namespace livrana
