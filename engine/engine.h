// The keyed file engine as callers use it: start-up, the success flag, data
// files, indexes and the fatal-error stop. Include this one header.
#pragma once

#include "engine/counted_string.h"
#include "engine/data_file.h"
#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
