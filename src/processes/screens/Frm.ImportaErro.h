#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.Data.Field.h"
#include "KV.FrmDialogWH.h"
#include "KV.Tarefa.h"
#include "SIB.Types.h"

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QTableView;
class TKVListaContinua;
class TKVMemTableModel;
class TKVTabelaModel;

// "Erros de Importação": the lines the latest import rejected (read a part at a time, without
// their text), the text of the focused line as read from the file and its critiques, with the
// totals of lines, errors and warnings. A beneficiary import has no "Procedimento"; an SBX import
// has no line numbers and no line text. The printout's header is the pair's.
class TfrmImportaErro : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    TfrmImportaErro(TParTrabalho par, TEntidade entidade, TTipoImportacao tipo, QWidget* parent = nullptr);
    ~TfrmImportaErro() override;

    // The rejected lines of the pair's latest import of that entity and file kind, modally.
    static void Executar(QWidget* dono, const TParTrabalho& par, TEntidade entidade, TTipoImportacao tipo);

    TEntidade Entidade() const { return FEntidade; }
    void SetEntidade(TEntidade value) { FEntidade = value; }
    TTipoImportacao TipoImportacao() const { return FTipoImportacao; }
    void SetTipoImportacao(TTipoImportacao value) { FTipoImportacao = value; }

    // "Imprimir": the report of the rejected lines; an empty list only says there is nothing.
    void Imprimir();

    QTableView* grdLinhas() const { return FgrdLinhas; }
    TKVTabelaModel* ModeloLinhas() const { return FModeloLinhas; }
    QTableView* grdCriticas() const { return FgrdCriticas; }
    TKVMemTableModel* ModeloCriticas() const { return FModeloCriticas; }
    const TKVMemTable& Criticas() const { return FCriticas; }
    QPlainTextEdit* mmConteudo() const { return FmmConteudo; }
    QWidget* pnConteudo() const { return FpnConteudo; }
    QLabel* lblTotalLinhas() const { return FlblTotalLinhas; }
    QLabel* lblTotalErros() const { return FlblTotalErros; }
    QLabel* lblTotalAvisos() const { return FlblTotalAvisos; }
    QLabel* lblErros() const { return FlblErros; }
    QLabel* lblAvisos() const { return FlblAvisos; }
    QAction* actImprimir() const { return FactImprimir; }
    QAction* actFechar() const { return FactFechar; }

    static QString Relatorio() { return QStringLiteral("TrptErroImportacao"); }

    // The text of the wait while the window reads what it opens with.
    static QString TextoCarregando() { return QStringLiteral("Carregando as linhas rejeitadas"); }
    // What the job that reads what the window opens with runs first, on its thread (empty:
    // nothing): a test holds the reads there.
    using TAntesDeCarregar = std::function<void(TKVTarefa::TExecucao& execucao)>;
    static void SetAntesDeCarregar(TAntesDeCarregar antes);

    // While the window reads what it opens with, it closes once the reads are over.
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A line's text and critiques, as read for the panels below the list.
    struct TDetalhe;
    void Montar();
    void Carregar();
    void LinhaMudou();
    // Off the window's thread too: columns gives the critiques' columns.
    static TDetalhe Ler(int importaId, bool comConteudo, const TKVMemTable& colunas);
    void MostrarDetalhe(const TDetalhe& detalhe);
    bool Tentar(const std::function<void()>& acao);

    const TParTrabalho FPar;
    TEntidade FEntidade = etMovimento;
    TTipoImportacao FTipoImportacao = tiCSV;
    bool FCarregado = false;
    bool FCarregando = false;
    std::optional<int> FFimPedido;
    TKVMemTable FCriticas;
    TKVTabelaModel* FModeloLinhas = nullptr;
    std::unique_ptr<TKVListaContinua> FLinhas;
    TKVMemTableModel* FModeloCriticas = nullptr;
    QTableView* FgrdLinhas = nullptr;
    QTableView* FgrdCriticas = nullptr;
    QPlainTextEdit* FmmConteudo = nullptr;
    QWidget* FpnConteudo = nullptr;
    QLabel* FlblTotalLinhas = nullptr;
    QLabel* FlblTotalErros = nullptr;
    QLabel* FlblTotalAvisos = nullptr;
    QLabel* FlblErros = nullptr;
    QLabel* FlblAvisos = nullptr;
    QAction* FactImprimir = nullptr;
    QAction* FactFechar = nullptr;
};
