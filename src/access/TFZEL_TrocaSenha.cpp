#include "TFZEL_TrocaSenha.h"
