#include "TFSobre.h"
