#pragma once

#include "LW.FrmOpcao.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class TfrmOpcao;

// Page "Dados Padrão": the values a new beneficiary or movement starts with. An unknown
// municipality code is dropped when the field is left or after a search. The dependency
// relations are the ones the dialog read when it was opened.
class TFrmOpcaoDadosPadrao : public TLWFrmOpcaoPagina
{
    Q_OBJECT
public:
    TFrmOpcaoDadosPadrao(TfrmOpcao& dialogo, QWidget* parent);

    static QStringList Colunas();

    // The municipality search; the chosen code goes into the field.
    void PesquisarMunicipio();
    // Shows the municipality of the code typed; clears an unknown code.
    void ConferirMunicipio();

    QComboBox* cbSexo() const { return FcbSexo; }
    QComboBox* cbResideExterior() const { return FcbResideExterior; }
    QComboBox* cbTipoEndereco() const { return FcbTipoEndereco; }
    QComboBox* cbRelacaoDependencia() const { return FcbRelacaoDependencia; }
    QComboBox* cbCoberturaParcial() const { return FcbCoberturaParcial; }
    QComboBox* cbItensExcluidos() const { return FcbItensExcluidos; }
    QLineEdit* edtMunicipio() const { return FedtMunicipio; }
    QLineEdit* edtDescricaoMunicipio() const { return FedtDescricaoMunicipio; }
    QWidget* ControleInicial() const override;

private:
    QComboBox* FcbSexo;
    QComboBox* FcbResideExterior;
    QComboBox* FcbTipoEndereco;
    QComboBox* FcbRelacaoDependencia;
    QComboBox* FcbCoberturaParcial;
    QComboBox* FcbItensExcluidos;
    QLineEdit* FedtMunicipio;
    QToolButton* FbtnMunicipio;
    QLineEdit* FedtDescricaoMunicipio;
};
