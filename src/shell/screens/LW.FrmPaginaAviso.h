#pragma once

#include "KV.FrmForm.h"

class QFrame;
class QLabel;

// The notice page: an HTML text on a band in the tooltip colour across the top, with a
// 32-pixel warning picture on its left. The main window shows it in place of a page that
// cannot be used (the movement lists of a competence declared without movement).
class TLWFrmPaginaAviso : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TLWFrmPaginaAviso(QWidget* parent = nullptr);

    // The label's HTML text; the line breaks of a plain text written here are kept.
    QString aviso() const;
    void setAviso(const QString& value);

    QFrame* Faixa() const { return FFaixa; }
    QLabel* Imagem() const { return FImagem; }
    QLabel* lblAviso() const { return FAviso; }

private:
    QFrame* FFaixa;
    QLabel* FImagem;
    QLabel* FAviso;
};
