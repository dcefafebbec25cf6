#pragma once

#include "KV.FrmForm.h"

class QAction;
class QGroupBox;
class QTableView;
class QToolBar;
class TKVTabelaModel;

// "Arquivos de Resultados": the returns (protocols) imported for the working operator and
// competence, with the consolidated result of the focused one, and the commands over them:
// import, CCO export, delete, print, linking and the three detail lists. Embedded by the main
// window; everything but "Importar" needs a protocol. The windows of other parts (print, CCO
// export, linking, details) are opened by class name and their commands stay disabled until
// they are registered.
class TfrmRetornoANS : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TfrmRetornoANS(QWidget* parent = nullptr);
    ~TfrmRetornoANS() override;

    // Reads the protocols again, keeping the focused one when it is still there.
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
    void Visualizar(const QString& classe);

    QTableView* grdProtocolo() const { return FgrdProtocolo; }
    QTableView* grdConsolidado() const { return FgrdConsolidado; }
    TKVTabelaModel* ModeloProtocolo() const { return FModeloProtocolo; }
    TKVTabelaModel* ModeloConsolidado() const { return FModeloConsolidado; }
    QToolBar* Barra() const { return FBarra; }
    QAction* Acao(const QString& nome) const;

    static QString MensagemSemProtocolos() { return QStringLiteral("Não existem registros de protocolos !"); }
    static QString PerguntaExcluir(const QString& protocolo, const QString& data, const QString& arquivo);
    // The classes of the detail windows, opened by name with the property "Protocolo".
    static QString ClasseIncluidos() { return QStringLiteral("TfrmRetornoANSIncluidos"); }
    static QString ClasseRejeitados() { return QStringLiteral("TfrmRetornoANSRejeitado"); }
    static QString ClasseErros() { return QStringLiteral("TfrmRetornoANSErro"); }
    static QString ClasseExportaCCO() { return QStringLiteral("TfrmExportaRPXCCO"); }
    static QString ClasseApontamento() { return QStringLiteral("TfrmRpxFazerApontamento"); }

private:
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
    QList<QAction*> FAcoes;
};
