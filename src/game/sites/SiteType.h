#pragma once

// The site kinds are numbered with the other record kinds, since the configuration records and
// the save keys name them first.
#include "game/config/ConfigEnums.h"
