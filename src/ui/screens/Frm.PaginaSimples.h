#pragma once

#include "KV.FrmForm.h"

class QLabel;

// A page of the content panel with a title and one line of text: the start page and the
// pages whose screens are not part of this build.
class TfrmPaginaSimples : public TKVfrmForm
{
    Q_OBJECT
public:
    TfrmPaginaSimples(const QString& titulo, const QString& texto, QWidget* parent = nullptr);

    QLabel* lblTitulo() const { return FTitulo; }
    QLabel* lblTexto() const { return FTexto; }

private:
    QLabel* FTitulo;
    QLabel* FTexto;
};
