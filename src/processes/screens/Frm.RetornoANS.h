#pragma once

#include "Dominio.ParTrabalho.h"
#include "Frm.RelatoriosRpx.h"
#include "KV.Acoes.h"
#include "KV.FrmForm.h"

class QAction;
class QGroupBox;
class QTableView;
class QToolBar;
class TKVTabelaModel;

// "Arquivos de Resultados": the returns (protocols) imported for the pair's operator and
// competence, with the consolidated result of the focused one, and the commands over them:
// import, CCO export, delete, print, linking and the three detail lists. Embedded by the main
// window, which reads it (Carregar) before showing it; everything but "Importar" needs a protocol.
class TfrmRetornoANS : public TKVfrmForm
{
    Q_OBJECT
public:
    // The page's commands (Quantidade is their number).
    enum class TAcao {
        Importar,
        ExportarCCO,
        Excluir,
        Imprimir,
        FazerApontamentos,
        VisualizarIncluidos,
        VisualizarRejeitados,
        VisualizarErros,
        Quantidade
    };

    explicit TfrmRetornoANS(TParTrabalho par, QWidget* parent = nullptr);
    ~TfrmRetornoANS() override;

    // The page of the pair, read; null, with the failure shown, when it cannot be read.
    static TfrmRetornoANS* Criar(QWidget* dono, const TParTrabalho& par);
    // Reads the protocols (again), keeping the focused one when it is still there; throws
    // EKVDatabaseError.
    void Carregar();
    // The protocol focused; empty when there is none.
    QString ProtocoloAtual() const;

    // The commands.
    void Importar();
    void ExportarCCO();
    // Asks, then deletes the focused protocol with its records in chunks under the progress window.
    void Excluir();
    void Imprimir();
    void FazerApontamentos();
    // The detail list of that section of the focused protocol.
    void Visualizar(TfrmRelatoriosRpx::TSecao secao);

    TKVTabelaModel* ModeloProtocolo() const { return FModeloProtocolo; }
    TKVTabelaModel* ModeloConsolidado() const { return FModeloConsolidado; }
    QToolBar* Barra() const { return FBarra; }
    QAction* Acao(TAcao acao) const { return FAcoes[acao]; }

    static QString MensagemSemProtocolos() { return QStringLiteral("Não existem registros de protocolos !"); }
    static QString PerguntaExcluir(const QString& protocolo, const QString& data, const QString& arquivo);

private:
    // The pair of the protocols shown; the commands and the lists work on it.
    const TParTrabalho FPar;
    void Montar();
    void ProtocoloMudou();
    void HabilitarAcoes();
    bool TemProtocolo();

    TKVTabelaModel* FModeloProtocolo = nullptr;
    TKVTabelaModel* FModeloConsolidado = nullptr;
    QTableView* FgrdProtocolo = nullptr;
    QTableView* FgrdConsolidado = nullptr;
    QGroupBox* FgrpConsolidado = nullptr;
    QToolBar* FBarra = nullptr;
    TKVAcoes<TAcao> FAcoes;
};
