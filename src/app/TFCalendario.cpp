#include "TFCalendario.h"
