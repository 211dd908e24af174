#include "PasswordChange.h"
