#pragma once

#include "KV.Data.Field.h"
#include "KV.FrmForm.h"

class QLabel;
class QStatusBar;
class QTableView;
class TKVBandedHeader;
class TKVMemTableModel;

// The field-obligation matrix of the regulator's normative instruction 55, for reading: one
// row per critique field, the level of each movement kind for a holder and for dependants over
// and under 18, under a two-row header. The page of the navigation entry "Normativa
// 55/2014/DIDES"; it reads the catalogue once, when first shown.
class TFrmTabelaRestricaoCampos : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TFrmTabelaRestricaoCampos(QWidget* parent = nullptr);
    ~TFrmTabelaRestricaoCampos() override;

    const TKVMemTable& Tabela() const { return FTabela; }
    TKVMemTableModel* Modelo() const { return FModelo; }
    QTableView* cxGrid() const { return FcxGrid; }
    TKVBandedHeader* Cabecalho() const { return FCabecalho; }
    QLabel* lblTitulo() const { return FlblTitulo; }
    QStatusBar* StatusBar() const { return FStatusBar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Preencher();

    TKVMemTable FTabela;
    bool FPreenchido = false;
    QLabel* FlblTitulo;
    QTableView* FcxGrid;
    TKVBandedHeader* FCabecalho;
    TKVMemTableModel* FModelo;
    QStatusBar* FStatusBar;
};
