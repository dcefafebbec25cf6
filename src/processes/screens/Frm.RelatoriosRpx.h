#pragma once

#include "Rpt.Dialogo.h"
#include "Rpt.Rpx.h"

class QCheckBox;
class QLabel;

// "Relatórios Retorno ANS": the sections of the report of one imported return. The opener
// gives the pair, the protocol and the sections to tick. OK shows the report and the dialog stays open.
class TfrmRelatoriosRpx : public TRptfrmDialogo
{
    Q_OBJECT
public:
    // The sections a detail list of the return is about.
    enum class TSecao { Incluidos, Rejeitados, Erros };

    struct TPedido
    {
        TParTrabalho Par;
        QString Protocolo;
        // The sections ticked.
        bool Consolidado = true;
        bool Rejeitados = true;
        bool Incluidos = true;
        bool Resumo = true;

        // Of the whole return: every section ticked.
        static TPedido DoProtocolo(const TParTrabalho& par, const QString& protocolo) { return {par, protocolo}; }
        // Of a detail list: its section only.
        static TPedido DaSecao(const TParTrabalho& par, const QString& protocolo, TSecao secao)
        {
            return {par, protocolo, false, secao == TSecao::Rejeitados, secao == TSecao::Incluidos, secao == TSecao::Erros};
        }
    };

    explicit TfrmRelatoriosRpx(const TPedido& pedido, QWidget* parent = nullptr);

    // The dialog with the request's protocol and ticks, modally.
    static void Executar(QWidget* dono, const TPedido& pedido);
    void SetPedido(const TPedido& pedido);

    TRptRpx FRelatorio;

    QLabel* PProtocolo() const { return FProtocolo; }
    QCheckBox* chkConsolidado() const { return FConsolidado; }
    QCheckBox* chkRejeitados() const { return FRejeitados; }
    QCheckBox* chkIncluidos() const { return FIncluidos; }
    QCheckBox* chkResumo() const { return FResumo; }

    // Made by name with the pair par gives.
    static void Registrar(const TParEmVigor& par);

protected:
    void showEvent(QShowEvent* event) override;
    bool ValidarParametros() override;
    void Imprimir() override;

private:
    QLabel* FProtocolo;
    QCheckBox* FConsolidado;
    QCheckBox* FRejeitados;
    QCheckBox* FIncluidos;
    QCheckBox* FResumo;
};
