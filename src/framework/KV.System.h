#pragma once

// The value helpers under one include: KVString, KVNumeric, KVBoolean, KVDate, KVTime,
// KVArray, and their types and errors.
#include "KV.System.Arrays.h"
#include "KV.System.Boolean.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.System.Strings.h"
#include "KV.System.Time.h"
#include "KV.System.Types.h"
