#pragma once

class QApplication;

namespace livrana::app {

// The program speaks Brazilian Portuguese everywhere: the toolkit's own texts
// (file dialogs, standard buttons, context menus) from its translations, the
// pt_BR locale for dates and numbers (month and day names, the week starting
// on Sunday). Returns whether the toolkit's translations were found.
bool usePortuguese(QApplication &app);

} // namespace livrana::app
