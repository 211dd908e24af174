#include "TFVersao.h"
