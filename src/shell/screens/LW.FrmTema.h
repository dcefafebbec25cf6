#pragma once

#include "LW.FrmOpcao.h"

class QListWidget;

// Page "Tema Visual": the program's themes by their Portuguese names. Choosing one shows it at
// once and puts its skin into the options row; the dialog's Cancel gives the old one back.
class TLWFrmTema : public TLWFrmOpcaoPagina
{
    Q_OBJECT
public:
    TLWFrmTema(TLWFrmOpcao& dialogo, QWidget* parent);

    QListWidget* lstTema() const { return FlstTema; }
    // Chooses the theme of that Portuguese name, as a click does.
    void Escolher(const QString& descricao);
    QWidget* ControleInicial() const override;

private:
    QListWidget* FlstTema;
};
