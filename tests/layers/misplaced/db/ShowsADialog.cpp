// A core file that reaches for a widget and the message box: the layer check must refuse it.
#include "screens/MessageService.h"

#include <QDialog>
