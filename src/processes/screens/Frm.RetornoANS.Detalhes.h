#pragma once

#include "Frm.RelatoriosRpx.h"
#include "KV.Data.Field.h"
#include "KV.FrmForm.h"
#include "RetornoANS.h"

#include <QHash>
#include <QList>
#include <memory>
#include <type_traits>

class QAction;
class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QTableView;
class QToolBar;
class QVBoxLayout;
class TKVMemTableModel;
class TKVTabelaModel;

// The frame of the three detail lists of a return: a toolbar with "Localizar", "Imprimir" and
// "Fechar", a list and its total. The caption names the protocol. A list is of one protocol of
// one pair, given when it is made (it is opened only from its return's window).
class TfrmRetornoANSDetalhe : public TKVfrmForm
{
    Q_OBJECT
public:
    TfrmRetornoANSDetalhe(const QString& titulo, TfrmRelatoriosRpx::TSecao secao, TParTrabalho par,
                          QString protocolo, QWidget* parent);

    // The list of kind T (one of the three below) of that protocol of the pair, modally.
    template <class T>
    static void Executar(QWidget* dono, const TParTrabalho& par, const QString& protocolo)
    {
        static_assert(std::is_base_of_v<TfrmRetornoANSDetalhe, T>);
        auto* lista = new T(par, protocolo, dono);
        lista->exec();
    }

    const QString& Protocolo() const { return FProtocolo; }
    const TParTrabalho& Par() const { return FPar; }
    // Reads the protocol's rows (done when first shown).
    void Carregar();

    QTableView* Grade() const { return FGrade; }
    QLabel* lblTotal() const { return FlblTotal; }
    QAction* actLocalizar() const { return FactLocalizar; }
    QAction* actImprimir() const { return FactImprimir; }
    QAction* actFechar() const { return FactFechar; }

protected:
    // Fills the list; the number of rows.
    virtual int Ler() = 0;
    void showEvent(QShowEvent* event) override;
    QVBoxLayout* Corpo() const { return FCorpo; }

private:
    QString FTitulo;
    TfrmRelatoriosRpx::TSecao FSecao;
    const TParTrabalho FPar;
    const QString FProtocolo;
    bool FCarregado = false;
    QTableView* FGrade = nullptr;
    QLabel* FlblTotal = nullptr;
    QAction* FactLocalizar = nullptr;
    QAction* FactImprimir = nullptr;
    QAction* FactFechar = nullptr;
    QVBoxLayout* FCorpo = nullptr;
};

// "Incluídos": the records the regulator included, with their CCO codes.
class TfrmRetornoANSIncluidos : public TfrmRetornoANSDetalhe
{
    Q_OBJECT
public:
    TfrmRetornoANSIncluidos(TParTrabalho par, QString protocolo, QWidget* parent = nullptr);
    TKVTabelaModel* Modelo() const { return FModelo; }

protected:
    int Ler() override;

private:
    TKVTabelaModel* FModelo;
};

// "Rejeitados": the records the regulator rejected, and the errors of the focused one.
class TfrmRetornoANSRejeitado : public TfrmRetornoANSDetalhe
{
    Q_OBJECT
public:
    TfrmRetornoANSRejeitado(TParTrabalho par, QString protocolo, QWidget* parent = nullptr);
    ~TfrmRetornoANSRejeitado() override;
    TKVTabelaModel* Modelo() const { return FModelo; }
    TKVMemTableModel* ModeloErros() const { return FModeloErros; }
    QLineEdit* edtCodigoErro() const { return FedtCodigoErro; }
    QLineEdit* edtConteudo() const { return FedtConteudo; }
    QPlainTextEdit* mmErro() const { return FmmErro; }

protected:
    int Ler() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void RegistroMudou();
    void ErroMudou();

    TKVTabelaModel* FModelo;
    TKVMemTable FErros;
    TKVMemTableModel* FModeloErros;
    QTableView* FgrdErros;
    QLineEdit* FedtCodigoErro;
    QLineEdit* FedtConteudo;
    QPlainTextEdit* FmmErro;
    // The protocol's errors by rejected record, read once.
    QHash<int, QList<TErroRejeitadoRPX>> FErrosPorID;
};

// "Resumo de Erros": each error code with its occurrences and their share, and the totals.
class TfrmRetornoANSErro : public TfrmRetornoANSDetalhe
{
    Q_OBJECT
public:
    TfrmRetornoANSErro(TParTrabalho par, QString protocolo, QWidget* parent = nullptr);
    TKVMemTableModel* Modelo() const { return FModelo; }
    QLabel* lblSomaQuantidade() const { return FlblSomaQuantidade; }
    QLabel* lblSomaPercentual() const { return FlblSomaPercentual; }

protected:
    int Ler() override;

private:
    TKVMemTable FTabela;
    TKVMemTableModel* FModelo;
    int FTotalErro = 0;
    QLabel* FlblSomaQuantidade;
    QLabel* FlblSomaPercentual;
};
