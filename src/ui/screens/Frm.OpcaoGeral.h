#pragma once

#include "LW.FrmOpcao.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// Page "Geral": where the generated files go, the IN 55 check, the outside sending program,
// and the two switches of the conference file.
class TFrmOpcaoGeral : public TLWFrmOpcaoPagina
{
    Q_OBJECT
public:
    TFrmOpcaoGeral(TLWFrmOpcao& dialogo, QWidget* parent);

    static QStringList Colunas();

    // The folder button: the chosen folder goes into the field.
    void EscolherPasta();
    // The program button: only an executable file is taken.
    void EscolherExecutavel();

    QLineEdit* edtPastaXML() const { return FedtPastaXML; }
    QComboBox* cbIN55() const { return FcbIN55; }
    QLineEdit* edtExecutavel() const { return FedtExecutavel; }
    QCheckBox* chkPermiteAlterar() const { return FchkPermiteAlterar; }
    QCheckBox* chkVerificarBaseANS() const { return FchkVerificarBaseANS; }
    QWidget* ControleInicial() const override;

private:
    QLineEdit* FedtPastaXML;
    QComboBox* FcbIN55;
    QLineEdit* FedtExecutavel;
    QCheckBox* FchkPermiteAlterar;
    QCheckBox* FchkVerificarBaseANS;
};
