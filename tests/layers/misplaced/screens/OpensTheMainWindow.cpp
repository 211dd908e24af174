// A screen that includes the program itself.
#include "app/TFPrincipal.h"
