#pragma once

#include "KV.System.Reflection.h"

// Copies properties between objects by name.
class KVObject
{
public:
    KVObject() = delete;

    // For every property of the source, the target property of the same name (case
    // ignored) receives its value converted by the target's declared type: "Boolean" (a
    // text through KVString::ToBoolean), "string" (the value as text), "Integer"/"byte"/
    // "cardinal", "Double", "TDate" (an empty date leaves the target as it was). Other
    // target types are not copied. Read-only targets and values that do not convert raise
    // EKVConvertError. The pairing of the two classes is worked out once and cached.
    static void CopyObject(const TKVReflectable& ObjSource, TKVReflectable& objTarget);
};
