#pragma once

// The transition base lives with its families.
#include "effects/transitions/ExchangeEffect.h"
