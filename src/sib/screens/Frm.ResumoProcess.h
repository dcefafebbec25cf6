#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.Data.Field.h"
#include "KV.FrmForm.h"

class QAction;
class QTableView;
class TKVMemTableModel;

// "Resumo dos Erros": per critique code and alert type the number of critiques of the pair's
// latest run and its share, with a bold "Total" row; "Imprimir" hands the table to its report while
// one is installed.
class TfrmResumoProcess : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TfrmResumoProcess(TParTrabalho par, QWidget* parent = nullptr);
    ~TfrmResumoProcess() override;

    // The summary of that entity's (and register's) latest run on the pair, modally.
    static void Executar(QWidget* dono, const TParTrabalho& par, TEntidade entidade, TOrigemBeneficiario origem);

    TEntidade Entidade() const { return FEntidade; }
    void SetEntidade(TEntidade value) { FEntidade = value; }
    TOrigemBeneficiario OrigemBeneficiario() const { return FOrigem; }
    void SetOrigemBeneficiario(TOrigemBeneficiario value) { FOrigem = value; }

    const TKVMemTable& Tabela() const { return FTabela; }
    TKVMemTableModel* Modelo() const { return FModelo; }
    QTableView* cxGrid() const { return FcxGrid; }
    QAction* actImprimir() const { return FactImprimir; }

    void Imprimir();
    static QString Relatorio() { return QStringLiteral("TrptResumoProcess"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TParTrabalho FPar;
    TEntidade FEntidade = etMovimento;
    TOrigemBeneficiario FOrigem = obOPS;
    bool FCarregado = false;
    TKVMemTable FTabela;
    TKVMemTableModel* FModelo;
    QTableView* FcxGrid;
    QAction* FactImprimir;
};
