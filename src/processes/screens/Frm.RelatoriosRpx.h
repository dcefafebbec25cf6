#pragma once

#include "Rpt.Dialogo.h"
#include "Rpt.Rpx.h"

class QCheckBox;
class QLabel;

// "Relatórios Retorno ANS": the sections of the report of one imported return. The opener
// sets the protocol and the sections to tick. OK shows the report and the dialog stays open.
class TfrmRelatoriosRpx : public TRptfrmDialogo
{
    Q_OBJECT
public:
    // The sections a detail list of the return is about.
    enum class TSecao { Incluidos, Rejeitados, Erros };

    struct TPedido
    {
        QString Protocolo;
        // The sections ticked.
        bool Consolidado = true;
        bool Rejeitados = true;
        bool Incluidos = true;
        bool Resumo = true;

        // Of the whole return: every section ticked.
        static TPedido DoProtocolo(const QString& protocolo) { return {protocolo}; }
        // Of a detail list: its section only.
        static TPedido DaSecao(const QString& protocolo, TSecao secao)
        {
            return {protocolo, false, secao == TSecao::Rejeitados, secao == TSecao::Incluidos, secao == TSecao::Erros};
        }
    };

    explicit TfrmRelatoriosRpx(QWidget* parent = nullptr);

    // The dialog with the request's protocol and ticks, modally.
    static void Executar(QWidget* dono, const TPedido& pedido);
    void SetPedido(const TPedido& pedido);

    TRptRpx FRelatorio{TParTrabalho::DaSelecao()};

    QLabel* PProtocolo() const { return FProtocolo; }
    QCheckBox* chkConsolidado() const { return FConsolidado; }
    QCheckBox* chkRejeitados() const { return FRejeitados; }
    QCheckBox* chkIncluidos() const { return FIncluidos; }
    QCheckBox* chkResumo() const { return FResumo; }

    static void Registrar();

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
