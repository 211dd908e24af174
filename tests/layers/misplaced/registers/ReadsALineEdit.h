// A rule that includes a widget module header.
#include <QtWidgets/QLineEdit>
