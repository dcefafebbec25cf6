#pragma once

#include "KV.Patterns.h"

// An observer that asks to stop from the first notification on.
class TCancelaSempre : public IObserver
{
public:
    void Update(TSubject*) override {}
    bool UserCanceled() const override { return true; }
};
