#pragma once

#include "LW.FrmOpcao.h"

class QCheckBox;
class QLineEdit;
class TfrmOpcao;

// Page "Importação": whether imported plan codes are checked, the folder the import wizards
// start in (kept in the INI file) and whether the first line of an imported file is a header.
class TfrmOpcaoImportacao : public TLWFrmOpcaoPagina
{
    Q_OBJECT
public:
    TfrmOpcaoImportacao(TfrmOpcao& dialogo, QWidget* parent);

    static QStringList Colunas();

    void EscolherPasta();

    QCheckBox* chkNaoValidarPlano() const { return FchkNaoValidarPlano; }
    QLineEdit* edtPasta() const { return FedtPasta; }
    QCheckBox* chkCabecalho() const { return FchkCabecalho; }
    QWidget* ControleInicial() const override;

private:
    QCheckBox* FchkNaoValidarPlano;
    QLineEdit* FedtPasta;
    QCheckBox* FchkCabecalho;
};
