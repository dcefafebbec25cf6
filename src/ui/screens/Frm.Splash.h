#pragma once

#include "KV.FrmSplash.h"

// The application's splash window with its picture.
class TfrmSplash : public TKVfrmSplash
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
};
