#pragma once

#include "KV.FrmDialogWH.h"
#include "LW.SelOperadoraCompetencia.h"

#include <functional>

class QAction;
class QComboBox;
class QDialog;
class QPushButton;
class QRadioButton;
class QTableWidget;

// Makes the window of a new operator and competence; its exec() returns Accepted when a row was
// stored.
using TLWFormFactory = std::function<QDialog*(QWidget* parent)>;

// "Selecionar Operadora e Competência": the working pair is chosen from the list of table
// Operadora, a new pair is created through FFrmNovo and a pair can be deleted.
class TLWFrmSelOperadoraCompetencia : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TLWFrmSelOperadoraCompetencia(QWidget* parent = nullptr);

    TLWFormFactory FFrmNovo;
    bool ExcluiuAtual() const { return FExcluiuAtual; }
    const TLWSelOperadoraCompetencia& Regras() const { return FRegras; }

    QTableWidget* cxGridSelecionarTrimestre() const { return FGrid; }
    QComboBox* cbxOperadora() const { return FcbxOperadora; }
    QComboBox* cbxTrimestre() const { return FcbxTrimestre; }
    QRadioButton* rbUltimos4() const { return FrbUltimos4; }
    QRadioButton* rbUltimos8() const { return FrbUltimos8; }
    QRadioButton* rbTodos() const { return FrbTodos; }
    QRadioButton* rbEspecificar() const { return FrbEspecificar; }
    QPushButton* btnNovo() const { return FbtnNovo; }
    QPushButton* btnDelete() const { return FbtnDelete; }

public slots:
    void alSelecionarExecute();
    void alExcluirExecute();
    void btnNovoClick();
    void btnOKClick() override;
    void AplicarFiltro();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void Recarregar(bool focusFirst);
    int CurrentRow() const;
    void AtualizarHabilitacao();
    TLWPeriodoFiltro Periodo() const;

    TLWSelOperadoraCompetencia FRegras;
    bool FExcluiuAtual = false;
    bool FShownOnce = false;
    QList<int> FShown;
    QTableWidget* FGrid;
    QComboBox* FcbxOperadora;
    QComboBox* FcbxTrimestre;
    QRadioButton* FrbUltimos4;
    QRadioButton* FrbUltimos8;
    QRadioButton* FrbTodos;
    QRadioButton* FrbEspecificar;
    QPushButton* FbtnNovo;
    QPushButton* FbtnDelete;
    QAction* FalSelecionar;
    QAction* FalExcluir;
};
