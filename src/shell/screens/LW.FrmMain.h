#pragma once

#include "KV.FrmMain.h"

// The product family's main window: maximised over the whole screen from its top-left corner.
class TLWFrmMain : public TKVFrmMain
{
    Q_OBJECT
public:
    explicit TLWFrmMain(QWidget* parent = nullptr);
};
